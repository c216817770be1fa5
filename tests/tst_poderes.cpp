// The powers screen: the powers' items, the kinds of item, the dictionaries and their
// entries, searching, the way back, and an entry shared through the real design.

#include "data/dataset.h"
#include "data/modulo.h"
#include "screens/browser/browser.h"
#include "screens/login/login.h"
#include "screens/poderes/poderes.h"
#include "shell/listfilter.h"
#include "shell/tabcontrol.h"
#include "shell/zavi.h"
#include "tests/designedapp.h"
#include "tests/fixtures.h"

#include <QAbstractItemModelTester>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {
// Items as stored, in no order. Judiciário (2) has none.
struct Item
{
    // modulo selects the power: 0 is listed by Button5, 1 by Button4 and 2 by Button6. A tipo of 0
    // opens the web page screen with link, while 1 and 2 both open the item's dictionary.
    int id, modulo, tipo;
    const char *link, *descricao;
};
// The ids deliberately disagree with the order on screen: item 1, "Presidência da República", is
// listed last of the five items of modulo 0. A change here also changes the expected lists and
// counts in the tests below.
const Item items[] = {
    {1, 0, 0, "https://exemplo.gov.br/presidencia", "Presidência da República"},
    {2, 0, 1, "", "Atos do Poder Executivo"},
    {3, 0, 0, "", "Casa Civil"},
    {4, 0, 2, "", "Órgãos de controle"},
    {5, 1, 1, "", "Processo legislativo"},
    {6, 1, 0, "https://camara.exemplo.gov.br/", "Câmara dos Deputados"},
    {7, 0, 1, "", "Conselhos"}, // a dictionary without entries
};
struct Entry
{
    // idPoder is the id of the Item whose dictionary holds the entry, not the modulo of a power.
    int id, idPoder;
    const char *termo, *definicao;
};
// Stored out of order as well: dictionary 2 holds Portaria, Decreto, Medida provisória and is
// shown as Decreto, Medida provisória, Portaria.
const Entry entries[] = {
    {1, 2, "Portaria", "Ato de ministros e secretários.\nTrata de ordens internas."},
    {2, 2, "Decreto", "Ato do chefe do Executivo."},
    {3, 2, "Medida provisória", "Norma com força de lei."},
    {4, 4, "Tribunal de Contas", "Auxilia o Legislativo."},
    {5, 4, "Controladoria", "Controle interno."},
    {6, 5, "Iniciativa", "Quem propõe a lei."},
};

// Replaces the contents of both tables with the rows above. The values follow the column order of
// the tables, as the INSERT statements name no columns; the literals are UTF-8 and are converted
// before they are bound.
void fill(const LocalDbFixture &db)
{
    // Whatever rows the fixture came with have to go, because the tests compare complete lists and
    // exact counts.
    db.exec(QStringLiteral("DELETE FROM poderes_tb"));
    db.exec(QStringLiteral("DELETE FROM dicionarios_tb"));
    for (const Item &i : items)
        db.exec(
            QStringLiteral("INSERT INTO poderes_tb VALUES (?, ?, ?, ?, ?, '')"),
            {i.id, i.modulo, i.tipo, QString::fromUtf8(i.link), QString::fromUtf8(i.descricao)});
    for (const Entry &e : entries)
        db.exec(QStringLiteral("INSERT INTO dicionarios_tb VALUES (?, ?, ?, ?)"),
                {e.id, e.idPoder, QString::fromUtf8(e.termo), QString::fromUtf8(e.definicao)});
}

// Closes a shared text; the sharing test expects it after the definition, with a blank line
// between them.
const QString signature =
    QStringLiteral("enviado através do ZAVI - Pautalex (https://zavi.app.br)");
} // namespace

// Tests built on App call the screens' handlers directly and read their state, while those built
// on DesignedApp click through the real windows. Both work on the database that init() prepares
// anew, so a test may add rows without affecting the next one.
class TestPoderes : public QObject
{
    Q_OBJECT

    // The app without windows, the menu shown, the powers screen opened from it.
    struct App
    {
        // Starts on the login screen and presses its Button2, so a test begins with the powers
        // screen already visible on page 0.
        explicit App(const LocalDbFixture &db) : zavi(db.settings(), &services)
        {
            zavi.start(zavi.screen<TfrmLogin>());
            zavi.screen<TfrmLogin>()->Button2Click();
        }
        // Declared before zavi, which receives its address: members are constructed in this order
        // and destroyed in reverse, so the services exist for as long as zavi does.
        TestServices services;
        Zavi zavi;
        TfrmPoderes *poderes() { return zavi.screen<TfrmPoderes>(); }
        TfrmLogin *login() { return zavi.screen<TfrmLogin>(); }
        // Looks the row up in the list as it is now, filter included, so a power must have been
        // chosen first and the item must not be filtered out.
        void tapItem(const QString &descricao)
        {
            poderes()->ListView2ItemClick(listRow(poderes()->ListView2(), "Descricao", descricao));
        }
    };

private slots:
    void initTestCase()
    {
        // Run as root, the web page screen starts no navigation unless the web engine's
        // sandbox is off; no page loads here (no design), but the navigations are counted.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    // Qt Test runs this before each test function and again before each data row. Assigning the
    // new fixture destroys the previous one, which drops rows added by a test, such as items 8 and
    // 9.
    void init()
    {
        m_db = std::make_unique<LocalDbFixture>();
        fill(*m_db);
        m_db->registerUser(1, QStringLiteral("Ana"));
    }

    void menuOpensThePowersOnPage0()
    {
        App app(*m_db);
        TfrmPoderes *p = app.poderes();
        QVERIFY(p->isVisible());
        QVERIFY(!app.login()->isVisible());
        QCOMPARE(p->caption(), QStringLiteral("Poderes"));
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_0Menu));
        // Opening the screen must place page 0 directly; a slide would mean that it came from
        // another page.
        QVERIFY(!p->tcPoderes()->sliding());
        QCOMPARE(p->lbPoderes(), QStringLiteral("Esferas de Poder"));
    }

    // The expected order ignores accents: "Órgãos de controle" stands between "Conselhos" and
    // "Presidência da República", whereas by plain character codes Ó would come after P.
    void aPowerListsItsItemsInOrder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("Executivo")
            << "Button5Click"
            << "Poder Executivo"
            << QStringList{"Atos do Poder Executivo", "Casa Civil", "Conselhos",
                           "Órgãos de controle", "Presidência da República"};
        QTest::newRow("Legislativo")
            << "Button4Click"
            << "Poder Legislativo" << QStringList{"Câmara dos Deputados", "Processo legislativo"};
        QTest::newRow("Judiciário, without items") << "Button6Click"
                                                   << "Poder Judiciário" << QStringList{};
    }
    void aPowerListsItsItemsInOrder()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);
        App app(*m_db);
        TfrmPoderes *p = app.poderes();
        // Attached before the button is pressed, so that the model's change from empty to filled
        // is checked too, and a breach of the model rules fails the test.
        QAbstractItemModelTester tester(p->ListView2(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The handler is called by its name from the data row; invokeMethod returns false for a
        // name that cannot be invoked, so a misspelt row fails here.
        QVERIFY(QMetaObject::invokeMethod(p, button.toLatin1().constData()));
        QCOMPARE(listTexts(p->ListView2(), "Descricao"), shown);
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_1Lista));
        // No event loop has run since the press, so the new page is already current while its
        // slide is still under way.
        QVERIFY(p->tcPoderes()->sliding());
        QCOMPARE(p->lbPoderes(), title);
        // A power without items gives an empty list and no message.
        QCOMPARE(app.zavi.dialogs()->shownMessages(), QStringList());
    }

    // Each power's button read and tapped in the design: its caption and its place from the
    // top, then its power's title and its own items, every power having some.
    void aPowerButtonReadAndTappedListsItsPower_data()
    {
        // button is the object name in the design and caption the text a user reads on it; place
        // counts from 0 at the top.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("Executivo")
            << "Button5"
            << "Executivo" << 0 << "Poder Executivo"
            << QStringList{"Atos do Poder Executivo", "Casa Civil", "Conselhos",
                           "Órgãos de controle", "Presidência da República"};
        QTest::newRow("Legislativo") << "Button4"
                                     << "Legislativo" << 1 << "Poder Legislativo"
                                     << QStringList{"Câmara dos Deputados", "Processo legislativo"};
        QTest::newRow("Judiciário")
            << "Button6"
            << "Judiciário" << 2 << "Poder Judiciário"
            << QStringList{"Conselho Nacional de Justiça", "Supremo Tribunal Federal"};
    }
    void aPowerButtonReadAndTappedListsItsPower()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(int, place);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);
        // Judiciário has no items in the common data, so it gets two here, before the app starts.
        // They are stored as Supremo, then Conselho, and expected the other way round.
        m_db->exec(QStringLiteral("INSERT INTO poderes_tb VALUES (8, 2, 0, "
                                  "'https://stf.exemplo/', 'Supremo Tribunal Federal', '')"));
        m_db->exec(QStringLiteral("INSERT INTO poderes_tb VALUES (9, 2, 1, '', "
                                  "'Conselho Nacional de Justiça', '')"));
        DesignedApp app(m_db->settings());
        QQuickWindow *window = app.open<TfrmPoderes>("Button2"); // "Esferas de Poder"
        QVERIFY(window);
        QVERIFY(pageInPlace(window, "tiPoderes_0Menu"));
        QQuickItem *tapped = findItem(window, button);
        QVERIFY(tapped->isVisible());
        QCOMPARE(textAsShown(tapped), caption);
        // The place is the number of power buttons lying higher in the scene. For Button4 only
        // Button5 does, giving 1; the tapped button never counts itself, since the comparison is
        // strict. Scene coordinates keep this valid even if the buttons have different parents.
        int above = 0;
        for (const char *other : {"Button5", "Button4", "Button6"}) {
            if (findItem(window, QString::fromLatin1(other))->mapToScene({0, 0}).y() <
                tapped->mapToScene({0, 0}).y())
                ++above;
        }
        QCOMPARE(above, place);

        clickItem(window, button);
        QVERIFY(pageInPlace(window, "tiPoderes_1Lista"));
        QCOMPARE(textAsShown(findItem(window, "lbPoderes")), title);
        QCOMPARE(listShown(window, "ListView2", "Descricao"), shown);
        QCOMPARE(app.zavi.dialogs()->shownMessages(), QStringList());
    }

    // The items all belong to Executivo, because the test presses Button5 before it taps one.
    void anItemOpensItsKind_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("address");   // the web page screen's, for a link
        QTest::addColumn<QStringList>("shown"); // the dictionary's entries otherwise
        QTest::newRow("link") << "Presidência da República" << true
                              << "https://exemplo.gov.br/presidencia" << QStringList{};
        QTest::newRow("link without address") << "Casa Civil" << true << "" << QStringList{};
        QTest::newRow("dictionary, kind 1")
            << "Atos do Poder Executivo" << false << ""
            << QStringList{"Decreto", "Medida provisória", "Portaria"};
        QTest::newRow("dictionary, kind 2") << "Órgãos de controle" << false << ""
                                            << QStringList{"Controladoria", "Tribunal de Contas"};
        QTest::newRow("dictionary without entries") << "Conselhos" << false << "" << QStringList{};
    }
    // A dictionary item stays on the powers screen and moves to page 2. A link hides that screen,
    // shows the web page screen and must come back to the same list.
    void anItemOpensItsKind()
    {
        QFETCH(QString, item);
        QFETCH(bool, link);
        QFETCH(QString, address);
        QFETCH(QStringList, shown);
        App app(*m_db);
        TfrmPoderes *p = app.poderes();
        TfrmBrowser *browser = app.zavi.screen<TfrmBrowser>();
        // Has to be connected before the tap, or a navigation started by it would be missed.
        QSignalSpy navigations(browser, &TfrmBrowser::navigationRequested);
        p->Button5Click();
        app.tapItem(item);
        QCOMPARE(app.zavi.dialogs()->shownMessages(), QStringList());
        if (!link) {
            QVERIFY(p->isVisible());
            QVERIFY(!browser->isVisible());
            QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_2Dicionario));
            QCOMPARE(listTexts(p->ListView1(), "termo"), shown);
            // The title remains that of the power; opening a dictionary does not put the item's
            // name there.
            QCOMPARE(p->lbPoderes(), QStringLiteral("Poder Executivo"));
            return;
        }
        QVERIFY(browser->isVisible());
        QVERIFY(!p->isVisible());
        // The label carries the item's description, not its address, which is checked separately
        // below.
        QCOMPARE(browser->lbURL(), item);
        QCOMPARE(browser->pageAddress(), address);
        QCOMPARE(browser->origin(), QStringLiteral("frmPoderes"));
        // An empty address starts no navigation.
        QCOMPARE(navigations.size(), address.isEmpty() ? 0 : 1);
        QVERIFY(!browser->cannotOpen());
        // The powers screen waits on its list.
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_1Lista));
        // The web page screen's back button returns to the screen named by its origin, here the
        // powers screen.
        browser->SpeedButton1Click();
        QVERIFY(p->isVisible());
        QVERIFY(!browser->isVisible());
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_1Lista));
    }

    void anotherDictionaryShowsOnlyItsEntries()
    {
        App app(*m_db);
        TfrmPoderes *p = app.poderes();
        p->Button5Click();
        app.tapItem(QStringLiteral("Atos do Poder Executivo"));
        p->ListView1ItemClick(listRow(p->ListView1(), "termo", QStringLiteral("Portaria")));
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_3Verbete));
        QCOMPARE(p->lbMateria(), QStringLiteral("Portaria"));
        // Stepping back takes one button per page: SpeedButton15 leads from the entry to the
        // dictionary, and SpeedButton14 from the dictionary to the list.
        p->SpeedButton15Click();
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_2Dicionario));
        p->SpeedButton14Click();
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_1Lista));

        app.tapItem(QStringLiteral("Órgãos de controle"));
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_2Dicionario));
        QCOMPARE(listTexts(p->ListView1(), "termo"),
                 QStringList({"Controladoria", "Tribunal de Contas"}));
        // The entry page shows the first entry until one is tapped.
        QCOMPARE(p->lbMateria(), QStringLiteral("Controladoria"));
        // Row 1 counts in the sorted list: Controladoria is 0 and Tribunal de Contas is 1,
        // although they are stored the other way round.
        p->ListView1ItemClick(1);
        QCOMPARE(p->lbMateria(), QStringLiteral("Tribunal de Contas"));
        QCOMPARE(p->memMateria(), QStringLiteral("Auxilia o Legislativo."));
    }

    void searchFiltersTheTappedListsAndStartsAfreshForANewChoice()
    {
        App app(*m_db);
        TfrmPoderes *p = app.poderes();
        p->Button5Click();
        // Outer blanks, case and accents must not matter: "  ORGAOS " has to find "Órgãos de
        // controle".
        p->setItemSearch(QStringLiteral("  ORGAOS "));
        QCOMPARE(listTexts(p->ListView2(), "Descricao"), QStringList{"Órgãos de controle"});
        p->ListView2ItemClick(0); // the first item of the filtered list
        QCOMPARE(listTexts(p->ListView1(), "termo"),
                 QStringList({"Controladoria", "Tribunal de Contas"}));
        // Matches inside the term as well: "contas" keeps "Tribunal de Contas" and drops
        // "Controladoria", so row 0 is now the entry that was row 1.
        p->setEntrySearch(QStringLiteral("contas"));
        p->ListView1ItemClick(0);
        QCOMPARE(p->lbMateria(), QStringLiteral("Tribunal de Contas"));
        // A tap beyond the filtered list does nothing.
        p->ListView1ItemClick(1);
        QCOMPARE(p->lbMateria(), QStringLiteral("Tribunal de Contas"));
        p->SpeedButton15Click();
        p->SpeedButton14Click();
        // Row 3 is "Órgãos de controle" in the whole list of five, but the search still leaves one
        // row. If the tap were resolved against the unfiltered list, the dictionary would open and
        // the page check would fail.
        p->ListView2ItemClick(3);
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_1Lista));

        // Back on the list the search stays; another power starts with the whole list.
        p->SpeedButton1Click();
        QCOMPARE(p->lbPoderes(), QStringLiteral("Esferas de Poder"));
        p->Button4Click();
        QCOMPARE(p->itemSearch(), QString());
        QCOMPARE(p->ListView2()->rowCount(), 2);
        app.tapItem(QStringLiteral("Processo legislativo"));
        // "contas" was still set when the previous dictionary was left; opening another one has to
        // clear it, or "Iniciativa" would be filtered out.
        QCOMPARE(p->entrySearch(), QString());
        QCOMPARE(listTexts(p->ListView1(), "termo"), QStringList{"Iniciativa"});
    }

    void reopeningFromTheMenuShowsPage0AndItsTitle()
    {
        App app(*m_db);
        TfrmPoderes *p = app.poderes();
        // Leaves the screen on page 1 with the title "Poder Judiciário", so the checks after
        // reopening prove that both were reset.
        p->Button6Click();
        p->btMenuClick();
        QVERIFY(app.login()->isVisible());
        QVERIFY(!p->isVisible());
        // The menu's show step closed the queries.
        QVERIFY(!app.zavi.DModulo()->uqryLocalPoderes()->active());
        QCOMPARE(p->ListView2()->rowCount(), 0);

        app.login()->Button2Click();
        // The same screen object is reused, so nothing is reset by construction; reopening itself
        // has to restore page 0 and the title.
        QCOMPARE(app.poderes(), p);
        QVERIFY(p->isVisible());
        QCOMPARE(p->tcPoderes()->page(), int(TfrmPoderes::tiPoderes_0Menu));
        QVERIFY(!p->tcPoderes()->sliding());
        QCOMPARE(p->lbPoderes(), QStringLiteral("Esferas de Poder"));
    }

    void closingTheWindowReturnsToTheMenu()
    {
        App app(*m_db);
        // Moves the hidden menu screen off its first page, so that finding ti_0Menu at the end
        // shows that closing put it back.
        app.login()->tcLogin()->setPage(TfrmLogin::ti_3Sobre);
        app.poderes()->FormClose();
        QVERIFY(!app.poderes()->isVisible());
        QVERIFY(app.login()->isVisible());
        QCOMPARE(app.login()->tcLogin()->page(), int(TfrmLogin::ti_0Menu));
    }

    // Walks the four pages forward, shares the entry, walks back and chooses another power,
    // reading the results mainly from the items of the window. The steps depend on each other: the
    // search typed early on is what the last part expects to be cleared.
    void realDesignReadsAnEntrySharesItAndStepsBack()
    {
        DesignedApp app(m_db->settings());
        Zavi &zavi = app.zavi;
        TestServices &services = app.services;
        QQuickWindow *window = app.open<TfrmPoderes>("Button2"); // "Esferas de Poder"
        QVERIFY(window);
        TfrmPoderes *p = zavi.existing<TfrmPoderes>();
        QCOMPARE(window->title(), QStringLiteral("Poderes"));
        QQuickItem *pages = findItem(window, "tcPoderes");
        QQuickItem *title = findItem(window, "lbPoderes");
        QCOMPARE(title->property("text").toString(), QStringLiteral("Esferas de Poder"));

        clickItem(window, "Button5"); // "Executivo"
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 1);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Poder Executivo"));
        QVERIFY(pageInPlace(window, "tiPoderes_1Lista"));
        QCOMPARE(findItem(window, "ListView2")->property("count").toInt(), 5);
        // The click gives the search field the focus; the keys are sent to the window, which
        // passes them to the focused item.
        clickItem(window, "SearchBox2");
        for (char key : {'a', 't', 'o', 's'})
            QTest::keyClick(window, key);
        // Of the five items only "Atos do Poder Executivo" contains "atos", so row 0 below is that
        // item.
        QTRY_COMPARE(findItem(window, "ListView2")->property("count").toInt(), 1);
        clickListItem(window, "ListView2", 0); // "Atos do Poder Executivo"
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 2);
        QVERIFY(pageInPlace(window, "tiPoderes_2Dicionario"));
        QCOMPARE(findItem(window, "ListView1")->property("count").toInt(), 3);
        // Sorted rows: Decreto 0, Medida provisória 1, Portaria 2.
        clickListItem(window, "ListView1", 2); // "Portaria"
        QTRY_COMPARE(pages->property("currentIndex").toInt(), 3);
        QVERIFY(pageInPlace(window, "tiPoderes_3Verbete"));
        QCOMPARE(findItem(window, "lbMateria")->property("text").toString(),
                 QStringLiteral("Portaria"));
        const QString definition =
            QStringLiteral("Ato de ministros e secretários.\nTrata de ordens internas.");
        QCOMPARE(findItem(window, "memMateria")->property("text").toString(), definition);

        clickItem(window, "Image1"); // share
        // Comparing the whole list also proves that one click shares exactly once. The text is the
        // term, a blank line, the definition, a blank line and the signature.
        QCOMPARE(services.shared,
                 QStringList{QStringLiteral("Portaria\n\n") + definition + "\n\n" + signature});
        QCOMPARE(services.shareTargets.at(0).control, QStringLiteral("Image1"));

        // Each back step returns one page; only the last one changes the title.
        struct Step
        {
            const char *button, *page;
            QString title;
        };
        const Step steps[] = {
            {"SpeedButton15", "tiPoderes_2Dicionario", QStringLiteral("Poder Executivo")},
            {"SpeedButton14", "tiPoderes_1Lista", QStringLiteral("Poder Executivo")},
            {"SpeedButton1", "tiPoderes_0Menu", QStringLiteral("Esferas de Poder")}};
        // Follows the expected index from the entry page, 3, down to 0, one less for each step.
        int page = 3;
        for (const Step &step : steps) {
            clickItem(window, QString::fromLatin1(step.button));
            --page;
            QTRY_COMPARE(pages->property("currentIndex").toInt(), page);
            QCOMPARE(title->property("text").toString(), step.title);
            QVERIFY(pageInPlace(window, step.page));
        }
        // The control behind the design must agree with the index shown by the window.
        QCOMPARE(p->tcPoderes()->page(), 0);

        // Another power: its whole list, the search field empty.
        clickItem(window, "Button4"); // "Legislativo"
        QVERIFY(pageInPlace(window, "tiPoderes_1Lista"));
        QCOMPARE(findItem(window, "SearchBox2")->property("text").toString(), QString());
        // Neither Legislativo item contains "atos", so a search left over from before would give 0
        // here instead of 2.
        QCOMPARE(findItem(window, "ListView2")->property("count").toInt(), 2);

        clickItem(window, "btMenu");
        QTRY_VERIFY(app.menu()->isVisible());
        QTRY_VERIFY(!window->isVisible());
    }

private:
    // Held by pointer so that init() can replace it; the apps in the tests are locals and are gone
    // before that happens.
    std::unique_ptr<LocalDbFixture> m_db;
};

QTEST_MAIN(TestPoderes)
#include "tst_poderes.moc"
