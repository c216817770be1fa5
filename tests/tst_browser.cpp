// The web page screen through the real designs, with pages from a web server of the
// test's own on 127.0.0.1 that counts what it is asked for. The engine looks up no name.

#include "app/desktopshare.h"
#include "screens/adicionais/adicionais.h"
#include "screens/browser/browser.h"
#include "screens/glossario/glossario.h"
#include "screens/login/login.h"
#include "screens/poderes/poderes.h"
#include "shell/dialogs.h"
#include "shell/listfilter.h"
#include "shell/tabcontrol.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"
#include "tests/webfixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

namespace {
// The first page of a run waits for the engine to start.
constexpr int loadTimeout = 30000;

const QString signature =
    QStringLiteral("enviado através do ZAVI - Pautalex (https://zavi.app.br)");

// Items of Executivo: pages A and B of the server, one without an address and one
// whose address is `other` (where %1 stands for the server's port).
void fill(const LocalDbFixture &db, const WebServer &server, QString other)
{
    if (other.contains(QLatin1String("%1")))
        other = other.arg(server.port());
    db.exec(QStringLiteral("DELETE FROM poderes_tb"));
    const QList<QStringList> items = {{server.url(QStringLiteral("/a")).toString(), "Página A"},
                                      {server.url(QStringLiteral("/b")).toString(), "Página B"},
                                      {QString(), "Sem endereço"},
                                      {other, "Outro endereço"}};
    for (int i = 0; i < items.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO poderes_tb VALUES (?, 0, 0, ?, ?, '')"),
                {i + 1, items.at(i).at(0), items.at(i).at(1)});
}

} // namespace

class TestBrowser : public QObject
{
    Q_OBJECT

    // The app with its designs, a registered user on the menu, and the web server whose
    // pages the items of Executivo show.
    struct App
    {
        explicit App(const LocalDbFixture &db, const QString &other = {})
            : zavi(db.settings(), &services, (prepareQml(engine), &engine))
        {
            fill(db, server, other);
            zavi.start(zavi.screen<TfrmLogin>());
            menu = zavi.window(zavi.screen<TfrmLogin>());
        }
        WebServer server;
        QQmlEngine engine;
        TestServices services;
        Zavi zavi;
        QQuickWindow *menu = nullptr;
        QQuickWindow *powers = nullptr;
        QQuickWindow *page = nullptr;

        TfrmPoderes *poderes() { return zavi.screen<TfrmPoderes>(); }
        TfrmBrowser *browser() { return zavi.existing<TfrmBrowser>(); }

        // Menu, "Esferas de Poder", "Executivo": the list of its items.
        bool openExecutivo()
        {
            if (!QTest::qWaitForWindowExposed(menu))
                return false;
            clickItem(menu, "Button2");
            powers = zavi.window(poderes());
            if (!QTest::qWaitForWindowExposed(powers))
                return false;
            clickItem(powers, "Button5");
            return listInPlace();
        }
        bool listInPlace()
        {
            return QTest::qWaitFor([this] {
                return findItem(powers, "tiPoderes_1Lista")->mapToScene({0, 0}).x() == 0;
            });
        }
        // Taps the item of the list titled `title`: the web page screen shows.
        bool tapItem(const QString &title)
        {
            clickListItem(powers, "ListView2", listRow(poderes()->ListView2(), "Descricao", title));
            if (!browser())
                return false;
            page = zavi.window(browser());
            return QTest::qWaitForWindowExposed(page);
        }
        // Taps the item titled `title` and waits for its page, titled `shown`, to load.
        bool showPage(const QString &title, const QString &shown)
        {
            return tapItem(title) &&
                   QTest::qWaitFor([&] { return webView() && shownTitle() == shown; }, loadTimeout);
        }
        // Back from the web page to the powers' list.
        bool back()
        {
            clickItem(page, "SpeedButton1");
            return QTest::qWaitFor([this] { return powers->isVisible() && !page->isVisible(); }) &&
                   listInPlace();
        }

        QObject *webView() const
        {
            return findItem(page, "FWebBrowser")->property("item").value<QObject *>();
        }
        QString shownTitle() const { return webView()->property("title").toString(); }
        QUrl shownUrl() const { return webView()->property("url").toUrl(); }
        QString text(const char *name) const
        {
            return findItem(page, QString::fromLatin1(name))->property("text").toString();
        }
        bool isVisible(const char *name) const
        {
            return findItem(page, QString::fromLatin1(name))->isVisible();
        }
    };

private slots:
    void init()
    {
        m_db = std::make_unique<LocalDbFixture>();
        m_db->registerUser(1, QStringLiteral("Ana"));
    }

    void aLinkItemShowsItsPageAndBackReturnsToTheList()
    {
        App app(*m_db);
        const WebServer &server = app.server;
        QVERIFY(app.openExecutivo());
        QSignalSpy loading(app.zavi.screen<TfrmBrowser>(), &TfrmBrowser::loadingChanged);
        QVERIFY(app.tapItem(QStringLiteral("Página A")));
        QTRY_VERIFY(!app.powers->isVisible());
        QCOMPARE(app.page->title(), QStringLiteral("Navegador"));
        QCOMPARE(app.text("lbURL"), QStringLiteral("Página A"));
        QTRY_COMPARE_WITH_TIMEOUT(app.shownTitle(), QStringLiteral("/a"), loadTimeout);
        QCOMPARE(server.requests(QStringLiteral("/a")), 1);
        QCOMPARE(app.shownUrl(), server.url(QStringLiteral("/a")));
        // The progress bar showed while the page loaded, and went.
        QTRY_VERIFY(!app.browser()->loading());
        QVERIFY(loading.size() >= 2);
        QVERIFY(!app.isVisible("pbCarregando"));
        QVERIFY(!app.isVisible("pnFalha"));

        QVERIFY(app.back());
        QCOMPARE(app.poderes()->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_1Lista));
        QCOMPARE(findItem(app.powers, "lbPoderes")->property("text").toString(),
                 QStringLiteral("Poder Executivo"));

        QVERIFY(app.tapItem(QStringLiteral("Página B")));
        QCOMPARE(app.text("lbURL"), QStringLiteral("Página B"));
        QTRY_COMPARE_WITH_TIMEOUT(app.shownTitle(), QStringLiteral("/b"), loadTimeout);
        QCOMPARE(server.requests(QStringLiteral("/b")), 1);
        QCOMPARE(server.requests(QStringLiteral("/a")), 1);
    }

    // The list of a power's items starts the web engine while it is read: the web page
    // screen is made, hidden, with its web view, and asks for nothing; the menu starts
    // nothing. The page then opens as from a cold start.
    void theListStartsTheEngineAhead()
    {
        App app(*m_db);
        QVERIFY(QTest::qWaitForWindowExposed(app.menu));
        QTest::qWait(500);
        QVERIFY(!app.browser());
        clickItem(app.menu, "Button2");
        app.powers = app.zavi.window(app.poderes());
        QVERIFY(QTest::qWaitForWindowExposed(app.powers));
        QTest::qWait(500);
        QVERIFY(!app.browser()); // the powers' first page offers no web page

        clickItem(app.powers, "Button5");
        QVERIFY(app.listInPlace());
        QTRY_VERIFY_WITH_TIMEOUT(app.browser(), loadTimeout);
        app.page = app.zavi.window(app.browser());
        QTRY_VERIFY_WITH_TIMEOUT(app.webView(), loadTimeout);
        QVERIFY(!app.browser()->isVisible());
        QVERIFY(!app.page->isVisible());
        QVERIFY(app.powers->isVisible());
        QCOMPARE(app.server.pageRequests(), 0);

        QVERIFY(app.showPage(QStringLiteral("Página A"), QStringLiteral("/a")));
        QCOMPARE(app.server.requests(QStringLiteral("/a")), 1);
        QVERIFY(!app.isVisible("pnFalha"));
    }

    // Out of sight, a page stands still: its timer, which asks the server for /tique ten
    // times a second, stops while the web page screen is hidden, and goes on, without a
    // reload, when the screen shows the page again.
    void aHiddenPageStandsStill()
    {
        App app(*m_db);
        app.server.setPage(QStringLiteral("/a"),
                           QStringLiteral("<!DOCTYPE html><html><head><title>/a</title></head>"
                                          "<body><script>setInterval(() => fetch('/tique'), 100);"
                                          "</script></body></html>"));
        const auto ticks = [&app] { return app.server.requests(QStringLiteral("/tique")); };
        QVERIFY(app.openExecutivo());
        QVERIFY(app.showPage(QStringLiteral("Página A"), QStringLiteral("/a")));
        QTRY_VERIFY(ticks() >= 3);

        QVERIFY(app.back());
        // A request under way when the page was hidden may still arrive.
        QTest::qWait(300);
        const int hidden = ticks();
        // Longer than a hidden but working page's one tick a second.
        QTest::qWait(2500);
        QCOMPARE(ticks(), hidden);

        QVERIFY(app.tapItem(QStringLiteral("Sem endereço"))); // shows the same page again
        QTRY_VERIFY(ticks() >= hidden + 3);
        QCOMPARE(app.server.requests(QStringLiteral("/a")), 1);
        QCOMPARE(app.shownTitle(), QStringLiteral("/a"));
    }

    // A long title (the longest of the powers' items) shows whole, on two lines of the title
    // bar.
    void aLongTitleTakesTwoLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("Assembleia") << "Assembleia Legislativa do Estado de Sergipe";
        QTest::newRow("TRT") << "Tribunal Regional do Trabalho da 20ª Região";
        QTest::newRow("Portal") << "Portal da Transparência do Governo Federal";
    }
    void aLongTitleTakesTwoLines()
    {
        QFETCH(QString, title);
        App app(*m_db);
        m_db->exec(QStringLiteral("UPDATE poderes_tb SET Descricao=? WHERE Id=1"), {title});
        QVERIFY(app.openExecutivo());
        QVERIFY(app.tapItem(title));
        QQuickItem *label = findItem(app.page, "lbURL");
        QCOMPARE(label->property("text").toString(), title);
        QTRY_COMPARE(label->property("lineCount").toInt(), 2);
        QVERIFY(!label->property("truncated").toBool());
        QVERIFY(label->property("contentHeight").toReal() <= label->height());
    }

    void theSameAddressIsRequestedAgain()
    {
        App app(*m_db);
        const WebServer &server = app.server;
        QVERIFY(app.openExecutivo());
        QVERIFY(app.tapItem(QStringLiteral("Página A")));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests(QStringLiteral("/a")), 1, loadTimeout);
        QVERIFY(app.back());
        QVERIFY(app.tapItem(QStringLiteral("Página A")));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests(QStringLiteral("/a")), 2, loadTimeout);
    }

    void anEmptyAddressRequestsNothingAndKeepsThePage()
    {
        App app(*m_db);
        const WebServer &server = app.server;
        QVERIFY(app.openExecutivo());
        QVERIFY(app.showPage(QStringLiteral("Página A"), QStringLiteral("/a")));
        QVERIFY(app.back());
        QVERIFY(app.tapItem(QStringLiteral("Sem endereço")));
        QCOMPARE(app.text("lbURL"), QStringLiteral("Sem endereço"));
        QTest::qWait(1000);
        QCOMPARE(server.pageRequests(), 1);
        QCOMPARE(app.shownUrl(), server.url(QStringLiteral("/a")));
        QCOMPARE(app.shownTitle(), QStringLiteral("/a"));
        QVERIFY(!app.isVisible("pnFalha"));
    }

    void anAddressThatIsNotOnTheWebLoadsNothing_data()
    {
        QTest::addColumn<QString>("address"); // %1: the server's port
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("javascript") << "javascript:alert(document.cookie)";
        QTest::newRow("data") << "data:text/html,<h1>Oi</h1>";
        QTest::newRow("ftp") << "ftp://127.0.0.1:%1/a";
        QTest::newRow("no scheme") << "127.0.0.1:%1/a";
        QTest::newRow("no colon") << "http//127.0.0.1:%1/a";
        QTest::newRow("no host") << "https://";
        QTest::newRow("does not parse") << "http://127.0.0.1:%1/a b";
    }
    void anAddressThatIsNotOnTheWebLoadsNothing()
    {
        QFETCH(QString, address);
        App app(*m_db, address);
        const WebServer &server = app.server;
        QVERIFY(app.openExecutivo());
        QVERIFY(app.showPage(QStringLiteral("Página A"), QStringLiteral("/a")));
        QVERIFY(app.back());
        QVERIFY(app.tapItem(QStringLiteral("Outro endereço")));
        QVERIFY(app.isVisible("pnFalha"));
        QVERIFY(!findItem(app.page, "FWebBrowser")->isVisible());
        QCOMPARE(app.text("lbFalha"),
                 QStringLiteral("O endereço desta página não é um endereço da web válido."));
        QVERIFY(!app.isVisible("btTentarNovamente"));
        QVERIFY(!app.isVisible("btAbrirNavegador"));
        QTest::qWait(1000);
        QCOMPARE(server.pageRequests(), 1);
        QCOMPARE(app.shownUrl(), server.url(QStringLiteral("/a")));
    }

    void aPageThatCannotLoadShowsWhy_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("nothing listens")
            << QStringLiteral("http://127.0.0.1:%1/c").arg(WebServer::closedPort());
        QTest::newRow("a name, never looked up") << "https://zavi-teste.invalid/";
    }
    void aPageThatCannotLoadShowsWhy()
    {
        QFETCH(QString, address);
        App app(*m_db, address);
        QVERIFY(app.openExecutivo());
        QVERIFY(app.tapItem(QStringLiteral("Outro endereço")));
        QTRY_VERIFY_WITH_TIMEOUT(app.isVisible("pnFalha"), loadTimeout);
        QVERIFY(app.text("lbFalha").startsWith(QStringLiteral("Verifique sua conexão")));
        QCOMPARE(app.text("lbEndereco"), address);
        QVERIFY(app.isVisible("btTentarNovamente"));
        QVERIFY(app.isVisible("btAbrirNavegador"));
        QVERIFY(!app.browser()->loading());
        QCOMPARE(app.server.pageRequests(), 0);
    }

    void theCannotOpenPageOffersTheDesktopBrowserAndARetry()
    {
        const quint16 port = WebServer::closedPort();
        const QUrl address(QStringLiteral("http://127.0.0.1:%1/c").arg(port));
        App app(*m_db, address.toString());
        QVERIFY(app.openExecutivo());
        QVERIFY(app.tapItem(QStringLiteral("Outro endereço")));
        QTRY_VERIFY_WITH_TIMEOUT(app.isVisible("pnFalha"), loadTimeout);

        UrlRecorder desktop({QStringLiteral("http")});
        clickItem(app.page, "btAbrirNavegador");
        QCOMPARE(desktop.urls, QList<QUrl>{address});

        WebServer late(port); // the site is back
        clickItem(app.page, "btTentarNovamente");
        QTRY_VERIFY_WITH_TIMEOUT(!app.isVisible("pnFalha"), loadTimeout);
        QTRY_COMPARE(app.shownTitle(), QStringLiteral("/c"));
        QCOMPARE(late.requests(QStringLiteral("/c")), 1);
    }

    // The failure page belongs to the page it failed: an opening with an empty address
    // leaves it whole, a retry that fails at once is seen, and where the desktop has no
    // browser "Abrir no navegador" says so and copies the address.
    void theFailurePageKeepsItsAddress()
    {
        const QString address =
            QStringLiteral("http://127.0.0.1:%1/c").arg(WebServer::closedPort());
        App app(*m_db, address);
        QVERIFY(app.openExecutivo());
        QVERIFY(app.tapItem(QStringLiteral("Outro endereço")));
        QTRY_VERIFY_WITH_TIMEOUT(app.isVisible("btTentarNovamente"), loadTimeout);
        QVERIFY(app.back());
        QVERIFY(app.tapItem(QStringLiteral("Sem endereço")));
        QVERIFY(app.isVisible("pnFalha"));
        QCOMPARE(app.text("lbEndereco"), address);

        clickItem(app.page, "btTentarNovamente");
        QTRY_VERIFY(app.isVisible("lbTentando"));
        QVERIFY(!app.isVisible("btTentarNovamente"));
        QTRY_VERIFY_WITH_TIMEOUT(app.isVisible("btTentarNovamente"), loadTimeout);
        QVERIFY(!app.isVisible("lbTentando"));
        QCOMPARE(app.text("lbEndereco"), address);

        app.services.missingPrograms = {QStringLiteral("http"), QStringLiteral("https")};
        UrlRecorder desktop({QStringLiteral("http")});
        QGuiApplication::clipboard()->clear();
        clickItem(app.page, "btAbrirNavegador");
        QTRY_VERIFY(app.isVisible("messageAction"));
        QVERIFY(app.zavi.dialogs()->message().startsWith(
            QStringLiteral("Não há um navegador neste computador")));
        clickItem(app.page, "messageAction");
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        QCOMPARE(desktop.urls, QList<QUrl>());
    }

    void theShareIconSharesTitleAndAddressAndFecharReturnsToTheMenu()
    {
        App app(*m_db);
        const WebServer &server = app.server;
        QVERIFY(app.openExecutivo());
        QVERIFY(app.showPage(QStringLiteral("Página A"), QStringLiteral("/a")));
        clickItem(app.page, "Image1");
        QCOMPARE(app.services.shared,
                 QStringList{QStringLiteral("Página A\n\n%1\n\n%2")
                                 .arg(server.url(QStringLiteral("/a")).toString(), signature)});

        // The desktop's own sheet opens next to the icon; "Copiar" leaves the same text.
        DesktopShareSheet sheet;
        app.services.shareInstead = &sheet;
        clickItem(app.page, "Image1");
        QObject *sheetPopup = app.page->findChild<QObject *>("shareSheet");
        QTRY_VERIFY(sheetPopup->property("opened").toBool());
        clickItem(app.page, "shareCopiar");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), app.services.shared.first());
        QTRY_VERIFY(!sheetPopup->property("visible").toBool());
        app.services.shareInstead = nullptr;

        QCOMPARE(textAsShown(findItem(app.page, "btMenu")), QStringLiteral("Fechar"));
        clickItem(app.page, "btMenu");
        QTRY_VERIFY(app.menu->isVisible());
        QTRY_VERIFY(!app.page->isVisible());
        QVERIFY(!app.powers->isVisible());

        // Again, and out through the window's own close control.
        QVERIFY(app.openExecutivo());
        QVERIFY(app.showPage(QStringLiteral("Página B"), QStringLiteral("/b")));
        app.page->close();
        QTRY_VERIFY(app.menu->isVisible());
        QTRY_VERIFY(!app.page->isVisible());
    }

    // The back button, tapped in the design, shows the screen the origin names exactly;
    // with any other origin, near misses of the two names included, it only hides the page.
    void onlyTheTwoOriginsLeadBack_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("back"); // the screen shown again; none when empty
        QTest::newRow("frmPoderes") << "frmPoderes"
                                    << "frmPoderes";
        QTest::newRow("frmAdicionais") << "frmAdicionais"
                                       << "frmAdicionais";
        QTest::newRow("another screen") << "frmGlossario"
                                        << "";
        QTest::newRow("the main screen") << "frmLogin"
                                         << "";
        QTest::newRow("other case") << "frmpoderes"
                                    << "";
        QTest::newRow("a blank more") << "frmPoderes "
                                      << "";
        QTest::newRow("capitals") << "FRMADICIONAIS"
                                  << "";
        QTest::newRow("a letter short") << "frmAdicionai"
                                        << "";
        QTest::newRow("a letter more") << "frmAdicionaisX"
                                       << "";
        QTest::newRow("a blank before") << " frmAdicionais"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void onlyTheTwoOriginsLeadBack()
    {
        QFETCH(QString, origin);
        QFETCH(QString, back);
        App app(*m_db);
        // Every screen the back button could show exists, hidden.
        TfrmLogin *login = app.zavi.screen<TfrmLogin>();
        login->Button1Click();
        app.zavi.screen<TfrmGlossario>()->btMenuClick();
        login->Button3Click();
        app.zavi.screen<TfrmAdicionais>()->btMenuClick();
        login->Button2Click();
        TfrmPoderes *poderes = app.poderes();
        TfrmBrowser::open(poderes, QString(), QStringLiteral("Página"), origin);
        QVERIFY(app.browser());
        app.page = app.zavi.window(app.browser());
        QVERIFY(QTest::qWaitForWindowExposed(app.page));
        QVERIFY(!poderes->isVisible());

        clickItem(app.page, "SpeedButton1");
        QTRY_VERIFY(!app.page->isVisible());
        QVERIFY(!app.browser()->isVisible());
        const QList<TForm *> screens{login, app.zavi.screen<TfrmGlossario>(), poderes,
                                     app.zavi.screen<TfrmAdicionais>()};
        for (TForm *screen : screens) {
            const bool shown = screen->objectName() == back;
            QCOMPARE(screen->isVisible(), shown);
            QTRY_COMPARE(app.zavi.window(screen)->isVisible(), shown);
        }
    }

    void asRootWithTheSandboxOnNoWebViewIsMade()
    {
        if (geteuid() != 0)
            QSKIP("only root runs the web engine without its sandbox");
        const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const auto restore = qScopeGuard([&] { qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox); });
        App app(*m_db);
        const WebServer &server = app.server;
        QVERIFY(app.openExecutivo());
        QVERIFY(app.tapItem(QStringLiteral("Página A")));
        QVERIFY(!app.webView());
        QVERIFY(app.isVisible("pnFalha"));
        QVERIFY(app.text("lbFalha").contains(QStringLiteral("administrador (root)")));
        QVERIFY(!app.isVisible("btTentarNovamente"));
        QVERIFY(app.isVisible("btAbrirNavegador"));
        QTest::qWait(500);
        QCOMPARE(server.pageRequests(), 0);
    }

private:
    std::unique_ptr<LocalDbFixture> m_db;
};

int main(int argc, char *argv[])
{
    WebEngineArguments arguments(argc, argv);
    QGuiApplication app(arguments.argc, arguments.argv());
    TestBrowser test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_browser.moc"
