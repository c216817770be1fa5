// The search over all the content: the index in the file, what a search finds and in
// which order, and the results opened through the real design.

#include "data/searchindex.h"
#include "data/tables.h"
#include "screens/adicionais/adicionais.h"
#include "screens/browser/browser.h"
#include "screens/busca/busca.h"
#include "screens/glossario/glossario.h"
#include "screens/login/login.h"
#include "screens/poderes/poderes.h"
#include "shell/dialogs.h"
#include "shell/tabcontrol.h"
#include "shell/zavi.h"
#include "tests/designedapp.h"
#include "tests/fixtures.h"
#include "tests/webfixtures.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QTest>
#include <algorithm>

namespace {

// Content of the test's own, in every table, and the index built from it as an update
// builds it.
void fill(const LocalDbFixture &db, const QString &link)
{
    // The fixture's file comes with the shipped content. Emptying the content tables first makes
    // the ids, the counts and the ranking below depend on the rows inserted here alone.
    for (const ContentTable &table : ContentTables::all())
        db.exec(QStringLiteral("DELETE FROM ") + table.table);
    // Words are shared between rows on purpose. Habeas corpus repeats its title words in the
    // definition and so ranks before Habeas data, and "prazo" is a title here but also stands in
    // the definition of A quo. Changing a wording can change the order that the tests expect.
    const QList<QStringList> terms = {
        {"Habeas data", "Ação que garante o acesso a informações pessoais."},
        {"Habeas corpus", "O habeas corpus protege a liberdade de locomoção."},
        {"A quo", "Expressão latina: o juiz de onde vem o processo; também o primeiro dia "
                  "de um prazo (dies a quo)."},
        {"Ação penal", "Processo por crime."},
        {"Prazo", "Tempo para praticar um ato no processo."},
        {"Lei 11.340/2006", "Lei conhecida como Lei Maria da Penha, contra a violência "
                            "doméstica."},
        {"Tribunal do júri", "Julga os crimes dolosos contra a vida."},
    };
    // Ids run from 1 to 7 in the order of the list. The texts are bound as parameters, so their
    // punctuation needs no quoting.
    for (int i = 0; i < terms.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO termos_tb VALUES (?, ?, ?)"),
                {i + 1, terms.at(i).at(0), terms.at(i).at(1)});
    // Items 11 and 14 carry a link and open in the browser; 12 and 13 have an empty link and are
    // the parents of the dictionary entries inserted next. The links point at the test's own web
    // server, so opening an item does not depend on an outside site.
    db.exec(QStringLiteral("INSERT INTO poderes_tb VALUES (11, 0, 0, ?, 'Presidência da "
                           "República', ''), (12, 0, 1, '', 'Atos do Poder Executivo', ''), "
                           "(13, 2, 1, '', 'Tipos de recurso', ''), (14, 2, 0, ?, 'Tribunal de "
                           "Justiça de Sergipe', '')"),
            {link, link});
    // The second column is the item an entry belongs to: 21 is under item 12, and 22 and 23 are
    // under item 13. Item 12 must keep exactly one entry, because the test that opens it expects a
    // list of one.
    db.exec(QStringLiteral(
        "INSERT INTO dicionarios_tb VALUES (21, 12, 'Decreto', 'Ato do chefe do Executivo "
        "que regulamenta uma lei.'), (22, 13, 'Apelação', 'Recurso ao tribunal contra a "
        "sentença de primeiro grau.'), (23, 13, 'Agravo de instrumento', 'Recurso contra "
        "decisão interlocutória, no prazo de quinze dias.')"));
    // The names of people stand in columns other than the organ's name, so queries such as "joao"
    // or "maria souza" show that those columns are searched too. Two of the three organs have
    // "Tribunal" in their names.
    db.exec(QStringLiteral(
        "INSERT INTO contatos_tb VALUES (31, 'Departamento Estadual de Trânsito de Sergipe "
        "(Detran/SE)', 'João Silva', 'Maria Souza', '', '', '', '', '', '', '', 0, 1), (32, "
        "'Supremo Tribunal Federal', 'Ana Lima', '', '', '', '', '', '', '', '', 1, 2), (33, "
        "'Tribunal de Justiça do Estado de Sergipe', '', '', '', '', '', '', '', '', '', 1, "
        "1)"));
    // The rebuild comes after all the inserts, since an index built earlier would still describe
    // the old rows. One transaction covers the indexes of all the tables, so they are committed
    // together.
    withLocalFile(db.path(), [](QSqlDatabase &file) {
        file.transaction();
        for (const ContentTable &table : ContentTables::all())
            SearchIndex::rebuild(file, table);
        file.commit();
    });
}

// The titles found of one kind, in order.
QStringList titles(const QList<SearchIndex::Hit> &hits, SearchIndex::Kind kind)
{
    // The order of the hits is kept, so the first title is the best ranked of its kind. With no
    // hit of that kind the list is empty, and value(0) on it gives an empty string, which equals
    // the "" in the data rows.
    QStringList out;
    for (const SearchIndex::Hit &hit : hits) {
        if (hit.kind == kind)
            out.append(hit.title);
    }
    return out;
}

} // namespace

// Tests at two levels over a small database that is made anew for each test. Some build Zavi alone
// and call the screens' methods directly, reading the result at once; others run the real design
// in windows through DesignedApp, send mouse and key input, and have to wait for windows, focus
// and list updates. Tests of the shipped content make a second fixture and leave the prepared one
// aside.
class TestBusca : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so a test may
    // drop tables or leave a search behind without touching the next one.
    void init()
    {
        m_db = std::make_unique<LocalDbFixture>();
        fill(*m_db, m_web.url(QStringLiteral("/presidencia")).toString());
        m_db->registerUser(1, QStringLiteral("Ana"));
    }

    // The first result of each kind ("" for none), and the context line of the first
    // result shown (a part of it; "" for none).
    void queriesFindTheBestOfEachKindFirst_data()
    {
        // The four kinds have a column each, and an empty one is a real expectation: the query
        // must find nothing of that kind. The context column differs, as an empty one is not
        // compared.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("context");
        QTest::newRow("accents left out") << "acao penal"
                                          << "Ação penal"
                                          << ""
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("capitals and blanks") << "  HABEAS   DATA "
                                             << "Habeas data"
                                             << ""
                                             << ""
                                             << ""
                                             << "";
        // Both habeas terms match the prefix, and the corpus one comes first because its
        // definition holds the word as well. The context marks the whole word found, not just the
        // four letters typed.
        QTest::newRow("the last word as a prefix") << "habe"
                                                   << "Habeas corpus"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "O <b>habeas</b> corpus protege";
        // No result is expected although two titles begin with h.
        QTest::newRow("a single letter waits for the next") << "h"
                                                            << ""
                                                            << ""
                                                            << ""
                                                            << ""
                                                            << "";
        // No word in the row of Habeas data begins with l, so the row is still found only if the
        // lone last letter is left out of the query.
        QTest::newRow("a last single letter waits for the next") << "habeas data l"
                                                                 << "Habeas data"
                                                                 << ""
                                                                 << ""
                                                                 << ""
                                                                 << "";
        // Apelação has "tribunal" in its definition but no title word that begins with tr, so no
        // dictionary entry is expected. With the full word "tribunal", further down, the same
        // entry is found.
        QTest::newRow("a lone two-letter word, in the titles") << "tr"
                                                               << "Tribunal do júri"
                                                               << "Tribunal de Justiça de Sergipe"
                                                               << ""
                                                               << "Supremo Tribunal Federal"
                                                               << "";
        QTest::newRow("accented prefix") << "presidên"
                                         << ""
                                         << "Presidência da República"
                                         << ""
                                         << ""
                                         << "";
        // Agravo de instrumento has "recurso" but not "sentença", so Apelação is the one entry
        // with both words. The context marks both and keeps the accents of the content, though the
        // query was typed without them.
        QTest::newRow("several words, all in one definition")
            << "recurso sentenca"
            << ""
            << ""
            << "Apelação"
            << ""
            << "<b>Recurso</b> ao tribunal contra a <b>sentença</b>";
        // Both words occur in the content, but no row holds the two together. A search that
        // accepted either word would return several rows here.
        QTest::newRow("several words, not all in one row") << "habeas prazo"
                                                           << ""
                                                           << ""
                                                           << ""
                                                           << ""
                                                           << "";
        QTest::newRow("a word only in a definition") << "dies"
                                                     << "A quo"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "(<b>dies</b> a quo)";
        // Three rows hold the word: the term Prazo in its title, A quo and Agravo de instrumento
        // in their definitions. Among the terms the title match has to come before A quo.
        QTest::newRow("a title above a definition") << "prazo"
                                                    << "Prazo"
                                                    << ""
                                                    << "Agravo de instrumento"
                                                    << ""
                                                    << "";
        QTest::newRow("a popular name of a law") << "maria da penha"
                                                 << "Lei 11.340/2006"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "<b>Maria</b>";
        // The short name stands between a parenthesis and a slash, so it is found only if
        // punctuation separates words in the index.
        QTest::newRow("a popular name of an organ") << "detran"
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "Departamento Estadual de Trânsito de "
                                                       "Sergipe (Detran/SE)"
                                                    << "";
        // "Maria" is also in the definition of Lei 11.340/2006, but without "Souza" that term
        // drops out. The contact is then the first hit of all, and its context line is the one
        // compared.
        QTest::newRow("a press officer's name") << "maria souza"
                                                << ""
                                                << ""
                                                << ""
                                                << "Departamento Estadual de Trânsito de "
                                                   "Sergipe (Detran/SE)"
                                                << "<b>Souza</b>";
        QTest::newRow("every kind") << "tribunal"
                                    << "Tribunal do júri"
                                    << "Tribunal de Justiça de Sergipe"
                                    << "Apelação"
                                    << "Supremo Tribunal Federal"
                                    << "";
        QTest::newRow("no match") << "xyzzy"
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "";
        // Taken as an operator, OR would let both habeas terms through. As typed text it is one
        // more word to be found, and neither of those rows has it.
        QTest::newRow("the search's own syntax is typed text") << "habeas\" OR \"x*"
                                                               << ""
                                                               << ""
                                                               << ""
                                                               << ""
                                                               << "";
    }
    void queriesFindTheBestOfEachKindFirst()
    {
        QFETCH(QString, query);
        QFETCH(QString, term);
        QFETCH(QString, item);
        QFETCH(QString, entry);
        QFETCH(QString, contact);
        QFETCH(QString, context);
        // Declared before zavi, which is given its address, so that it is destroyed after it.
        TestServices services;
        Zavi zavi(m_db->settings(), &services);
        zavi.start(zavi.screen<TfrmLogin>());
        auto *busca = zavi.screen<TfrmBusca>();
        // The results are read without any wait below, so the search must be complete when this
        // call returns.
        busca->setSearchText(query);
        QCOMPARE(zavi.dialogs()->shownMessages(), QStringList());
        const QList<SearchIndex::Hit> &hits = busca->lboxResultados()->hits();
        using Kind = SearchIndex::Kind;
        QCOMPARE(titles(hits, Kind::Glossario).value(0), term);
        QCOMPARE(titles(hits, Kind::Poderes).value(0), item);
        QCOMPARE(titles(hits, Kind::Dicionarios).value(0), entry);
        QCOMPARE(titles(hits, Kind::Contatos).value(0), contact);
        // The context belongs to the first hit over all kinds, not to the first of a given kind.
        // On a failure the message shows the actual context line.
        if (!context.isEmpty())
            QVERIFY2(hits.value(0).context.contains(context), qPrintable(hits.value(0).context));
        // Having no results is told apart from having nothing to search for. "xyzzy" gives an
        // expression and no hit, so noMatch must be true; a text that gives no expression must
        // leave it false, even though its list is empty too.
        QCOMPARE(busca->lboxResultados()->noMatch(),
                 hits.isEmpty() && !SearchIndex::matchExpression(query).isEmpty());
    }

    // Results come kind after kind under their headers; a text with no word searches
    // nothing and says nothing.
    void resultsAreGroupedByKind()
    {
        TestServices services;
        Zavi zavi(m_db->settings(), &services);
        zavi.start(zavi.screen<TfrmLogin>());
        auto *busca = zavi.screen<TfrmBusca>();
        busca->setSearchText(QStringLiteral("tribunal"));
        BuscaResultados *list = busca->lboxResultados();
        // Rows of the same kind repeat its header text, so the two contacts give "Contatos" twice.
        // Removing duplicates keeps the first of each and leaves the order in which the kinds
        // appear.
        QStringList groups = listTexts(list, "grupo");
        groups.removeDuplicates();
        QCOMPARE(groups, (QStringList{"Glossário", "Poderes", "Dicionários", "Contatos"}));
        // One term, one item, one dictionary entry (Apelação, through its definition) and two
        // contacts make five.
        QCOMPARE(listTexts(list, "titulo").size(), 5);

        // This follows a search with five results, so a row count of 0 also shows that a text
        // without words clears the old results instead of keeping them.
        busca->setSearchText(QStringLiteral(" -*- "));
        QCOMPARE(list->rowCount(), 0);
        QVERIFY(!list->noMatch());
        busca->setSearchText(QStringLiteral("xyzzy"));
        QVERIFY(list->noMatch());
    }

    // A file of an earlier version, without the index, gets it when the app opens it;
    // the stock sqlite3 tool checks the file and searches it too.
    void fileWithoutTheIndexGetsItAtStart()
    {
        // Each content table has an index table of its own, whose name indexOf gives. Dropping
        // them before Zavi is made leaves the content in place with nothing to search it by.
        for (const ContentTable &table : ContentTables::all())
            m_db->exec(QStringLiteral("DROP TABLE ") + SearchIndex::indexOf(table.table));
        TestServices services;
        Zavi zavi(m_db->settings(), &services);
        zavi.start(zavi.screen<TfrmLogin>());
        auto *busca = zavi.screen<TfrmBusca>();
        // The index tables were dropped above, so results here mean that they were created and
        // filled again during the start.
        busca->setSearchText(QStringLiteral("habeas"));
        QCOMPARE(titles(busca->lboxResultados()->hits(), SearchIndex::Kind::Glossario),
                 (QStringList{"Habeas corpus", "Habeas data"}));
        QString problems;
        withLocalFile(m_db->path(), [&](QSqlDatabase &db) { problems = SearchIndex::check(db); });
        QCOMPARE(problems, QString());
        QCOMPARE(stockIntegrityCheck(m_db->path()), QStringLiteral("ok"));
        // The query is typed without the accent and finds "Trânsito". The stock tool knows nothing
        // of the app's code, so the removal of accents has to be part of the index table itself
        // and not of a tokenizer that the app registers.
        QCOMPARE(stockSqlite(m_db->path(),
                             QStringLiteral("SELECT orgao FROM contatos_busca WHERE "
                                            "contatos_busca MATCH 'transito' ORDER BY rank")),
                 QStringLiteral("Departamento Estadual de Trânsito de Sergipe (Detran/SE)"));
    }

    // The shipped file holds the index of its content.
    void shippedFileHoldsTheIndex()
    {
        // A new fixture without fill(), so the content and the index are as shipped.
        LocalDbFixture shipped;
        QString problems;
        // Starts at 0 so that the last check fails if the search finds nothing or does not run.
        qint64 indexed = 0;
        withLocalFile(shipped.path(), [&](QSqlDatabase &db) {
            problems = SearchIndex::check(db);
            indexed = SearchIndex::search(db, QStringLiteral("habeas"), 50).size();
        });
        QCOMPARE(problems, QString());
        QVERIFY(indexed > 0);
    }

    // Through the real design: the menu's field opens the search with what is typed, a
    // result of each kind opens where it lives, and its back button returns to the
    // results with the search as it was.
    void realDesignOpensEachKindAndComesBack_data()
    {
        // The title names the row to click and is also the text expected in the label of the
        // screen that opens. ListView1 is the exception: it is a list, and its count is compared
        // instead.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("back");
        QTest::newRow("glossary term") << "dies"
                                       << "A quo"
                                       << "frmGlossario"
                                       << "lbTermo"
                                       << "SpeedButton1";
        QTest::newRow("dictionary entry") << "sentenca"
                                          << "Apelação"
                                          << "frmPoderes"
                                          << "lbMateria"
                                          << "SpeedButton15";
        // This item has no link, so it opens as the list of its entries. The entry Decreto has
        // "Ato" and "Executivo" but not "atos", so it does not match the query itself.
        QTest::newRow("dictionary item") << "atos executivo"
                                         << "Atos do Poder Executivo"
                                         << "frmPoderes"
                                         << "ListView1"
                                         << "SpeedButton14";
        // The label named lbURL is expected to show the item's title, not its address.
        QTest::newRow("link item") << "presidencia"
                                   << "Presidência da República"
                                   << "frmBrowser"
                                   << "lbURL"
                                   << "SpeedButton1";
        QTest::newRow("contact") << "joao"
                                 << "Departamento Estadual de Trânsito de Sergipe (Detran/SE)"
                                 << "frmAdicionais"
                                 << "lbOrgao"
                                 << "btVoltarDetalhes";
    }
    void realDesignOpensEachKindAndComesBack()
    {
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, screen);
        QFETCH(QString, label);
        QFETCH(QString, back);
        DesignedApp app(m_db->settings());
        QQuickWindow *menu = app.shownMenu();
        QVERIFY(menu);
        QQuickItem *menuField = findItem(menu, "edBuscar");
        QCOMPARE(menuField->property("placeholderText").toString(),
                 QStringLiteral("Buscar no Zavi"));
        // A click is enough to open the search; nothing has been typed on the menu yet. The query
        // is typed in the search's own window further down.
        clickItem(menu, "edBuscar");
        QQuickWindow *window = app.zavi.window(app.zavi.screen<TfrmBusca>());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(!menu->isVisible());
        QQuickItem *field = findItem(window, "edBuscar");
        // Keys go to whatever has the focus, so typing must wait until the search's field has it.
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(window, query);
        QQuickItem *list = findItem(window, "lboxResultados");
        QTRY_VERIFY(list->property("count").toInt() > 0);
        // Kept so that the list can be compared with itself after the way back.
        const int shown = list->property("count").toInt();
        // The row is looked up by its title, so a data row may use a query whose wanted result is
        // not the first one.
        const int row = listRow(app.zavi.screen<TfrmBusca>()->lboxResultados(), "titulo", title);

        clickListItem(window, "lboxResultados", row);
        TForm *place = app.zavi.screenNamed(screen);
        QVERIFY(place);
        QQuickWindow *placeWindow = app.zavi.window(place);
        QVERIFY(QTest::qWaitForWindowExposed(placeWindow));
        QTRY_VERIFY(!window->isVisible());
        QQuickItem *shownItem = findItem(placeWindow, label);
        // Entry 21 is the one row under item 12, so the count settles at 1. The comparison is
        // retried because the screen fills after its window is exposed.
        if (label == QLatin1String("ListView1"))
            QTRY_COMPARE(shownItem->property("count").toInt(), 1); // the item's one entry
        else
            QTRY_COMPARE(shownItem->property("text").toString(), title);
        QVERIFY(shownItem->isVisible());

        clickItem(placeWindow, back);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(!placeWindow->isVisible());
        // The field and the number of results must be as they were before the result was opened,
        // with nothing typed again.
        QCOMPARE(field->property("text").toString(), query);
        QTRY_COMPARE(list->property("count").toInt(), shown);
        QCOMPARE(app.zavi.dialogs()->shownMessages(), QStringList());
    }

    // From the keyboard: the field's name, the arrows choose a result and Enter opens it.
    void keyboardChoosesAndOpensAResult()
    {
        DesignedApp app(m_db->settings());
        QQuickWindow *menu = app.shownMenu();
        QVERIFY(menu);
        // The name is read through the accessibility interface, as a screen reader would get it.
        // It is "Buscar", distinct from the placeholder "Buscar no Zavi".
        QAccessibleInterface *named =
            QAccessible::queryAccessibleInterface(findItem(menu, "edBuscar"));
        QVERIFY(named);
        QCOMPARE(named->text(QAccessible::Name), QStringLiteral("Buscar"));
        findItem(menu, "edBuscar")->forceActiveFocus();
        // The first letter is typed on the menu and opens the search. The remaining letters are
        // sent to the other window, and only once its field has the focus, so that together they
        // make "habeas".
        typeText(menu, QStringLiteral("h"));
        QQuickWindow *window = app.zavi.window(app.zavi.screen<TfrmBusca>());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(findItem(window, "edBuscar")->hasActiveFocus());
        typeText(window, QStringLiteral("abeas"));
        QTRY_COMPARE(findItem(window, "lboxResultados")->property("count").toInt(), 2);
        // Down twice reaches the second result whichever was current.
        QTest::keyClick(window, Qt::Key_Down);
        // This works because there are exactly two results. With no current row the keys go to row
        // 0 and then row 1; from row 0 the first key reaches row 1 and the second has no further
        // row to go to.
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        auto *glossario = app.zavi.screen<TfrmGlossario>();
        QTRY_VERIFY(glossario->isVisible());
        // Row 1 of the results is the one opened, so the glossary must show the title of the
        // second hit.
        QCOMPARE(glossario->lbTermo(),
                 app.zavi.screen<TfrmBusca>()->lboxResultados()->hits().at(1).title);
    }

    // The list shows the results of each query as it is typed, under the right headers:
    // its rows take the new results in place, and fewer or more of them.
    void listShowsEachQuerysResults()
    {
        // The shipped content, whose commonest words match more results than a screen
        // holds.
        LocalDbFixture shipped;
        shipped.registerUser(1, QStringLiteral("Ana"));
        DesignedApp app(shipped.settings());
        QQuickWindow *menu = app.shownMenu();
        QVERIFY(menu);
        findItem(menu, "edBuscar")->forceActiveFocus();
        QTest::keyClick(menu, Qt::Key_T);
        QQuickWindow *window = app.zavi.window(app.zavi.screen<TfrmBusca>());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(findItem(window, "edBuscar")->hasActiveFocus());
        QQuickItem *list = findItem(window, "lboxResultados");
        QVERIFY(list);
        const BuscaResultados *model = app.zavi.screen<TfrmBusca>()->lboxResultados();
        // What the list shows of its first rows: each row's title, and the header above
        // it where one is.
        const auto shown = [&] {
            // The result is a flat list with headers in brackets, such as "[Glossário]" followed
            // by the titles below it, in the same form that expected() builds from the model.
            QStringList rows;
            const auto *content = list->property("contentItem").value<QQuickItem *>();
            // Six rows at most are compared, because a list view creates items just for the rows
            // in or near its visible part.
            for (int i = 0; i < std::min(6, model->rowCount()); ++i) {
                QQuickItem *row = nullptr;
                QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                          Q_ARG(int, i));
                // A row without an item yields this one text, which cannot equal the expected
                // list. The retrying comparison goes on, and if time runs out its message names
                // the row.
                if (!row)
                    return QStringList{QStringLiteral("row %1 not shown").arg(i)};
                // Headers and rows are both children of the content item, so their y values can be
                // compared. A header belongs to a row when its bottom edge meets the row's top.
                // The 1 added to both sides is needed because qFuzzyCompare is relative: a top of
                // 0 against a bottom of 0.0000000000001 would count as different, while both plus
                // 1 count as equal.
                for (QQuickItem *header : content->childItems()) {
                    if (header->isVisible() && header->property("section").isValid() &&
                        qFuzzyCompare(header->y() + header->height() + 1, row->y() + 1))
                        rows.append(u'[' + header->property("section").toString() + u']');
                }
                // The title is taken to be the first visible item with a textFormat property,
                // which text items have. A row without one adds an empty string, so the comparison
                // fails instead of passing over the row.
                const auto texts = row->findChildren<QQuickItem *>();
                const auto title = std::find_if(texts.begin(), texts.end(), [](QQuickItem *t) {
                    return t->property("textFormat").isValid() && t->isVisible();
                });
                rows.append(title == texts.end() ? QString()
                                                 : (*title)->property("text").toString());
            }
            return rows;
        };
        // Role UserRole + 3 holds the group and UserRole + 1 the title. A header is expected above
        // row 0 and wherever the group differs from the row before: the groups Glossário,
        // Glossário, Poderes give headers above the first and third rows. Testing i == 0 first
        // keeps index(i - 1) from being asked for row -1.
        const auto expected = [&] {
            QStringList rows;
            for (int i = 0; i < std::min(6, model->rowCount()); ++i) {
                const QModelIndex index = model->index(i);
                if (i == 0 || model->data(index, Qt::UserRole + 3) !=
                                  model->data(model->index(i - 1), Qt::UserRole + 3))
                    rows.append(u'[' + model->data(index, Qt::UserRole + 3).toString() + u']');
                rows.append(model->data(index, Qt::UserRole + 1).toString());
            }
            return rows;
        };
        // Many results, fewer as the words grow, none, then others of other kinds.
        for (const QString &text : QStringList{"tribunal", "tribunal de justica", "xyz", "habeas",
                                               "secretaria", "tribunal"}) {
            // Select all and Backspace empty the field, and the new text is typed key by key. The
            // list therefore also passes through the results of the partial words before it is
            // compared.
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_Backspace);
            typeText(window, text);
            QCOMPARE(findItem(window, "edBuscar")->property("text").toString(), text);
            // The view follows the model with a delay, so the count is waited for first and then
            // the items themselves, which are laid out later still.
            QTRY_COMPARE(list->property("count").toInt(), model->rowCount());
            QTRY_COMPARE(shown(), expected());
        }
        // Scrolled down in the results, the next key's show from the top.
        const auto firstRowShown = [&] {
            // True when row 0 has an item whose top lies in the visible part. With contentY at -30
            // and a height of 400, a row at y 0 passes; with contentY at 900 it does not, and a
            // row scrolled so far away that its item is gone gives null and false.
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                      Q_ARG(int, 0));
            const qreal top = list->property("contentY").toReal();
            return row && row->isVisible() && row->y() >= top && row->y() < top + list->height();
        };
        // With the old text selected, the first typed letter replaces it, so no Backspace is
        // needed.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        typeText(window, QStringLiteral("de"));
        QTRY_COMPARE(list->property("count").toInt(), model->rowCount());
        // Row 15 can be brought to the top only if enough rows follow it; with a short list the
        // first row might stay in view and the test would show nothing.
        QVERIFY(model->rowCount() > 20);
        QTRY_VERIFY(firstRowShown());
        // The second argument, 0, is ListView.Beginning, which puts row 15 at the top of the view.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 15), Q_ARG(int, 0));
        QTRY_VERIFY(!firstRowShown());
        // The letter joins the "de" already in the field and makes "dec", a new query while the
        // list is still scrolled down.
        typeText(window, QStringLiteral("c"));
        QCOMPARE(findItem(window, "edBuscar")->property("text").toString(), QStringLiteral("dec"));
        QTRY_COMPARE(list->property("count").toInt(), model->rowCount());
        QTRY_VERIFY(firstRowShown());
        QTRY_COMPARE(shown(), expected());
    }

    // Typing on the menu goes on in the search; the menu's field is empty again when the
    // user comes back to it, and the search still holds what was typed.
    void typingOnTheMenuOpensTheSearch()
    {
        DesignedApp app(m_db->settings());
        QQuickWindow *menu = app.shownMenu();
        QVERIFY(menu);
        findItem(menu, "edBuscar")->forceActiveFocus();
        QTest::keyClick(menu, Qt::Key_H);
        QQuickWindow *window = app.zavi.window(app.zavi.screen<TfrmBusca>());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(findItem(window, "edBuscar")->hasActiveFocus());
        typeText(window, QStringLiteral("abeas"));
        QQuickItem *list = findItem(window, "lboxResultados");
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QCOMPARE(findItem(window, "edBuscar")->property("text").toString(),
                 QStringLiteral("habeas"));

        // A further word that no row has empties the list, since all the words must be in one row.
        typeText(window, QStringLiteral(" xyz"));
        QTRY_COMPARE(list->property("count").toInt(), 0);
        // The message is found by its text among the direct children of tiBusca. If none has that
        // text the pointer stays null, and the first check ends the test before it is used.
        const QQuickItem *none = nullptr;
        for (QQuickItem *item : findItem(window, "tiBusca")->childItems()) {
            if (item->property("text").toString() == QLatin1String("Nenhum resultado."))
                none = item;
        }
        QVERIFY(none);
        QVERIFY(none->isVisible());

        clickItem(window, "btMenu");
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Leaving the search resets the menu's field alone; the search keeps its own text, which
        // the next line compares.
        QCOMPARE(findItem(menu, "edBuscar")->property("text").toString(), QString());
        QCOMPARE(app.zavi.screen<TfrmBusca>()->searchText(), QStringLiteral("habeas xyz"));
    }

    // A fast typist's next keys reach the menu's window before the search's window has the
    // keyboard: they are added to what the first key began, in the order typed.
    void keysTypedDuringTheMoveGoOn()
    {
        DesignedApp app(m_db->settings());
        QQuickWindow *menu = app.shownMenu();
        QVERIFY(menu);
        findItem(menu, "edBuscar")->forceActiveFocus();
        // Already on their way: delivered in order, before the window system's own events
        // that the first key causes (the menu's window hidden, the search's activated).
        for (const QChar c : QStringLiteral("hab")) {
            // Qt's key codes for the letters equal their capitals in Unicode, so 'h' gives 'H',
            // which is Qt::Key_H. The event's text stays in lower case, and that is what the field
            // takes in.
            const int key = c.toUpper().unicode();
            // All six events are queued for the menu's window before any of them is handled. They
            // are allocated with new because postEvent takes ownership and deletes them after
            // delivery.
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(menu,
                                            new QKeyEvent(type, key, Qt::NoModifier, QString(c)));
        }
        QQuickWindow *window = app.zavi.window(app.zavi.screen<TfrmBusca>());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(findItem(window, "edBuscar")->hasActiveFocus());
        typeText(window, QStringLiteral("eas"));
        // "hab" came through the menu's window and "eas" through the search's. A key lost, doubled
        // or out of order at the change of windows would show in this text.
        QCOMPARE(findItem(window, "edBuscar")->property("text").toString(),
                 QStringLiteral("habeas"));
        QTRY_COMPARE(findItem(window, "lboxResultados")->property("count").toInt(), 2);
        // The keys must have been passed on, with none left in the menu's field.
        QCOMPARE(findItem(menu, "edBuscar")->property("text").toString(), QString());
    }

    // Opened from the menu again, a screen that a result opened goes back as usual.
    void screensOpenedFromTheMenuGoBackAsUsual()
    {
        TestServices services;
        Zavi zavi(m_db->settings(), &services);
        zavi.start(zavi.screen<TfrmLogin>());
        auto *busca = zavi.screen<TfrmBusca>();
        // Both words together match one term, so index 0 in the next call is Habeas data.
        busca->setSearchText(QStringLiteral("habeas data"));
        busca->lboxResultadosItemClick(0);
        auto *glossario = zavi.screen<TfrmGlossario>();
        QVERIFY(glossario->isVisible());
        QCOMPARE(glossario->lbTermo(), QStringLiteral("Habeas data"));
        // Going to the menu must end the link back to the search that opening the result set up.
        // The next line opens the glossary again from the menu.
        glossario->btMenuClick();
        zavi.screen<TfrmLogin>()->Button1Click();
        glossario->lboxGlossarioItemClick(0);
        // This is the same back button that returns to the search when a result opened the term.
        // Here the glossary must stay visible and go to its own page 0, with the search still
        // hidden.
        glossario->SpeedButton1Click();
        QVERIFY(glossario->isVisible());
        QVERIFY(!busca->isVisible());
        QCOMPARE(glossario->tcGlossario()->page(), 0);
    }

private:
    // One server serves all the tests, and init() takes the link for the content from it.
    WebServer m_web;
    std::unique_ptr<LocalDbFixture> m_db;
};

int main(int argc, char *argv[])
{
    // QGuiApplication keeps a reference to argc and uses argv as long as it lives, so this object
    // is declared first and outlives it. The test runner at the end is given the original
    // arguments instead of these.
    WebEngineArguments arguments(argc, argv);
    QGuiApplication app(arguments.argc, arguments.argv());
    // Made after the application object and destroyed before it, so the web server inside it lives
    // wholly within the application's lifetime.
    TestBusca test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_busca.moc"
