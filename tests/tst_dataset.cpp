// The dataset layer and the local side of the data module, on a real SQLite file.

#include "data/connection.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/modulo.h"
#include "tests/fixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// Runs a data module and its datasets against a SQLite file that is rebuilt for each test, so no
// case sees rows left by another. The fixture writes and reads that file directly, while the
// module and its datasets are the code under test, which lets a case compare what a dataset
// reports with what the table holds. Most cases take a dataset from the module, open it, move its
// cursor and check the values of the current record. Five glossary terms with ids 1 to 5 are the
// shared data, and many expected ids, counts and positions derive from them.
class TestDataset : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The fixture must come first: the deletes and inserts below go through it, and the module
        // is built from its settings.
        m_db = std::make_unique<LocalDbFixture>();
        m_db->exec(QStringLiteral("DELETE FROM termos_tb"));
        m_db->exec(QStringLiteral("DELETE FROM contatos_tb"));
        // Ids follow this list's order, so "Agravo" is both 2 and 4 and "Ação" is 3. The duplicate
        // and the unsorted order are what the ordering and search cases depend on.
        const QStringList terms = {"Habeas corpus", "Agravo", "Ação", "Agravo", "Zona"};
        for (int i = 0; i < terms.size(); ++i)
            m_db->exec(QStringLiteral("INSERT INTO termos_tb VALUES (?, ?, ?)"),
                       {i + 1, terms.at(i), QStringLiteral("definição %1").arg(i + 1)});
        m_dm = std::make_unique<TDModulo>(m_db->settings());
    }
    void cleanup()
    {
        // The module goes before the fixture whose database it uses.
        m_dm.reset();
        m_db.reset();
    }

    void closedQueryReadsAsEmpty()
    {
        Dataset *q = m_dm->uqryLocalGlossario();
        QVERIFY(!q->active());
        QCOMPARE(q->recordCount(), 0);
        QCOMPARE(q->recNo(), 0);
        QVERIFY(q->eof());
        QCOMPARE(q->asInteger(QStringLiteral("Id")), 0);
        QCOMPARE(q->asString(QStringLiteral("termo")), QString());
        // Reading a closed query returns defaults and does not open the connection as a side
        // effect.
        QVERIFY(!m_dm->uniConnLocal()->isConnected());
    }

    void walksRowsInQueryOrder()
    {
        Dataset *q = m_dm->uqryLocalGlossario();
        q->open(); // connects first
        QVERIFY(m_dm->uniConnLocal()->isConnected());
        QCOMPARE(q->recordCount(), 5);
        // A plain byte comparison would put "Ação" after both "Agravo" rows, because "ç" encodes
        // above "g"; the expected list has it first.
        QStringList seen;
        QList<int> numbers;
        for (q->first(); !q->eof(); q->next()) {
            seen.append(q->asString(QStringLiteral("termo")));
            numbers.append(q->recNo());
        }
        // Portuguese order: accents and case do not count.
        QCOMPARE(seen, QStringList({"Ação", "Agravo", "Agravo", "Habeas corpus", "Zona"}));
        QCOMPARE(numbers, QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(q->recNo(), 5); // past the end the last record stays current
    }

    void openingAnOpenQueryChangesNothing()
    {
        Dataset *q = m_dm->uqryLocalGlossario();
        q->open();
        q->next();
        // The new row goes in behind the open dataset's back. The second open keeps the 5 rows and
        // record 2; only close followed by open reads the table again, giving 6 rows and returning
        // to record 1.
        m_db->exec(QStringLiteral("INSERT INTO termos_tb VALUES (9, 'Novo', '')"));
        q->open();
        QCOMPARE(q->recordCount(), 5);
        QCOMPARE(q->recNo(), 2);
        q->close();
        q->open();
        QCOMPARE(q->recordCount(), 6);
        QCOMPARE(q->recNo(), 1);
    }

    void locateFindsTheFirstExactMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("id");
        QTest::newRow("duplicate takes the first") << "Agravo" << true << 2;
        QTest::newRow("accented") << "Ação" << true << 3;
        // A failed search leaves the cursor where it was, so the expected id is 5, that of the
        // starting row.
        QTest::newRow("case matters") << "agravo" << false << 5;
        QTest::newRow("no partial match") << "Habeas" << false << 5;
    }
    void locateFindsTheFirstExactMatch()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(int, id);
        Dataset *q = m_dm->uqryLocalGlossario();
        q->open();
        // Rows count from 0, so this is the fifth record. Starting at the end shows that the
        // search covers earlier rows instead of going forward from the cursor.
        q->setCurrentRow(4); // "Zona", id 5
        QCOMPARE(q->locate(QStringLiteral("termo"), text), found);
        QCOMPARE(q->asInteger(QStringLiteral("Id")), id);
    }

    void parameterIsSetByPosition()
    {
        // Integers written as text land as integers and match an integer parameter.
        m_db->exec(
            QStringLiteral("INSERT INTO contatos_tb (Id, orgao, esfera, cargo) VALUES "
                           "(1, 'TJSE', '2', '1'), (2, 'ALESE', 1, NULL), (3, 'STF', 2, 1)"));
        Dataset *q = m_dm->uqryLocalContatos();
        q->setParam(0, 2);
        q->open();
        QCOMPARE(q->recordCount(), 2);
        // STF was inserted after TJSE yet is read first, so the rows do not come in insertion
        // order.
        QCOMPARE(q->asString(QStringLiteral("orgao")), QStringLiteral("STF"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT typeof(esfera) FROM contatos_tb WHERE Id=1")),
                 QVariant(QStringLiteral("integer")));

        // The query has to be closed before the new value can take effect, since opening an open
        // query keeps its old rows.
        q->close();
        q->setParam(0, 1);
        q->open();
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->asInteger(QStringLiteral("cargo")), 0);        // null integer reads as 0
        QCOMPARE(q->asString(QStringLiteral("chefe")), QString()); // null text reads as ""
    }

    void groupedSpheres_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QList<qint64>>("spheres");
        QTest::newRow("empty table") << QString() << QList<qint64>{};
        // Three rows give two values: the repeated 0 collapses and the result is ascending.
        QTest::newRow("only 0 and 2") << "(1,'A',0),(2,'B',2),(3,'C',0)" << QList<qint64>{0, 2};
    }
    void groupedSpheres()
    {
        QFETCH(QString, rows);
        QFETCH(QList<qint64>, spheres);
        // An INSERT with nothing after VALUES is a syntax error, so the empty-table case skips it.
        if (!rows.isEmpty())
            m_db->exec(QStringLiteral("INSERT INTO contatos_tb (Id, orgao, esfera) VALUES ") +
                       rows);
        Dataset *q = m_dm->uqryMunEstFed();
        q->open();
        QList<qint64> seen;
        for (q->first(); !q->eof(); q->next())
            seen.append(q->asInteger(QStringLiteral("esfera")));
        QCOMPARE(seen, spheres);
    }

    void reconnectClosesEveryLocalQuery()
    {
        Dataset *glossario = m_dm->uqryLocalGlossario();
        Dataset *usuario = m_dm->uqryLocalUsuario();
        glossario->open();
        usuario->open();
        // Created after both opens, so the single reset counted below comes from the reconnection
        // alone.
        QSignalSpy reset(glossario, &QAbstractItemModel::modelReset);
        m_dm->reconnectLocal();
        QVERIFY(m_dm->uniConnLocal()->isConnected());
        QVERIFY(!glossario->active());
        QVERIFY(!usuario->active());
        QCOMPARE(glossario->rowCount(), 0);
        QCOMPARE(reset.count(), 1);
    }

    void isAListModelWithOneRolePerField()
    {
        Dataset *q = m_dm->uqryLocalGlossario();
        // Attached before the open so that the model's signals are checked through both opening
        // and closing; a broken model rule fails the test.
        QAbstractItemModelTester tester(q, QAbstractItemModelTester::FailureReportingMode::QtTest);
        q->open();
        const QHash<int, QByteArray> roles = q->roleNames();
        // Looks up the role number by field name, so the test does not depend on how roles are
        // numbered.
        const int termo = roles.key("termo");
        QCOMPARE(q->rowCount(), 5);
        QCOMPARE(q->data(q->index(0), termo).toString(), QStringLiteral("Ação"));
        QCOMPARE(q->data(q->index(0), roles.key("Id")).toInt(), 3);
        q->close();
        QCOMPARE(q->rowCount(), 0);
    }

    void currentRecordIsExposed()
    {
        Dataset *q = m_dm->uqryLocalGlossario();
        QSignalSpy changed(q, &Dataset::currentChanged);
        q->open();
        QCOMPARE(q->current().value(QStringLiteral("termo")).toString(), QStringLiteral("Ação"));
        q->setCurrentRow(3);
        QCOMPARE(q->current().value(QStringLiteral("termo")).toString(),
                 QStringLiteral("Habeas corpus"));
        // One change comes from opening, which makes the first record current, and one from moving
        // to row 3.
        QCOMPARE(changed.count(), 2);
        q->setCurrentRow(99); // out of range: ignored
        QCOMPARE(q->recNo(), 4);
    }

    void executeRunsOneStatementWithBoundValues()
    {
        // The apostrophe and double quotes would break a statement built by joining text, and the
        // emoji takes two UTF-16 units; the bound value must come back unchanged.
        const QString name = QStringLiteral("Maria D'Ávila \"Zé\" 🙂");
        m_dm->executeLocal(QStringLiteral("UPDATE usuarios_tb SET usuario_id=?, nome=?"),
                           {42, name});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT nome FROM usuarios_tb")).toString(), name);
        // A statement without values after one with values.
        m_dm->executeLocal(QStringLiteral("DELETE FROM termos_tb WHERE termo='Zona'"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM termos_tb")).toInt(), 4);
    }

    void failuresCarryTheDatabaseMessage()
    {
        try {
            m_dm->executeLocal(QStringLiteral("INSERT INTO termos_tb VALUES (NULL, 'x', 'y')"));
            // Reached only when nothing was thrown; QFAIL records the failure and leaves the test
            // function.
            QFAIL("a null Id was accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("NOT NULL")), qPrintable(e.text()));
        }
        Dataset q(m_dm->uniConnLocal(), QStringLiteral("SELECT termo FROM termos_tb"));
        // The SELECT returns only termo, so declaring definicao as well makes open throw an error
        // naming the absent field and leaves the dataset inactive.
        q.setFields({QStringLiteral("termo"), QStringLiteral("definicao")});
        try {
            q.open();
            QFAIL("a result without a declared field was accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("definicao")), qPrintable(e.text()));
        }
        QVERIFY(!q.active());
    }

private:
    // Declared before the module so that implicit destruction, which runs in reverse, also
    // destroys the module first.
    std::unique_ptr<LocalDbFixture> m_db;
    std::unique_ptr<TDModulo> m_dm;
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
