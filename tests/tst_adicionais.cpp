// The contacts directory: the spheres present, a sphere's organs, the contact card and its
// titles, the phone call, the shared card, the way back, and the whole road through the
// real designs, the contact's site included (pages of a web server of the test's own).

#include "data/dataset.h"
#include "data/modulo.h"
#include "screens/adicionais/adicionais.h"
#include "screens/browser/browser.h"
#include "screens/login/login.h"
#include "shell/dialogs.h"
#include "shell/listfilter.h"
#include "shell/tabcontrol.h"
#include "shell/zavi.h"
#include "tests/designedapp.h"
#include "tests/fixtures.h"
#include "tests/webfixtures.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace {
// Contacts as stored, in no order; none of the state (1).
struct Contact
{
    // Stored as column Id. Some tests reach a record by it: 1 is the Prefeitura, whose site fill()
    // can replace, and 8 is the Advocacia-Geral, whose cargo the title test rewrites. Ids from 100
    // upwards are used by tests that insert organs of their own.
    int id;
    const char *orgao, *chefe, *assessor, *site, *emailAssessor, *emailGabinete, *fone1Assessor,
        *fone2Assessor, *fone3Assessor, *fone1Gabinete;
    // cargo is the code the card turns into the head's title, for example 7 into "Prefeito(a)".
    // esfera picks the sphere's button: 0 is Município, 1 Estado, 2 Brasil.
    int cargo, esfera;
};
// Between them the records cover the card's cases: everything filled in, one mobile, a second
// mobile without a first, an unknown title code and organs with next to nothing. The order is
// deliberately not alphabetical and one name starts in lower case, so the sorting test cannot pass
// by accident. Many tests compare whole lists, so a new municipal record changes the expected
// organs and the count of 6 in realDesign().
const Contact contacts[] = {
    {1, "Prefeitura de Aracaju", "Maria Exemplo", "Rita Exemplo", "https://prefeitura.exemplo/",
     "imprensa@prefeitura.exemplo", "gabinete@prefeitura.exemplo", "79999990001", "79999990002",
     "7932190003", "7932190000", 7, 0},
    // A press office without a name, one mobile.
    {2, "Ouvidoria-Geral do Município", "João Exemplo", "", "https://ouvidoria.exemplo/", "", "",
     "79999990011", "", "7932190010", "7932190012", 2, 0},
    // A title the app does not know.
    {3, "Órgão Gestor de Mão de Obra", "Ana Exemplo", "", "", "", "", "", "", "", "7932190020", 99,
     0},
    {4, "controladoria-Geral do Município", "", "", "", "", "", "", "", "", "", 2, 0},
    {5, "Câmara Municipal de Aracaju", "", "", "", "", "", "", "", "", "", 1, 0},
    // Nothing but a second mobile.
    {6, "Empresa Municipal de Serviços Urbanos", "", "", "", "", "", "", "79999990055", "", "", 1,
     0},
    {7, "Supremo Tribunal Federal", "", "", "https://stf.exemplo/", "", "", "", "", "", "", 1, 2},
    {8, "Advocacia-Geral da União", "", "", "https://agu.exemplo/", "", "", "", "", "", "", 6, 2},
};

// The contacts above; `site` in place of the Prefeitura's.
void fill(const LocalDbFixture &db, const QString &site = {})
{
    // The table is emptied first, so fill() can run twice on one database: init() calls it, and
    // realDesign() calls it again with the address of its own server.
    db.exec(QStringLiteral("DELETE FROM contatos_tb"));
    for (const Contact &c : contacts) {
        // The values are bound by position and the INSERT names no columns, so their order has to
        // match the table's: the id, the ten texts, then cargo and esfera.
        QVariantList values{c.id};
        for (const char *text :
             {c.orgao, c.chefe, c.assessor, c.site, c.emailAssessor, c.emailGabinete,
              c.fone1Assessor, c.fone2Assessor, c.fone3Assessor, c.fone1Gabinete})
            values.append(QString::fromUtf8(text));
        // These two make 13 values with the id and the ten texts, one for each question mark in
        // the statement below.
        values << c.cargo << c.esfera;
        db.exec(QStringLiteral("INSERT INTO contatos_tb VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?)"),
                values);
    }
    // Without an argument the stored address stays. With one, only record 1 gets it, after the
    // rows are in, so the shared array itself is never changed.
    if (!site.isEmpty())
        db.exec(QStringLiteral("UPDATE contatos_tb SET site=? WHERE Id=1"), {site});
}

// The thirteenth and last line of a shared card, compared exactly by the sharing tests.
const QString signature =
    QStringLiteral("enviado através do ZAVI - Pautalex (https://zavi.app.br)");
// The message expected for a tap on a phone when the services report no dialer, whether or not the
// card has a number there.
const QString noDialer = QStringLiteral("Esse dispositivo não realiza chamadas.");
} // namespace

// The tests work in two ways. Those built on App call the screen's slots directly and read its
// properties, which checks the logic without windows. Those built on DesignedApp click and type in
// the real design and read what it displays. Both start from a database filled anew by init(), and
// both replace calls and sharing with a TestServices that records what was asked of it.
class TestAdicionais : public QObject
{
    Q_OBJECT

    // The app without windows, the menu shown, the contacts screen opened from it.
    struct App
    {
        // zavi is handed the address of services, so services has to be declared above it: members
        // are built in order of declaration and destroyed in reverse, which keeps the pointer
        // valid for as long as zavi lives. After the constructor the contacts screen is open on
        // its first page, with the menu behind it.
        explicit App(const LocalDbFixture &db) : zavi(db.settings(), &services)
        {
            zavi.start(login());
            login()->Button3Click();
        }
        TestServices services;
        Zavi zavi;
        TfrmAdicionais *adicionais() { return zavi.screen<TfrmAdicionais>(); }
        TfrmLogin *login() { return zavi.screen<TfrmLogin>(); }
        Dialogs *dialogs() { return zavi.dialogs(); }
        // Converted to int so that it can be compared with the int() of the page names; QCOMPARE
        // wants both sides of one type.
        int page() { return adicionais()->tcAdicionais()->page(); }
        // "Contatos", the sphere of the organ, and a tap on the organ.
        void showCard(const QString &orgao, int sphere = TfrmAdicionais::Municipio)
        {
            // Meant to be called from page 0 or after a return to it. It runs the same three steps
            // a user takes, so the queries and the sphere's list are loaded just as in use.
            TfrmAdicionais *a = adicionais();
            a->btAdicionaisContatosClick();
            // The sphere is the index into this array, so its values must follow the order of the
            // buttons: Municipio is 0 and Brasil is 2. A value outside 0 to 2 would read past the
            // end.
            const char *buttons[] = {"btMunicipalClick", "btEstadualClick", "btFederalClick"};
            QMetaObject::invokeMethod(a, buttons[sphere]);
            // The row is looked up by the organ's text because the list is sorted: Prefeitura de
            // Aracaju is stored first but stands last of the six municipal organs.
            a->lboxContatosItemClick(listRow(a->lboxContatos(), "orgao", orgao));
        }
    };

    // Taps through the design from the menu's "Adicionais" to the card of `orgao` (of
    // the sphere whose button is `sphere`): "Contatos", the sphere, the organ in its list.
    static QQuickWindow *cardByTaps(DesignedApp &app, const QString &orgao,
                                    const char *sphere = "btMunicipal")
    {
        // "Button3" is the menu's button for this screen. A null window is passed on to the
        // caller, whose QVERIFY(window) then fails the test; QVERIFY cannot be used here, since it
        // returns without a value and this function has to return one.
        QQuickWindow *window = app.open<TfrmAdicionais>("Button3");
        if (!window)
            return nullptr;
        // Every tap is followed by a check that the page it leads to is in place, because pages
        // slide in and a click made during the slide could land on the wrong item.
        clickItem(window, "btAdicionaisContatos");
        if (!pageInPlace(window, "ti_1Esferas"))
            return nullptr;
        // The button must be visible, which depends on the sphere having a contact. The default,
        // Município, has six in the stored contacts.
        clickItem(window, QString::fromLatin1(sphere));
        if (!pageInPlace(window, "ti_2Contatos"))
            return nullptr;
        // From here on a null result can also mean that the card came up with another organ's
        // name.
        return organByTap(app, window, orgao) ? window : nullptr;
    }
    // Taps `orgao` in the list of organs; true once its card is in place.
    static bool organByTap(DesignedApp &app, QQuickWindow *window, const QString &orgao)
    {
        // The row comes from the list model behind the design, so it stays right when the list is
        // sorted or narrowed by a search.
        clickListItem(window, "lboxContatos",
                      listRow(app.zavi.screen<TfrmAdicionais>()->lboxContatos(), "orgao", orgao));
        // The page alone would not prove much, because the card keeps its former content until
        // another record is found. Comparing the organ's name shows that the card belongs to this
        // tap.
        return pageInPlace(window, "ti_3ContatosDetalhes") &&
               findItem(window, "lbOrgao")->property("text").toString() == orgao;
    }

private slots:
    // Qt Test runs this before each test function and, for a test with data, before each of its
    // rows. Changes a test makes to the contacts therefore do not reach the next one.
    void init()
    {
        // The new fixture is built before the assignment destroys the previous one, so for a
        // moment both exist.
        m_db = std::make_unique<LocalDbFixture>();
        fill(*m_db);
        // Done before an app is built, since the tests go straight to the menu and open the
        // contacts from there.
        m_db->registerUser(1, QStringLiteral("Ana"));
    }

    // Entering the screen sets the first page directly instead of sliding to it, while moves
    // within the screen do slide. The sphere buttons are still hidden here, because which spheres
    // have contacts is only found out by "Contatos".
    void menuOpensPage0AtOnce()
    {
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        QVERIFY(a->isVisible());
        QVERIFY(!app.login()->isVisible());
        QCOMPARE(a->caption(), QStringLiteral("Adicionais"));
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_0Adicionais));
        QVERIFY(!a->tcAdicionais()->sliding());
        QCOMPARE(a->lbAdicionais(), QStringLiteral("Adicionais"));
        QVERIFY(!a->btMunicipalVisible() && !a->btEstadualVisible() && !a->btFederalVisible());
        // A read of the database that failed or a missing record would be expected to show as a
        // message, so many tests end by checking that none was shown.
        QCOMPARE(app.dialogs()->shownMessages(), QStringList());
    }

    // The stored contacts already cover spheres 0 and 2, so a row only has to say what it adds or
    // whether it removes everything. The flags in "shown" are in the order Município, Estado,
    // Brasil.
    void contatosShowsTheSpheresPresent_data()
    {
        QTest::addColumn<QList<int>>("stored"); // spheres given a contact besides 0 and 2
        QTest::addColumn<bool>("empty");        // no contacts at all
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("Município and Brasil only")
            << QList<int>{} << false << QList<bool>{true, false, true};
        QTest::newRow("all three") << QList<int>{1} << false << QList<bool>{true, true, true};
        // With an empty table the page still opens, with no button on it and no message.
        QTest::newRow("no contacts at all")
            << QList<int>{} << true << QList<bool>{false, false, false};
    }
    void contatosShowsTheSpheresPresent()
    {
        QFETCH(QList<int>, stored);
        QFETCH(bool, empty);
        QFETCH(QList<bool>, shown);
        // Every inserted record gets Id 100, which is enough for the rows above, as they add one
        // sphere at most.
        for (int sphere : stored)
            m_db->exec(QStringLiteral("INSERT INTO contatos_tb (Id, orgao, cargo, esfera) "
                                      "VALUES (100, 'Tribunal de Justiça', 1, ?)"),
                       {sphere});
        // Runs after the insertion, so "empty" wins over whatever the row stored.
        if (empty)
            m_db->exec(QStringLiteral("DELETE FROM contatos_tb"));
        // Built after the changes to the table, so that the app finds the contacts as the row
        // describes them, whenever it reads them.
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        a->btAdicionaisContatosClick();
        QCOMPARE(a->lbAdicionais(), QStringLiteral("Contatos"));
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_1Esferas));
        // A move made inside the screen slides, unlike the entry from the menu. The page number is
        // already the new one while the slide is still running.
        QVERIFY(a->tcAdicionais()->sliding());
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas of the list would otherwise split it into several macro arguments.
        QCOMPARE(
            (QList<bool>{a->btMunicipalVisible(), a->btEstadualVisible(), a->btFederalVisible()}),
            shown);
        QCOMPARE(app.dialogs()->shownMessages(), QStringList());
    }

    void aSphereListsItsOrgansInPortugueseOrderByInitial()
    {
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        // The tester is attached before the first fill, so it also watches the resets and the row
        // changes made by the sphere's query and by the search. An inconsistent signal or index is
        // reported as a test failure.
        QAbstractItemModelTester tester(a->lboxContatos(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        a->btAdicionaisContatosClick();
        a->btMunicipalClick();
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_2Contatos));
        QCOMPARE(a->lbAdicionais(), QStringLiteral("Contatos"));
        // A comparison by character code would put "controladoria" after all the capitals and
        // "Órgão" after that. Here case and accents do not count at first: "Órgão" sorts as
        // "orgao" and comes before "Ouvidoria", since r precedes u.
        QCOMPARE(
            listTexts(a->lboxContatos(), "orgao"),
            QStringList({"Câmara Municipal de Aracaju", "controladoria-Geral do Município",
                         "Empresa Municipal de Serviços Urbanos", "Órgão Gestor de Mão de Obra",
                         "Ouvidoria-Geral do Município", "Prefeitura de Aracaju"}));
        // One header a letter, whatever the initial's case or accent.
        QCOMPARE(listTexts(a->lboxContatos(), "inicial"),
                 QStringList({"C", "C", "E", "O", "O", "P"}));

        // Searching ignores case and accents; a tap on a found organ shows its card.
        a->setSearchText(QStringLiteral(" ORGAO "));
        // The search text has blanks around it, capitals and no accents, and still finds the one
        // organ. None of the other five contains "orgao".
        QCOMPARE(listTexts(a->lboxContatos(), "orgao"), QStringList{"Órgão Gestor de Mão de Obra"});
        // The row counts within the filtered list. Row 0 of the whole list would be the Câmara
        // Municipal, so the two checks below also prove that a tap is resolved through the filter.
        a->lboxContatosItemClick(0);
        QCOMPARE(a->lbOrgao(), QStringLiteral("Órgão Gestor de Mão de Obra"));
        QCOMPARE(a->lbChefe(), QStringLiteral("Ana Exemplo"));

        // Another sphere starts with its whole list.
        a->btVoltarDetalhesClick();
        // Two steps back lead from the card to the list and then to the spheres, while the search
        // typed above is still set.
        a->btVoltarContatosClick();
        a->btFederalClick();
        // If the old search survived, " ORGAO " would hide both federal organs and the list would
        // look empty.
        QCOMPARE(a->searchText(), QString());
        QCOMPARE(listTexts(a->lboxContatos(), "orgao"),
                 QStringList({"Advocacia-Geral da União", "Supremo Tribunal Federal"}));
    }

    // Walks through every text of the card for the one contact that has them all. As the eleven
    // values differ from one another, two fields swapped in the query or on the card would show up
    // here.
    void anOrganShowsItsCard()
    {
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        app.showCard(QStringLiteral("Prefeitura de Aracaju"));
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_3ContatosDetalhes));
        // The press office's columns do not follow the order of the labels: the third number,
        // fone3Assessor, is the office's own phone in lbFoneSetor, while the first and second are
        // the mobiles in lbFoneAssessor1 and lbFoneAssessor2.
        const QStringList shown{a->lbOrgao(),         a->lbSite(),         a->lbCargo(),
                                a->lbChefe(),         a->lbFoneOrgao(),    a->lbEmailOrgao(),
                                a->lbAssessor(),      a->lbFoneSetor(),    a->lbEmailSetor(),
                                a->lbFoneAssessor1(), a->lbFoneAssessor2()};
        // The phones are plain digits here, because the screen's properties hold what is stored.
        // The punctuation comes from phoneShown() and appears only in the design's "shownText".
        QCOMPARE(shown, QStringList({"Prefeitura de Aracaju", "https://prefeitura.exemplo/",
                                     "Prefeito(a)", "Maria Exemplo", "7932190000",
                                     "gabinete@prefeitura.exemplo", "Rita Exemplo", "7932190003",
                                     "imprensa@prefeitura.exemplo", "79999990001", "79999990002"}));
        QVERIFY(a->btCelAss2Visible());
        QCOMPARE(a->lbAdicionais(), QStringLiteral("Contatos"));
    }

    // Goes through hidden, shown and shown again on one screen, so a visibility left over from the
    // previous card would be noticed in the first change at least.
    void theSecondMobileIconFollowsTheContact()
    {
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        app.showCard(QStringLiteral("Ouvidoria-Geral do Município"));
        // This contact has a first mobile and no second one.
        QVERIFY(!a->btCelAss2Visible());
        a->btVoltarDetalhesClick();
        a->lboxContatosItemClick(
            listRow(a->lboxContatos(), "orgao", QStringLiteral("Prefeitura de Aracaju")));
        QVERIFY(a->btCelAss2Visible());
        a->btVoltarDetalhesClick();
        a->lboxContatosItemClick(listRow(a->lboxContatos(), "orgao",
                                         QStringLiteral("Empresa Municipal de Serviços Urbanos")));
        // The reverse case, a second mobile without a first: the icon depends on the second number
        // alone.
        QVERIFY(a->btCelAss2Visible());
    }

    // The card's fields are written only when the tapped organ is found among the records. The
    // page changes regardless, so the previous card comes back into view unchanged.
    void anOrganTextMatchingNoRecordKeepsTheCard()
    {
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        app.showCard(QStringLiteral("Ouvidoria-Geral do Município"));
        a->btVoltarDetalhesClick();
        // Rows count from 0, so rowCount() is one past the last: with six organs it is 6, and the
        // rows are 0 to 5.
        a->lboxContatosItemClick(a->lboxContatos()->rowCount()); // no such item
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_3ContatosDetalhes));
        QCOMPARE(a->lbOrgao(), QStringLiteral("Ouvidoria-Geral do Município"));
        QCOMPARE(a->lbCargo(), QStringLiteral("Secretário(a)"));
        // The organ's phone and not the press office's, which differs from it only in the last
        // digit, 7932190010.
        QCOMPARE(a->lbFoneOrgao(), QStringLiteral("7932190012"));
        QCOMPARE(app.dialogs()->shownMessages(), QStringList());
    }

    // The head's title by code, shown after an organ whose head has a title of his own.
    void theHeadsTitleFollowsTheCargo_data()
    {
        // Each row puts its code into record 8 and expects the title on the card and in the shared
        // text.
        QTest::addColumn<int>("cargo");
        QTest::addColumn<QString>("title");
        // The position in this array is the code itself, so titles must not be reordered or
        // inserted in the middle. The 22 entries stand for codes 0 to 21.
        const char *titles[] = {"Diretor(a)",
                                "Presidente",
                                "Secretário(a)",
                                "Superintendente",
                                "Procurador(a)-Geral",
                                "Defensor(a) Público(a)-Geral",
                                "Advogado(a)-Geral",
                                "Prefeito(a)",
                                "Governador(a)",
                                "Procurador(a)-Chefe",
                                "Delegado(a)-Geral",
                                "Ministro(a)",
                                "Comandante-Geral",
                                "Reitor(a)",
                                "Controlador(a)-Geral",
                                "Coordenador(a)",
                                "Coordenador(a)-Geral",
                                "Diretor(a)-Geral",
                                "Diretor(a)-Presidente",
                                "Defensor(a) Público(a)-Chefe",
                                "Procurador(a) Regional Eleitoral",
                                "Secretário(a)-Chefe"};
        // The bound follows the array, and the row's name is the code, so a failure names the code
        // directly.
        for (int code = 0; code < int(std::size(titles)); ++code)
            QTest::addRow("%d", code) << code << QString::fromUtf8(titles[code]);
        // The first code past the end of the titles. It and -1, just below the range, must give an
        // empty title instead of a wrong one.
        QTest::newRow("22, unknown") << 22 << QString();
        QTest::newRow("-1, unknown") << -1 << QString();
    }
    // Shows two cards in a row. The first sets a known title, which makes a title that is merely
    // left standing visible when the second code is unknown.
    void theHeadsTitleFollowsTheCargo()
    {
        QFETCH(int, cargo);
        QFETCH(QString, title);
        // Record 8 is the Advocacia-Geral da União, stored with code 6. The change comes before
        // App is built.
        m_db->exec(QStringLiteral("UPDATE contatos_tb SET cargo=? WHERE Id=8"), {cargo});
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        // Record 7, with code 1, gives the title that must be gone when the second card appears.
        app.showCard(QStringLiteral("Supremo Tribunal Federal"), TfrmAdicionais::Brasil);
        QCOMPARE(a->lbCargo(), QStringLiteral("Presidente"));
        a->btVoltarDetalhesClick();
        a->lboxContatosItemClick(
            listRow(a->lboxContatos(), "orgao", QStringLiteral("Advocacia-Geral da União")));
        // For 22 and -1 this expects an empty text, so "Presidente" must have been cleared and not
        // just left alone.
        QCOMPARE(a->lbCargo(), title);
        a->Image1Click();
        // Counting from 0, part 3 is the head's line, made of title, colon, blank and name. This
        // organ has no head's name, so code 6 gives "Advogado(a)-Geral: " and an unknown code
        // gives ": ".
        QCOMPARE(app.services.shared.at(0).split(u'\n').at(3), title + QStringLiteral(": "));
    }

    // Each back button leads one page back, from 3 to 0. The title changes only on the last step,
    // because the spheres, the list and the card share "Contatos".
    void backStepsAndTheirTitles()
    {
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        app.showCard(QStringLiteral("Prefeitura de Aracaju"));
        a->btVoltarDetalhesClick();
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_2Contatos));
        QCOMPARE(a->lbAdicionais(), QStringLiteral("Contatos"));
        a->btVoltarContatosClick();
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_1Esferas));
        QCOMPARE(a->lbAdicionais(), QStringLiteral("Contatos"));
        // The buttons stay as "Contatos" set them; going back to the spheres must not hide them.
        QVERIFY(a->btMunicipalVisible() && a->btFederalVisible());
        a->btEsferasVoltarClick();
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_0Adicionais));
        // Going back to page 0 inside the screen slides, whereas arriving there from the menu does
        // not.
        QVERIFY(a->tcAdicionais()->sliding());
        QCOMPARE(a->lbAdicionais(), QStringLiteral("Adicionais"));
    }

    // The screen object is kept when the user leaves for the menu, so everything it held has to be
    // reset on the way out or on the next entry.
    void reopeningFromTheMenuShowsPage0WithoutSpheres()
    {
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        app.showCard(QStringLiteral("Prefeitura de Aracaju"));
        a->btMenuClick();
        QVERIFY(app.login()->isVisible());
        QVERIFY(!a->isVisible());
        // The menu's show step closed the queries.
        QVERIFY(!app.zavi.DModulo()->uqryLocalContatos()->active());
        // The list reads from that query, so closing it must also leave the list without rows,
        // even though the screen itself still exists.
        QCOMPARE(a->lboxContatos()->rowCount(), 0);

        app.login()->Button3Click();
        // The same object as before, so the checks below are about a reset and not about the
        // defaults of a new screen.
        QCOMPARE(app.adicionais(), a);
        QVERIFY(a->isVisible());
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_0Adicionais));
        // The screen was left on page 3. It has to stand on page 0 at once, without the user
        // seeing it slide there.
        QVERIFY(!a->tcAdicionais()->sliding());
        QCOMPARE(a->lbAdicionais(), QStringLiteral("Adicionais"));
        QVERIFY(!a->btMunicipalVisible() && !a->btEstadualVisible() && !a->btFederalVisible());

        // Its window's close control returns to the menu too.
        a->FormClose();
        QVERIFY(!a->isVisible());
        QVERIFY(app.login()->isVisible());
        // The menu screen has pages of its own, so being visible is not enough: it must also show
        // its menu page.
        QCOMPARE(app.login()->tcLogin()->page(), int(TfrmLogin::ti_0Menu));
    }

    // Follows the way out to the web page screen and back. Unlike a return from the menu, this
    // return must leave the card as it was.
    void theSiteOpensTheWebPageScreenAndBackReturnsToTheCard()
    {
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        app.showCard(QStringLiteral("Prefeitura de Aracaju"));
        a->lbSiteClick();
        // Looks the screen up without making it, so a null here would mean that the tap on the
        // site created nothing.
        TfrmBrowser *browser = app.zavi.existing<TfrmBrowser>();
        QVERIFY(browser);
        QVERIFY(browser->isVisible());
        QVERIFY(!a->isVisible());
        QCOMPARE(browser->pageAddress(), QStringLiteral("https://prefeitura.exemplo/"));
        // The heading is the organ's name and not the address, which is checked separately above.
        QCOMPARE(browser->lbURL(), QStringLiteral("Prefeitura de Aracaju"));
        // Names the screen the page was opened from. The back button pressed next has to bring
        // that screen up, and not the menu.
        QCOMPARE(browser->origin(), QStringLiteral("frmAdicionais"));

        browser->SpeedButton1Click();
        QVERIFY(a->isVisible());
        QVERIFY(!browser->isVisible());
        // Still the card, with its texts and its second mobile's icon, and not page 0 as after the
        // menu.
        QCOMPARE(app.page(), int(TfrmAdicionais::ti_3ContatosDetalhes));
        QCOMPARE(a->lbOrgao(), QStringLiteral("Prefeitura de Aracaju"));
        QCOMPARE(a->lbCargo(), QStringLiteral("Prefeito(a)"));
        QVERIFY(a->btCelAss2Visible());
        // Page 1 still offers the spheres.
        a->btVoltarDetalhesClick();
        a->btVoltarContatosClick();
        // The visibility of the sphere buttons has to survive the detour as well: Estado stays
        // hidden because no state contact is stored.
        QVERIFY(a->btMunicipalVisible() && !a->btEstadualVisible() && a->btFederalVisible());
    }

    // Each phone label asks about its own number and name; No calls nothing, Yes calls
    // exactly the label's text.
    void aPhoneLabelAsksThenCallsItsNumber_data()
    {
        // The label is given by name because it serves twice in the test: as the property holding
        // the number and, with "Click" added, as the slot to call.
        QTest::addColumn<QString>("orgao");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("question");
        const QString prefeitura = QStringLiteral("Prefeitura de Aracaju");
        // The organ's own phone asks with the organ's name, the three phones of the press office
        // with the press officer's.
        QTest::newRow("organ's phone") << prefeitura << "lbFoneOrgao"
                                       << "7932190000"
                                       << "Deseja ligar para Prefeitura de Aracaju?";
        QTest::newRow("press office's phone") << prefeitura << "lbFoneSetor"
                                              << "7932190003"
                                              << "Deseja ligar para Rita Exemplo?";
        QTest::newRow("first mobile") << prefeitura << "lbFoneAssessor1"
                                      << "79999990001"
                                      << "Deseja ligar para Rita Exemplo?";
        QTest::newRow("second mobile") << prefeitura << "lbFoneAssessor2"
                                       << "79999990002"
                                       << "Deseja ligar para Rita Exemplo?";
        // With no name stored, the question keeps its form and the place of the name stays empty.
        // The call is still offered.
        QTest::newRow("a press officer without a name") << "Ouvidoria-Geral do Município"
                                                        << "lbFoneSetor"
                                                        << "7932190010"
                                                        << "Deseja ligar para ?";
    }
    void aPhoneLabelAsksThenCallsItsNumber()
    {
        QFETCH(QString, orgao);
        QFETCH(QString, label);
        QFETCH(QString, number);
        QFETCH(QString, question);
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        app.showCard(orgao);
        // Makes sure the row's number is what the label holds before the tap, so that a wrong call
        // later can only come from the handler.
        QCOMPARE(a->property(label.toLatin1()).toString(), number);
        const QByteArray handler = label.toLatin1() + "Click";

        // invokeMethod returns false when there is no such slot, so a misspelled label fails here
        // instead of passing as a tap without effect.
        QVERIFY(QMetaObject::invokeMethod(a, handler));
        QVERIFY(app.dialogs()->questionOpen());
        QCOMPARE(app.dialogs()->question(), question);
        app.dialogs()->answer(false);
        QVERIFY(!app.dialogs()->questionOpen());
        // Checked after the question is closed: No must leave no trace in the recorded calls.
        QCOMPARE(app.services.called, QStringList());

        // The answer closed the question, so a second tap is needed to get one that can be
        // answered with Yes.
        QVERIFY(QMetaObject::invokeMethod(a, handler));
        app.dialogs()->answer(true);
        // The whole list is compared, which rules out a second call or one left over from the
        // declined question.
        QCOMPARE(app.services.called, QStringList{number});
        QCOMPARE(app.dialogs()->shownMessages(), QStringList());
    }

    // A phone is written the Brazilian way; what is not a phone's digits stays as it is.
    void aPhoneIsWrittenTheBrazilianWay_data()
    {
        // The form depends on the count of digits, so there is a row for each length that is
        // written in a special way, and others for texts that must come back unchanged.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        // Ten digits are split 2, 4 and 4: 79, 3234 and 5678.
        QTest::newRow("area code and line") << "7932345678"
                                            << "(79) 3234-5678";
        // Eleven digits are split 2, 5 and 4: 79, 98888 and 7777.
        QTest::newRow("area code and mobile") << "79988887777"
                                              << "(79) 98888-7777";
        // This number has eleven digits as well, so its 0800 has to be recognised before the
        // length is considered. Taken for a mobile it would read "(08) 00123-4567".
        QTest::newRow("toll-free") << "08001234567"
                                   << "0800 123 4567";
        // Without an area code, eight digits are split 4 and 4, and the nine of a mobile 5 and 4.
        QTest::newRow("local line") << "32345678"
                                    << "3234-5678";
        QTest::newRow("local mobile") << "988887777"
                                      << "98888-7777";
        QTest::newRow("short code") << "190"
                                    << "190";
        // Brackets, blanks and a hyphen mean that the text is not pure digits, so formatting it
        // twice gives the same result as formatting it once.
        QTest::newRow("written already") << "(79) 3234-5678"
                                         << "(79) 3234-5678";
        QTest::newRow("empty") << ""
                               << "";
    }
    void aPhoneIsWrittenTheBrazilianWay()
    {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        // A static function of the number alone, so neither an app nor a database record is
        // involved.
        QCOMPARE(TfrmAdicionais::phoneShown(number), shown);
    }

    // An empty number asks nothing where there is a dialer; without a dialer every
    // number gets the same message.
    void emptyNumbersAndNoDialer_data()
    {
        // The contact used has no number but the second mobile, so one card gives both kinds of
        // label.
        QTest::addColumn<bool>("dialer");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("messages");
        // lbFoneAssessor2 is missing from these rows because it does hold a number here, and with
        // a dialer a tap on it would open a question.
        for (const char *label : {"lbFoneOrgao", "lbFoneSetor", "lbFoneAssessor1"})
            QTest::addRow("dialer, empty %s", label) << true << label << QStringList();
        // Here the second mobile is included: the lack of a dialer is reported for the three empty
        // labels and for the one with a number alike.
        for (const char *label :
             {"lbFoneOrgao", "lbFoneSetor", "lbFoneAssessor1", "lbFoneAssessor2"})
            QTest::addRow("no dialer, %s", label) << false << label << QStringList{noDialer};
    }
    void emptyNumbersAndNoDialer()
    {
        QFETCH(bool, dialer);
        QFETCH(QString, label);
        QFETCH(QStringList, messages);
        App app(*m_db);
        // Set after the app has started and before the tap, so the dialer has to be asked about at
        // the time of the tap.
        app.services.hasDialer = dialer;
        // Only the second mobile has a number.
        app.showCard(QStringLiteral("Empresa Municipal de Serviços Urbanos"));
        QVERIFY(QMetaObject::invokeMethod(app.adicionais(), label.toLatin1() + "Click"));
        // In none of the rows may a question open, neither for an empty number nor when nothing
        // could place the call.
        QVERIFY(!app.dialogs()->questionOpen());
        QCOMPARE(app.dialogs()->shownMessages(), messages);
        QCOMPARE(app.services.called, QStringList());
    }

    // A second tap while the question is open asks nothing more, and Yes calls the
    // number the question was about.
    void theNumberConfirmedIsTheNumberCalled()
    {
        // Guards against a handler that stores the number to call in one shared place: the second
        // tap would then replace the number while the question still names the first callee.
        App app(*m_db);
        TfrmAdicionais *a = app.adicionais();
        app.showCard(QStringLiteral("Prefeitura de Aracaju"));
        // Counts the changes of the question, which shows whether the second tap was ignored.
        // Reading the question alone could not tell that from the same text being set again.
        QSignalSpy questions(app.dialogs(), &Dialogs::questionChanged);
        a->lbFoneOrgaoClick();
        a->lbFoneAssessor2Click();
        // Two taps, one change. The spy is read before the answer, as closing the question may
        // well be a change too.
        QCOMPARE(questions.size(), 1);
        QCOMPARE(app.dialogs()->question(),
                 QStringLiteral("Deseja ligar para Prefeitura de Aracaju?"));
        app.dialogs()->answer(true);
        QCOMPARE(app.services.called, QStringList{"7932190000"});
        // The answered question is gone: the next tap asks again.
        a->lbFoneAssessor2Click();
        QCOMPARE(app.dialogs()->question(), QStringLiteral("Deseja ligar para Rita Exemplo?"));
        app.dialogs()->answer(true);
        // The list grows in the order of the calls, so the first call must still be there, once.
        QCOMPARE(app.services.called, QStringList({"7932190000", "79999990002"}));
    }

    // The shared card: always thirteen lines, from what the card shows.
    void theCardIsSharedInThirteenLines_data()
    {
        // The lines are given as a list, one entry for each line of the text. Entries 2, 6 and 11,
        // counting from 0, are the blank lines between the blocks, and the last entry is the
        // signature.
        QTest::addColumn<QString>("orgao");
        QTest::addColumn<QStringList>("lines");
        // An empty line stands where a value is missing, so the other lines keep their places: the
        // organ, the site, the head's block, the press office's block and the signature.
        QTest::newRow("every field") << "Prefeitura de Aracaju"
                                     << QStringList{"Prefeitura de Aracaju",
                                                    "https://prefeitura.exemplo/",
                                                    "",
                                                    "Prefeito(a): Maria Exemplo",
                                                    "Telefone: 7932190000",
                                                    "E-mail: gabinete@prefeitura.exemplo",
                                                    "",
                                                    "Assessor(a) de Comunicação: Rita Exemplo",
                                                    "Telefone: 7932190003",
                                                    "E-mail: imprensa@prefeitura.exemplo",
                                                    "Celular(es): 79999990001 / 79999990002",
                                                    "",
                                                    signature};
        // A missing e-mail leaves its line empty, label included. The press officer's line keeps
        // its label without a name, and the mobiles' line keeps its " / " when the second number
        // is missing.
        QTest::newRow("one mobile, a press office without a name")
            << "Ouvidoria-Geral do Município"
            << QStringList{"Ouvidoria-Geral do Município",
                           "https://ouvidoria.exemplo/",
                           "",
                           "Secretário(a): João Exemplo",
                           "Telefone: 7932190012",
                           "",
                           "",
                           "Assessor(a) de Comunicação: ",
                           "Telefone: 7932190010",
                           "",
                           "Celular(es): 79999990011 / ",
                           "",
                           signature};
        // The mobiles' line is governed by the first mobile. Without one it is empty, even though
        // this contact's second mobile is 79999990055 and its icon is shown on the card.
        QTest::newRow("only a second mobile")
            << "Empresa Municipal de Serviços Urbanos"
            << QStringList{"Empresa Municipal de Serviços Urbanos",
                           "",
                           "",
                           "Presidente: ",
                           "",
                           "",
                           "",
                           "Assessor(a) de Comunicação: ",
                           "",
                           "",
                           "",
                           "",
                           signature};
        // An unknown code leaves the title empty, but the colon and the head's name remain.
        QTest::newRow("an unknown title") << "Órgão Gestor de Mão de Obra"
                                          << QStringList{"Órgão Gestor de Mão de Obra",
                                                         "",
                                                         "",
                                                         ": Ana Exemplo",
                                                         "Telefone: 7932190020",
                                                         "",
                                                         "",
                                                         "Assessor(a) de Comunicação: ",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         signature};
    }
    // The first card in this test is the one with every field filled in, so whatever the second
    // card fails to clear has something to reveal.
    void theCardIsSharedInThirteenLines()
    {
        QFETCH(QString, orgao);
        QFETCH(QStringList, lines);
        App app(*m_db);
        // A title shown before must not leak into the next card's text.
        app.showCard(QStringLiteral("Prefeitura de Aracaju"));
        app.adicionais()->btVoltarDetalhesClick();
        app.adicionais()->lboxContatosItemClick(
            listRow(app.adicionais()->lboxContatos(), "orgao", orgao));
        app.adicionais()->Image1Click();
        // Showing two cards shares nothing by itself; the one entry comes from the tap on Image1.
        QCOMPARE(app.services.shared.size(), 1);
        // split() keeps empty parts, so blank lines count and a missing or additional line break
        // shows up as a difference in length.
        QCOMPARE(app.services.shared.at(0).split(u'\n'), lines);
        // Besides the text, the service is told which screen and which control asked for the
        // sharing.
        QCOMPARE(app.services.shareTargets.at(0).form, app.adicionais());
        QCOMPARE(app.services.shareTargets.at(0).control, QStringLiteral("Image1"));
    }

    // Each sphere's button read and tapped in the design, every sphere having contacts:
    // "Contatos", the button's caption and place from the top, then its own organs.
    void aSphereButtonReadAndTappedListsItsOrgans_data()
    {
        // "place" is the number of sphere buttons standing higher on the page, so 0 is the
        // topmost.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("place");
        QTest::addColumn<QStringList>("organs");
        QTest::newRow("Município")
            << "btMunicipal"
            << "Município" << 0
            << QStringList{
                   "Câmara Municipal de Aracaju",           "controladoria-Geral do Município",
                   "Empresa Municipal de Serviços Urbanos", "Órgão Gestor de Mão de Obra",
                   "Ouvidoria-Geral do Município",          "Prefeitura de Aracaju"};
        QTest::newRow("Estado") << "btEstadual"
                                << "Estado" << 1
                                << QStringList{"Assembleia Legislativa", "Tribunal de Justiça"};
        QTest::newRow("Brasil") << "btFederal"
                                << "Brasil" << 2
                                << QStringList{"Advocacia-Geral da União",
                                               "Supremo Tribunal Federal"};
    }
    void aSphereButtonReadAndTappedListsItsOrgans()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(int, place);
        QFETCH(QStringList, organs);
        // No state organ is among the stored contacts, so two are added to make the third button
        // appear. They go in against the alphabet, Tribunal before Assembleia, so that the list
        // has to be sorted.
        m_db->exec(QStringLiteral("INSERT INTO contatos_tb (Id, orgao, cargo, esfera) VALUES "
                                  "(100, 'Tribunal de Justiça', 1, 1), "
                                  "(101, 'Assembleia Legislativa', 1, 1)"));
        DesignedApp app(m_db->settings());
        QQuickWindow *window = app.open<TfrmAdicionais>("Button3"); // "Adicionais"
        QVERIFY(window);
        QVERIFY(pageInPlace(window, "ti_0Adicionais"));
        // The caption is read as the design displays it, which also catches text that a style
        // turns into capitals.
        QCOMPARE(textAsShown(findItem(window, "btAdicionaisContatos")), QStringLiteral("Contatos"));
        clickItem(window, "btAdicionaisContatos");
        QVERIFY(pageInPlace(window, "ti_1Esferas"));
        QQuickItem *tapped = findItem(window, button);
        QVERIFY(tapped->isVisible());
        QCOMPARE(textAsShown(tapped), caption);
        // The position is found by counting instead of by comparing coordinates with fixed
        // numbers, so the test holds for other sizes and spacings.
        int above = 0;
        for (const char *other : {"btMunicipal", "btEstadual", "btFederal"}) {
            QQuickItem *sphere = findItem(window, QString::fromLatin1(other));
            QVERIFY(sphere->isVisible());
            // Scene coordinates make the three comparable even if they do not share a parent. The
            // tapped button is not higher than itself, so it is not counted.
            if (sphere->mapToScene({0, 0}).y() < tapped->mapToScene({0, 0}).y())
                ++above;
        }
        QCOMPARE(above, place);

        clickItem(window, button);
        QVERIFY(pageInPlace(window, "ti_2Contatos"));
        // The sphere's list as the design shows it. Comparing all the names proves that no organ
        // of another sphere is in it.
        QCOMPARE(listShown(window, "lboxContatos", "orgao"), organs);
        QCOMPARE(app.zavi.dialogs()->shownMessages(), QStringList());
    }

    // The card's fixed captions, each read on the card right above the field it names.
    void aCardCaptionNamesTheFieldBelowIt_data()
    {
        // "field" is the name of the item expected right below the caption. Captions have no
        // property of their own on the screen, so they are searched for by their text.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::newRow("organ's phone") << "Telefone do Órgão"
                                       << "lbFoneOrgao";
        QTest::newRow("organ's e-mail") << "E-mail do Órgão"
                                        << "lbEmailOrgao";
        QTest::newRow("press officer") << "Assessor(a) de Comunicação"
                                       << "lbAssessor";
        QTest::newRow("press office's phone") << "Telefone do Setor"
                                              << "lbFoneSetor";
        QTest::newRow("press office's e-mail") << "E-mail da Assessoria"
                                               << "lbEmailSetor";
        QTest::newRow("mobiles") << "Celular(es)"
                                 << "lbFoneAssessor1";
    }
    void aCardCaptionNamesTheFieldBelowIt()
    {
        QFETCH(QString, caption);
        QFETCH(QString, field);
        DesignedApp app(m_db->settings());
        // The Prefeitura is used because it has a value for every field, so no part of the card
        // has a reason to be missing.
        QQuickWindow *window = cardByTaps(app, QStringLiteral("Prefeitura de Aracaju"));
        QVERIFY(window);
        // The page's texts that read the caption.
        QList<QQuickItem *> found;
        // A list of items still to be visited, starting with the card's page. Staying inside this
        // page keeps equal texts on other pages out of the result.
        QList<QQuickItem *> items{findItem(window, "ti_3ContatosDetalhes")};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            // The item's children are added as it is taken off, so the loop reaches the whole tree
            // below the page and ends when nothing is left to visit.
            items.append(item->childItems());
            // The class is tested by its name through the meta-object, which needs no private Qt
            // Quick header. Items of other types that carry the same text, such as a control
            // around its label, are thus not counted twice.
            if (item->inherits("QQuickText") && textAsShown(item) == caption)
                found.append(item);
        }
        // Exactly one, since with two equal captions it would be open which field each one names,
        // and with none first() would have nothing to return.
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first()->isVisible());
        // The caption's lower edge in scene coordinates. A field counts as below when its top is
        // at this height or lower.
        const qreal bottom = found.first()->mapToScene({0, found.first()->height()}).y();
        // The field nearest below it, of all the card's fields.
        QString below;
        // Starts at the largest value, so the first field found below the caption is accepted
        // whatever its position.
        qreal nearest = std::numeric_limits<qreal>::max();
        for (const char *name :
             {"lbOrgao", "lbSite", "lbCargo", "lbChefe", "lbFoneOrgao", "lbEmailOrgao",
              "lbAssessor", "lbFoneSetor", "lbEmailSetor", "lbFoneAssessor1", "lbFoneAssessor2"}) {
            QQuickItem *item = findItem(window, QString::fromLatin1(name));
            QVERIFY(item->isVisible());
            const qreal top = item->mapToScene({0, 0}).y();
            // The comparison is strict, so of two fields at the same height the one listed first
            // is kept. Fields above the caption are skipped, however close they are.
            if (top >= bottom && top < nearest) {
                nearest = top;
                below = QString::fromLatin1(name);
            }
        }
        // If no field were below the caption, the name would still be empty and the comparison
        // would fail.
        QCOMPARE(below, field);
    }

    // Each link of the card tapped in the design: a phone asks about its own number and
    // callee and Yes dials its digits; an e-mail addresses a message to its own address.
    // Nothing else opens.
    void aCardLinkTappedActsOnItsOwnValue_data()
    {
        // "written" is what the user reads and "called" is what is dialled, and the two differ for
        // every phone: (79) 3219-0000 against 7932190000.
        QTest::addColumn<QString>("orgao");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("written");  // as the card shows it
        QTest::addColumn<QString>("question"); // empty for an e-mail
        QTest::addColumn<QStringList>("called");
        QTest::addColumn<QList<QUrl>>("opened");
        const QString prefeitura = QStringLiteral("Prefeitura de Aracaju");
        QTest::newRow("organ's phone") << prefeitura << "lbFoneOrgao"
                                       << "(79) 3219-0000"
                                       << "Deseja ligar para Prefeitura de Aracaju?"
                                       << QStringList{"7932190000"} << QList<QUrl>{};
        QTest::newRow("press office's phone")
            << prefeitura << "lbFoneSetor"
            << "(79) 3219-0003"
            << "Deseja ligar para Rita Exemplo?" << QStringList{"7932190003"} << QList<QUrl>{};
        QTest::newRow("first mobile")
            << prefeitura << "lbFoneAssessor1"
            << "(79) 99999-0001"
            << "Deseja ligar para Rita Exemplo?" << QStringList{"79999990001"} << QList<QUrl>{};
        QTest::newRow("second mobile")
            << prefeitura << "lbFoneAssessor2"
            << "(79) 99999-0002"
            << "Deseja ligar para Rita Exemplo?" << QStringList{"79999990002"} << QList<QUrl>{};
        QTest::newRow("first mobile of a press officer without a name")
            << "Ouvidoria-Geral do Município"
            << "lbFoneAssessor1"
            << "(79) 99999-0011"
            << "Deseja ligar para ?" << QStringList{"79999990011"} << QList<QUrl>{};
        // The e-mail rows have an empty question and no call, which tells the test to skip the
        // question's box. Their result is expected among the opened addresses instead.
        QTest::newRow("organ's e-mail")
            << prefeitura << "lbEmailOrgao"
            << "gabinete@prefeitura.exemplo"
            << "" << QStringList{}
            << QList<QUrl>{QUrl(QStringLiteral("mailto:gabinete@prefeitura.exemplo"))};
        QTest::newRow("press office's e-mail")
            << prefeitura << "lbEmailSetor"
            << "imprensa@prefeitura.exemplo"
            << "" << QStringList{}
            << QList<QUrl>{QUrl(QStringLiteral("mailto:imprensa@prefeitura.exemplo"))};
    }
    void aCardLinkTappedActsOnItsOwnValue()
    {
        QFETCH(QString, orgao);
        QFETCH(QString, label);
        QFETCH(QString, written);
        QFETCH(QString, question);
        QFETCH(QStringList, called);
        QFETCH(QList<QUrl>, opened);
        DesignedApp app(m_db->settings());
        QQuickWindow *window = cardByTaps(app, orgao);
        QVERIFY(window);
        // Read from "shownText", the text as the card writes it; "text" would give the bare
        // digits.
        QCOMPARE(findItem(window, label)->property("shownText").toString(), written);
        // Created after the card is open and before the tap, so it sees just what the tap opens.
        // Web and telephone addresses are recorded too, so that a link acting in the wrong way
        // appears in the comparison below.
        UrlRecorder desktop({QStringLiteral("mailto"), QStringLiteral("tel"),
                             QStringLiteral("http"), QStringLiteral("https")});
        clickItem(window, label);
        // The question's box, by its button.
        QQuickItem *box = findItem(window, "questionYes");
        if (!question.isEmpty()) {
            // The box appears some time after the click, hence the waiting check. Yes can be
            // clicked only once it is there.
            QTRY_VERIFY(box->isVisible());
            QCOMPARE(app.zavi.dialogs()->question(), question);
            // The dialogs object holding the question does not prove that the user can read it.
            // This looks for the text in the window itself and expects it once.
            QCOMPARE(textShown(window, question).items, 1);
            clickItem(window, "questionYes");
            QTRY_VERIFY(!box->isVisible());
        }
        // For a phone this repeats what was just waited for; for an e-mail it is the check that no
        // question was opened.
        QVERIFY(!box->isVisible());
        QCOMPARE(app.services.called, called);
        // Empty for the phones, whose calls go through the services and not through an opened
        // address.
        QCOMPARE(desktop.urls, opened);
        // The card's window must stay: neither a call nor an e-mail leads to another screen.
        QVERIFY(window->isVisible());
        QCOMPARE(app.zavi.dialogs()->shownMessages(), QStringList());
    }

    // The card shared by its icon in the design: the whole text, every line in place.
    void theCardSharedInTheDesignIsWhole_data() { theCardIsSharedInThirteenLines_data(); }
    // Uses the rows of the windowless sharing test, so the two ways to the same text cannot drift
    // apart.
    void theCardSharedInTheDesignIsWhole()
    {
        QFETCH(QString, orgao);
        QFETCH(QStringList, lines);
        DesignedApp app(m_db->settings());
        // A card shown before must leave nothing in the next one's text.
        QQuickWindow *window = cardByTaps(app, QStringLiteral("Prefeitura de Aracaju"));
        QVERIFY(window);
        // Goes back to the list by its button, so that the second card is opened over the state
        // the first one left.
        clickItem(window, "btVoltarDetalhes");
        QVERIFY(pageInPlace(window, "ti_2Contatos"));
        QVERIFY(organByTap(app, window, orgao));
        clickItem(window, "Image1");
        // The whole text is compared in one piece, and as a list of one entry, so sharing twice
        // would fail too.
        QCOMPARE(app.services.shared, QStringList{lines.join(u'\n')});
        QCOMPARE(app.services.shareTargets.at(0).control, QStringLiteral("Image1"));
    }

    // The whole road by taps and keys: the menu, "Contatos", a sphere, an organ found
    // by search, its card, a call declined then placed, the shared card, its site and
    // back, an empty card, and the back steps with their titles.
    void realDesign()
    {
        // Declared before the app, so it is destroyed after it and still answers while the web
        // page screen is being taken down.
        WebServer server;
        // Fills the table again with the Prefeitura's site on this server. This has to precede the
        // app, and it keeps the test from depending on an outside address.
        fill(*m_db, server.url(QStringLiteral("/prefeitura")).toString());
        DesignedApp app(m_db->settings());
        Zavi &zavi = app.zavi;
        TestServices &services = app.services;
        QQuickWindow *window = app.open<TfrmAdicionais>("Button3"); // "Adicionais"
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Adicionais"));
        QQuickItem *pages = findItem(window, "tcAdicionais");
        QQuickItem *title = findItem(window, "lbAdicionais");
        // The value the card holds. Together with shown() below it separates the stored text from
        // the one written for the reader, which differ for phones and for empty fields.
        const auto text = [window](const char *name) {
            return findItem(window, QString::fromLatin1(name))->property("text").toString();
        };
        const auto shown = [window](const char *name) {
            return findItem(window, QString::fromLatin1(name))->property("shownText").toString();
        };
        QCOMPARE(title->property("text").toString(), QStringLiteral("Adicionais"));
        QVERIFY(pageInPlace(window, "ti_0Adicionais"));

        clickItem(window, "btAdicionaisContatos");
        QVERIFY(pageInPlace(window, "ti_1Esferas"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Contatos"));
        QVERIFY(findItem(window, "btMunicipal")->isVisible());
        // The stored contacts have none of the state, so its button exists in the design but stays
        // hidden.
        QVERIFY(!findItem(window, "btEstadual")->isVisible());
        QVERIFY(findItem(window, "btFederal")->isVisible());

        clickItem(window, "btMunicipal");
        QVERIFY(pageInPlace(window, "ti_2Contatos"));
        // The six municipal organs, before the search narrows them down.
        QCOMPARE(findItem(window, "lboxContatos")->property("count").toInt(), 6);
        clickItem(window, "SearchBox1");
        typeText(window, QStringLiteral("prefeitura"));
        // The list follows the typing, so the count is waited for. A click made too early would
        // hit row 0 of the whole list, the Câmara Municipal.
        QTRY_COMPARE(findItem(window, "lboxContatos")->property("count").toInt(), 1);
        clickListItem(window, "lboxContatos", 0);
        QVERIFY(pageInPlace(window, "ti_3ContatosDetalhes"));
        // The page as the design's own control counts it, which shows that it follows the screen's
        // page number.
        QCOMPARE(pages->property("currentIndex").toInt(), 3);
        QCOMPARE(text("lbOrgao"), QStringLiteral("Prefeitura de Aracaju"));
        QCOMPARE(text("lbSite"), server.url(QStringLiteral("/prefeitura")).toString());
        QCOMPARE(text("lbCargo"), QStringLiteral("Prefeito(a)"));
        QCOMPARE(text("lbChefe"), QStringLiteral("Maria Exemplo"));
        QCOMPARE(text("lbEmailOrgao"), QStringLiteral("gabinete@prefeitura.exemplo"));
        QCOMPARE(text("lbAssessor"), QStringLiteral("Rita Exemplo"));
        QCOMPARE(text("lbEmailSetor"), QStringLiteral("imprensa@prefeitura.exemplo"));
        // The phones, as the card holds them and as it writes them.
        const std::tuple<const char *, const char *, const char *> phones[] = {
            {"lbFoneOrgao", "7932190000", "(79) 3219-0000"},
            {"lbFoneSetor", "7932190003", "(79) 3219-0003"},
            {"lbFoneAssessor1", "79999990001", "(79) 99999-0001"},
            {"lbFoneAssessor2", "79999990002", "(79) 99999-0002"}};
        for (const auto &[label, digits, written] : phones) {
            QCOMPARE(text(label), QString::fromLatin1(digits));
            QCOMPARE(shown(label), QString::fromLatin1(written));
        }
        QVERIFY(findItem(window, "btCelAss2")->isVisible());

        // A call: the question names the press officer; No, then Yes.
        clickItem(window, "lbFoneAssessor2");
        // The question's box, by its buttons.
        QQuickItem *question = findItem(window, "questionYes");
        // The button stands for the whole box here: it is visible exactly while the question is on
        // the screen.
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(zavi.dialogs()->question(), QStringLiteral("Deseja ligar para Rita Exemplo?"));
        // Its buttons read as written, not in capitals.
        for (const auto &[button, caption] :
             {std::pair{"questionYes", "Sim"}, {"questionNo", "Não"}}) {
            QQuickItem *item = findItem(window, QString::fromLatin1(button));
            QCOMPARE(item->property("text").toString(), QString::fromUtf8(caption));
            // Some control styles set button texts in capitals through the font and leave the text
            // property alone, so the font has to be checked besides the caption.
            QCOMPARE(item->property("font").value<QFont>().capitalization(), QFont::MixedCase);
        }
        clickItem(window, "questionNo");
        QTRY_VERIFY(!question->isVisible());
        // Checked before the next question, so that a call placed by No could not be mistaken for
        // the one confirmed below.
        QCOMPARE(services.called, QStringList());
        clickItem(window, "lbFoneOrgao");
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(zavi.dialogs()->question(),
                 QStringLiteral("Deseja ligar para Prefeitura de Aracaju?"));
        clickItem(window, "questionYes");
        QTRY_VERIFY(!question->isVisible());
        QCOMPARE(services.called, QStringList{"7932190000"});

        // A tap on an e-mail addresses a message to it in the desktop's mail program.
        {
            // Lives only inside this block, so the recording of mail addresses ends before the
            // sharing and the web page that follow.
            UrlRecorder mail({QStringLiteral("mailto")});
            clickItem(window, "lbEmailOrgao");
            clickItem(window, "lbEmailSetor");
            // In the order of the taps, the organ's address first, each one opened once.
            QCOMPARE(mail.urls,
                     QList<QUrl>({QUrl(QStringLiteral("mailto:gabinete@prefeitura.exemplo")),
                                  QUrl(QStringLiteral("mailto:imprensa@prefeitura.exemplo"))}));
        }

        clickItem(window, "Image1"); // share
        QCOMPARE(services.shared.size(), 1);
        // Only the beginning is compared, as the thirteen lines have their own tests. It matters
        // here that the site is the server's address, put in for %1.
        QVERIFY(services.shared.at(0).startsWith(
            QStringLiteral("Prefeitura de Aracaju\n%1\n\nPrefeito(a): Maria Exemplo\n")
                .arg(server.url(QStringLiteral("/prefeitura")).toString())));

        // The card, which offers its site, started the web engine meanwhile: the web page
        // screen is made, hidden, and has asked for nothing.
        QTRY_VERIFY_WITH_TIMEOUT(zavi.existing<TfrmBrowser>(), 30000);
        // Making the screen early saves the wait at the first tap on a site, but it must not come
        // into view or take the card's place.
        QVERIFY(!zavi.existing<TfrmBrowser>()->isVisible());
        // Starting the engine must not load the page: the site may be contacted only when the user
        // asks for it.
        QCOMPARE(server.requests(QStringLiteral("/prefeitura")), 0);

        // The site, under the organ's name, and back to the card.
        clickItem(window, "lbSite");
        TfrmBrowser *browser = zavi.existing<TfrmBrowser>();
        QVERIFY(browser);
        // Screens and windows are separate objects, so the window belonging to the browser screen
        // has to be asked for before its items can be clicked.
        QQuickWindow *page = zavi.window(browser);
        QVERIFY(QTest::qWaitForWindowExposed(page));
        // The windows change places in steps, so the hiding of the card is waited for separately.
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(findItem(page, "lbURL")->property("text").toString(),
                 QStringLiteral("Prefeitura de Aracaju"));
        // Exactly one request for the page, counted by the server. The long limit leaves time for
        // a slow start of the web engine.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests(QStringLiteral("/prefeitura")), 1, 30000);
        // The end of loading comes first, because cannotOpen() says something about the outcome
        // only when the attempt is over.
        QTRY_VERIFY_WITH_TIMEOUT(!browser->loading(), 30000);
        QVERIFY(!browser->cannotOpen());
        clickItem(page, "SpeedButton1"); // back
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(!page->isVisible());
        // Back on the card and not on the first page, with its texts and title unchanged.
        QVERIFY(pageInPlace(window, "ti_3ContatosDetalhes"));
        QCOMPARE(text("lbOrgao"), QStringLiteral("Prefeitura de Aracaju"));
        QCOMPARE(text("lbCargo"), QStringLiteral("Prefeito(a)"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Contatos"));

        // An empty card: its blanks say so, and an empty number is no link.
        clickItem(window, "btVoltarDetalhes");
        QVERIFY(pageInPlace(window, "ti_2Contatos"));
        clickItem(window, "SearchBox1");
        // Ten key presses for the ten letters of "prefeitura", the search still standing in the
        // box. With a letter left over, "empresa" would find nothing.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(window, Qt::Key_Backspace);
        typeText(window, QStringLiteral("empresa"));
        QTRY_COMPARE(findItem(window, "lboxContatos")->property("count").toInt(), 1);
        clickListItem(window, "lboxContatos", 0);
        QVERIFY(pageInPlace(window, "ti_3ContatosDetalhes"));
        // The value itself stays empty and only the written form says "não informado", so the
        // placeholder can end up neither in a call nor in the shared text.
        QCOMPARE(text("lbChefe"), QString());
        QCOMPARE(shown("lbChefe"), QStringLiteral("não informado"));
        QCOMPARE(shown("lbSite"), QStringLiteral("não informado"));
        QCOMPARE(text("lbFoneOrgao"), QString());
        QCOMPARE(shown("lbFoneOrgao"), QStringLiteral("não informado"));
        // The second mobile is this contact's one number, so its icon shows even on an otherwise
        // empty card.
        QVERIFY(findItem(window, "btCelAss2")->isVisible());
        clickItem(window, "lbFoneOrgao");
        clickItem(window, "lbSite");
        // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
        // question or a web page that should not open the time to appear before the checks.
        QTest::qWait(100);
        QVERIFY(!question->isVisible());
        QVERIFY(window->isVisible());
        // Still the one call placed earlier on this road; the tap on the empty number added
        // nothing.
        QCOMPARE(services.called, QStringList{"7932190000"});

        // Each back step returns one page; only the last one changes the title.
        struct Step
        {
            // button is the item to click, page the one that must be in place afterwards, and
            // title the heading expected there.
            const char *button, *page;
            QString title;
        };
        const Step steps[] = {{"btVoltarDetalhes", "ti_2Contatos", QStringLiteral("Contatos")},
                              {"btVoltarContatos", "ti_1Esferas", QStringLiteral("Contatos")},
                              {"btEsferasVoltar", "ti_0Adicionais", QStringLiteral("Adicionais")}};
        // The card's page. It is lowered before each comparison, so the three steps expect 2, 1
        // and 0.
        int index = 3;
        for (const Step &step : steps) {
            clickItem(window, QString::fromLatin1(step.button));
            --index;
            // Waited for, since the design reaches the new page after the click. The title is read
            // only then, as it belongs to the page arrived at.
            QTRY_COMPARE(pages->property("currentIndex").toInt(), index);
            QCOMPARE(title->property("text").toString(), step.title);
            QVERIFY(pageInPlace(window, step.page));
        }

        clickItem(window, "btMenu");
        // The menu is a window of its own: it has to appear and the contacts' window has to go, in
        // whichever order.
        QTRY_VERIFY(app.menu()->isVisible());
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(zavi.dialogs()->shownMessages(), QStringList());
    }

private:
    // Replaced by init() before each run of a test. The apps are local to the tests and get this
    // fixture's settings, so they are gone before the database they use.
    std::unique_ptr<LocalDbFixture> m_db;
};

// Written out instead of using one of Qt Test's main macros, because the web engine's arguments
// have to be prepared before the application object exists.
int main(int argc, char *argv[])
{
    // Must outlive the application: QGuiApplication keeps a reference to the argument count and
    // uses the argument list for its whole life. Being declared first, it is destroyed last.
    WebEngineArguments arguments(argc, argv);
    QGuiApplication app(arguments.argc, arguments.argv());
    // Created after the application and destroyed before it, so the fixture it still holds from
    // the last test is released while the application exists.
    TestAdicionais test;
    // Tells Qt Test where this source file is, as its own main macros do, so that test data can be
    // looked up relative to it. The tests are then run with the original command line, not the one
    // prepared for the web engine.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_adicionais.moc"
