// Sharing: the texts each screen composes from what it shows, and the desktop's share
// sheet, opened from the real designs, copying the text or handing it over as an e-mail
// or a WhatsApp message.

#include "app/desktopshare.h"
#include "data/modulo.h"
#include "screens/browser/browser.h"
#include "screens/glossario/glossario.h"
#include "screens/login/login.h"
#include "screens/poderes/poderes.h"
#include "shell/dialogs.h"
#include "shell/tabcontrol.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>

namespace {
const QString signature =
    QStringLiteral("enviado através do ZAVI - Pautalex (https://zavi.app.br)");
const QString invitation =
    QStringLiteral("Oi, baixe também o ZAVI - aplicativo em iOS, Android e Windows, voltado para "
                   "os profissionais do Jornalismo e do Direito. Com expressões, Termos "
                   "Jurídicos, Agenda de Contatos de Órgãos Públicos e muito mais.\n\n"
                   "https://zavi.app.br");

// Waits until no page of the window is sliding.
bool settled(QQuickWindow *window)
{
    return QTest::qWaitFor([window] {
        const QList<QQuickItem *> items = window->findChildren<QQuickItem *>();
        return std::none_of(items.begin(), items.end(),
                            [](QQuickItem *item) { return item->property("moving").toBool(); });
    });
}

QString queryValue(const QUrl &url, const char *key)
{
    return QUrlQuery(url).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}
} // namespace

class TestShare : public QObject
{
    Q_OBJECT

    // The app on a registered device; the glossary holds one term, the powers one entry.
    struct App
    {
        App(PlatformServices *services, QQmlEngine *engine = nullptr)
            : zavi(db.settings(), services, engine)
        {
            db.registerUser(3, QStringLiteral("Ana"));
            zavi.start(zavi.screen<TfrmLogin>());
            login()->tmAtualizar()->stop();
        }
        TfrmLogin *login() { return zavi.screen<TfrmLogin>(); }
        void term(const QString &termo, const QString &definicao)
        {
            db.exec(QStringLiteral("DELETE FROM termos_tb"));
            db.exec(QStringLiteral("INSERT INTO termos_tb VALUES (1, ?, ?)"), {termo, definicao});
        }
        void entry(const QString &termo, const QString &definicao)
        {
            db.exec(QStringLiteral("DELETE FROM poderes_tb"));
            db.exec(QStringLiteral("DELETE FROM dicionarios_tb"));
            db.exec(QStringLiteral("INSERT INTO poderes_tb VALUES (9, 0, 1, '', 'Atos', '')"));
            db.exec(QStringLiteral("INSERT INTO dicionarios_tb VALUES (1, 9, ?, ?)"),
                    {termo, definicao});
        }
        LocalDbFixture db;
        Zavi zavi;
    };

private slots:
    void textsFollowWhatTheScreenShows_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("term, three lines") << "glossario"
                                           << "Habeas corpus"
                                           << "Primeira.\nSegunda.\nTerceira.";
        QTest::newRow("term, awkward text") << "glossario"
                                            << "Ação \"penal\" 🙂"
                                            << "Com CR LF\r\nno meio; 'aspas' e \\.";
        QTest::newRow("term, empty definition") << "glossario"
                                                << "Ética"
                                                << "";
        QTest::newRow("entry, two lines") << "poderes"
                                          << "Portaria"
                                          << "Ato interno.\nOrdens.";
        QTest::newRow("entry, awkward text") << "poderes"
                                             << "Decreto 🙂"
                                             << "\"x\"\r\ny";
        QTest::newRow("web page") << "browser"
                                  << "Câmara dos Deputados"
                                  << "https://camara.exemplo.gov.br/?a=1&b=\"2\"";
    }
    void textsFollowWhatTheScreenShows()
    {
        QFETCH(QString, screen);
        QFETCH(QString, title);
        QFETCH(QString, body);
        TestServices services;
        App app(&services);
        if (screen == QLatin1String("glossario")) {
            app.term(title, body);
            app.login()->Button1Click();
            auto *glossario = app.zavi.screen<TfrmGlossario>();
            glossario->lboxGlossarioItemClick(0);
            glossario->Image1Click();
        } else if (screen == QLatin1String("poderes")) {
            app.entry(title, body);
            app.login()->Button2Click();
            auto *poderes = app.zavi.screen<TfrmPoderes>();
            poderes->Button5Click();
            poderes->ListView2ItemClick(0);
            poderes->ListView1ItemClick(0);
            poderes->Image1Click();
        } else {
            TfrmBrowser::open(app.login(), body, title, QStringLiteral("frmPoderes"));
            app.zavi.screen<TfrmBrowser>()->Image1Click();
        }
        QCOMPARE(services.shared, QStringList{title + "\n\n" + body + "\n\n" + signature});
        QCOMPARE(services.shared.first().split(u'\n').size(), 4 + body.count(u'\n') + 1);
        QVERIFY(services.shareTargets.first().form->isVisible());
        QCOMPARE(services.shareTargets.first().control, QStringLiteral("Image1"));
    }

    // Three lines, no signature, never a line break at the end.
    void theInvitation()
    {
        TestServices services;
        App app(&services);
        app.login()->Image3Click();
        QCOMPARE(app.zavi.dialogs()->shownMessages(), QStringList()); // it can share
        app.login()->CallAmigosClick();
        QCOMPARE(services.shared, QStringList{invitation});
        QCOMPARE(services.shareTargets.first().control, QStringLiteral("CallAmigos"));
    }

    // Where nothing can share, the invitation icon says so, and its callout composes the
    // text and shows nothing.
    void noShareFacility()
    {
        TestServices services;
        services.hasShare = false;
        App app(&services);
        app.login()->Image3Click();
        QCOMPARE(app.zavi.dialogs()->shownMessages(),
                 QStringList{"Recurso Indisponível nessa plataforma"});
        QVERIFY(app.login()->callAmigosVisible());
        app.login()->CallAmigosClick();
        QCOMPARE(app.login()->ShowShareSheetAction1().TextMessage, invitation);
        QVERIFY(!app.zavi.dialogs()->shareOpen());
    }

    void addressesCarryTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::newRow("lines") << "Termo\n\nDefinição.\n\nfim"
                               << "Termo"
                               << "Termo\r\n\r\nDefinição.\r\n\r\nfim";
        QTest::newRow("signs of a URL") << "a&b=c?d#e+f %20 g/h\ni"
                                        << "a&b=c?d#e+f %20 g/h"
                                        << "a&b=c?d#e+f %20 g/h\r\ni";
        QTest::newRow("emoji, quotes, CR LF") << "\"Zé\" 🙂\r\n'x'"
                                              << "\"Zé\" 🙂"
                                              << "\"Zé\" 🙂\r\n'x'";
        QTest::newRow("one line") << "só isto"
                                  << "só isto"
                                  << "só isto";
    }
    void addressesCarryTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        const QUrl email = DesktopShareSheet::emailUrl(text);
        QVERIFY(email.isValid());
        QCOMPARE(email.scheme(), QStringLiteral("mailto"));
        QCOMPARE(queryValue(email, "subject"), subject);
        QCOMPARE(queryValue(email, "body"), body);
        const QUrl whatsApp = DesktopShareSheet::whatsAppUrl(text);
        QVERIFY(whatsApp.isValid());
        QCOMPARE(whatsApp.host(), QStringLiteral("wa.me"));
        QCOMPARE(queryValue(whatsApp, "text"), text);
    }

    // Each share icon of a design opens the sheet next to it; each way hands over the
    // text the screen composed.
    void theSheetThroughTheDesigns_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("way");
        for (const char *screen : {"glossario", "poderes", "convite"}) {
            for (const char *way : {"shareCopiar", "shareEmail", "shareWhatsApp"})
                QTest::addRow("%s, %s", screen, way) << screen << way;
        }
    }
    void theSheetThroughTheDesigns()
    {
        QFETCH(QString, screen);
        QFETCH(QString, way);
        QQmlEngine engine;
        prepareQml(engine);
        TestServices services;
        DesktopShareSheet desktopSheet; // the desktop's own, instead of a recording one
        services.shareInstead = &desktopSheet;
        App app(&services, &engine);
        app.term(QStringLiteral("Habeas corpus"), QStringLiteral("Protege a liberdade."));
        app.entry(QStringLiteral("Portaria"), QStringLiteral("Ato interno."));
        QQuickWindow *menu = app.zavi.window(app.login());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        UrlRecorder urls({QStringLiteral("mailto"), QStringLiteral("https")});
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));

        QQuickWindow *window = menu;
        QString expected;
        if (screen == QLatin1String("glossario")) {
            clickItem(menu, "Button1");
            window = app.zavi.window(app.zavi.screen<TfrmGlossario>());
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QTRY_COMPARE(findItem(window, "lboxGlossario")->property("count").toInt(), 1);
            clickListItem(window, "lboxGlossario", 0);
            QVERIFY(settled(window));
            expected = "Habeas corpus\n\nProtege a liberdade.\n\n" + signature;
        } else if (screen == QLatin1String("poderes")) {
            clickItem(menu, "Button2");
            window = app.zavi.window(app.zavi.screen<TfrmPoderes>());
            QVERIFY(QTest::qWaitForWindowExposed(window));
            clickItem(window, "Button5");
            QVERIFY(settled(window));
            QTRY_COMPARE(findItem(window, "ListView2")->property("count").toInt(), 1);
            clickListItem(window, "ListView2", 0);
            QVERIFY(settled(window));
            QTRY_COMPARE(findItem(window, "ListView1")->property("count").toInt(), 1);
            clickListItem(window, "ListView1", 0);
            QVERIFY(settled(window));
            expected = "Portaria\n\nAto interno.\n\n" + signature;
        } else {
            // The callouts' sequence: the speech bubbles, then the two people; only the
            // invitation, on top, answers the tap.
            clickItem(menu, "Image4");
            clickItem(menu, "Image3");
            QTRY_VERIFY(findItem(menu, "CallAmigos")->isVisible());
            expected = invitation;
        }
        const QString icon = screen == QLatin1String("convite") ? "CallAmigos" : "Image1";
        QTRY_VERIFY(findItem(window, icon)->isVisible());
        clickItem(window, icon);
        QObject *sheet = window->findChild<QObject *>("shareSheet");
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(app.login()->tcLogin()->page(), int(TfrmLogin::ti_0Menu));
        // Next to the icon: its centre lies within the sheet's width.
        QQuickItem *anchor = findItem(window, icon);
        const qreal centre = anchor->mapToScene({anchor->width() / 2, 0}).x();
        const qreal left = sheet->property("x").toReal();
        QVERIFY2(centre >= left && centre <= left + sheet->property("width").toReal(),
                 qPrintable(QStringLiteral("%1 %2").arg(centre).arg(left)));
        clickItem(window, way);
        QTRY_VERIFY(!app.zavi.dialogs()->shareOpen());

        if (way == QLatin1String("shareCopiar")) {
            QCOMPARE(QGuiApplication::clipboard()->text(), expected);
            QTRY_VERIFY(findItem(window, "notice")->isVisible());
            QCOMPARE(findItem(window, "noticeText")->property("text").toString(),
                     QStringLiteral("Texto copiado."));
            QCOMPARE(urls.urls, QList<QUrl>());
        } else {
            QCOMPARE(urls.urls.size(), 1);
            QCOMPARE(urls.urls.first(), way == QLatin1String("shareEmail")
                                            ? DesktopShareSheet::emailUrl(expected)
                                            : DesktopShareSheet::whatsAppUrl(expected));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
        }
        QCOMPARE(app.zavi.dialogs()->shownMessages(), QStringList());
    }
};

QTEST_MAIN(TestShare)
#include "tst_share.moc"
