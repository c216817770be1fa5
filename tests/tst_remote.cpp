// The data module's remote side, on the MariaDB server that the test run starts: one
// database of its own per test, reached through the app's account.

#include "data/connection.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/modulo.h"
#include "data/remoteaccount.h"
#include "tests/fixtures.h"
#include "tests/netfixtures.h"

#include <QRegularExpression>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

enum class Port { Server, NothingListens, Silent };

// The text of the DbError that `body` throws; empty when it throws none.
template <typename Body> QString failureOf(Body body)
{
    try {
        body();
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}

const QDateTime registered(QDate(2026, 12, 14), QTime(0, 0));

void fillUser(Dataset *q, const QString &email, const QString &nome = QStringLiteral("Ana"))
{
    q->setValue(QStringLiteral("nome"), nome);
    q->setValue(QStringLiteral("email"), email);
    q->setValue(QStringLiteral("data_cadastro"), registered);
    q->setValue(QStringLiteral("PerfilProfissional"), 2);
    q->setValue(QStringLiteral("UF"), 25);
    q->setValue(QStringLiteral("senha"), QStringLiteral("senha-de-teste"));
}

const QMap<QString, QVariant> goodUser = {
    {QStringLiteral("nome"), QStringLiteral("Ana")},
    {QStringLiteral("email"), QStringLiteral("ana@exemplo.com.br")},
    {QStringLiteral("senha"), QStringLiteral("senha-de-teste")},
    {QStringLiteral("data_cadastro"), registered},
    {QStringLiteral("PerfilProfissional"), 2},
    {QStringLiteral("UF"), 25}};
const QMap<QString, QVariant> goodSuggestion = {
    {QStringLiteral("IdUser"), 7},
    {QStringLiteral("Mensagm"), QStringLiteral("Olá, equipe!")},
    {QStringLiteral("Data"), QDate(2026, 12, 14)},
    {QStringLiteral("Hora"), QTime(10, 30, 15)}};

} // namespace

class TestRemote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString why = RemoteDbFixture::unavailable();
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
    void init()
    {
        m_server = std::make_unique<RemoteDbFixture>();
        m_dm = std::make_unique<TDModulo>(m_server->settings());
        // The account's side, here on the test's own thread.
        m_account = std::make_unique<RemoteAccount>(m_server->settings());
        // Also catches a connect option the driver does not take.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }
    void cleanup()
    {
        m_account.reset();
        m_dm.reset();
        m_server.reset();
    }

    void connectingTwiceKeepsTheConnection()
    {
        Connection *conn = m_account->uniConnRemoto();
        QVERIFY(!conn->isConnected());
        conn->open();
        const qint64 first = connectionId();
        conn->open();
        QCOMPARE(connectionId(), first);

        Dataset *q = m_account->uqryRemotoSugestoes();
        q->setParam(0, 7);
        q->open();
        m_account->reconnectRemote();
        QVERIFY(!q->active());
        QVERIFY(conn->isConnected());
        QVERIFY(connectionId() != first);
    }

    void failedConnectCarriesTheServersMessage_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<Port>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("ours"); // the first line, in the app's words
        const QString ip = QStringLiteral("127.0.0.1");
        QTest::newRow("nothing listens")
            << ip << Port::NothingListens << QString() << QString() << "Can't connect"
            << "Sem conexão com o servidor do Zavi.";
        QTest::newRow("silent server")
            << ip << Port::Silent << QString() << QString() << "Lost connection"
            << "A conexão com o servidor do Zavi caiu.";
        QTest::newRow("wrong password") << ip << Port::Server << QString() << "senha-errada-🙂"
                                        << "Access denied"
                                        << "O servidor do Zavi recusou o acesso do aplicativo.";
        QTest::newRow("unknown database")
            << ip << Port::Server << "nao_existe" << QString() << "nao_existe"
            << "O servidor do Zavi não está preparado";
        QTest::newRow("no host") << QString() << Port::Server << QString() << QString()
                                 << "nenhum servidor está configurado"
                                 << "Erro no banco de dados remoto: ";
    }
    void failedConnectCarriesTheServersMessage()
    {
        QFETCH(QString, host);
        QFETCH(Port, port);
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        QFETCH(QString, ours);
        QHash<QString, QString> values = {{QStringLiteral("ZAVI_REMOTE_HOST"), host},
                                          {QStringLiteral("ZAVI_REMOTE_TIMEOUT"), "1"}};
        SilentPort silent;
        std::optional<int> portNumber;
        if (port == Port::Silent)
            portNumber = silent.port();
        if (port == Port::NothingListens)
            portNumber = SilentPort().port();
        if (portNumber)
            values.insert(QStringLiteral("ZAVI_REMOTE_PORT"), QString::number(*portNumber));
        if (!database.isEmpty())
            values.insert(QStringLiteral("ZAVI_REMOTE_DATABASE"), database);
        if (!password.isEmpty())
            values.insert(QStringLiteral("ZAVI_REMOTE_PASSWORD"), password);
        const Settings settings = m_server->settings(values);
        TDModulo dm(settings);
        RemoteAccount account(settings);

        // Opening a query connects first, and fails the same way.
        const QString text = failureOf([&] { dm.uqryRemotoGlossario()->open(); });
        QVERIFY2(text.startsWith(ours), qPrintable(text));
        QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY2(!text.contains(settings.remotePassword()), "the password is in the message");
        QVERIFY(!account.uniConnRemoto()->isConnected());
        QVERIFY(!dm.uqryRemotoGlossario()->active());
    }

    void lookUpThatFindsNothingIsEmpty()
    {
        m_server->exec(QStringLiteral("INSERT INTO usuarios_tb (nome, email, senha, data_cadastro, "
                                      "PerfilProfissional, UF) VALUES ('Bia', 'bia@exemplo.com', "
                                      "'x', NOW(), 1, 1)"));
        Dataset *q = m_account->uqryRemotoUsuario();
        q->setParam(0, QStringLiteral("ninguem@exemplo.com"));
        q->open();
        QVERIFY(q->active());
        QCOMPARE(q->recordCount(), 0);
        QVERIFY(q->eof());
        QCOMPARE(q->recNo(), 0);
        QCOMPARE(q->asInteger(QStringLiteral("usuario_id")), 0);
        QCOMPARE(q->asString(QStringLiteral("nome")), QString());
    }

    void newUserGetsTheServersKey()
    {
        const QString email = QStringLiteral("ana@exemplo.com.br");
        Dataset *q = m_account->uqryRemotoUsuario();
        q->setParam(0, email);
        q->open();
        q->append();
        QCOMPARE(q->state(), Dataset::State::Insert);
        fillUser(q, email);
        q->post();
        QCOMPARE(q->state(), Dataset::State::Browse);
        const qint64 key = q->asInteger(QStringLiteral("usuario_id"));
        QVERIFY(key > 0);
        QCOMPARE(q->recordCount(), 1);
        // The password is written, and not kept where the app could read it back.
        QCOMPARE(q->asString(QStringLiteral("senha")), QString());
        QCOMPARE(m_server
                     ->scalar(QStringLiteral("SELECT usuario_id FROM usuarios_tb WHERE email=?"),
                              {email})
                     .toLongLong(),
                 key);

        q->append();
        fillUser(q, QStringLiteral("bia@exemplo.com.br"));
        q->post();
        const qint64 second = q->asInteger(QStringLiteral("usuario_id"));
        QVERIFY(second > 0 && second != key);
        QCOMPARE(q->recNo(), 2);

        q->close();
        q->open(); // still looking up the first e-mail
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->asInteger(QStringLiteral("usuario_id")), key);
        QCOMPARE(q->value(QStringLiteral("data_cadastro")).toDateTime(), registered);
        QCOMPARE(q->asInteger(QStringLiteral("PerfilProfissional")), 2);
        QCOMPARE(q->asInteger(QStringLiteral("UF")), 25);
        QCOMPARE(m_server->scalar(QStringLiteral("SELECT senha FROM usuarios_tb WHERE email=?"),
                                  {email}),
                 QVariant(QStringLiteral("senha-de-teste")));
    }

    void editUpdatesTheUsersRow()
    {
        m_server->exec(QStringLiteral("INSERT INTO usuarios_tb (nome, email, senha, data_cadastro, "
                                      "PerfilProfissional, UF) VALUES ('Bia', 'bia@exemplo.com', "
                                      "'x', '2020-01-02 00:00:00', 1, 1)"));
        Dataset *q = m_account->uqryRemotoUsuario();
        q->setParam(0, QStringLiteral("bia@exemplo.com"));
        q->open();
        q->edit();
        q->setValue(QStringLiteral("nome"), QStringLiteral("Beatriz"));
        q->setValue(QStringLiteral("PerfilProfissional"), 3);
        QCOMPARE(q->asString(QStringLiteral("nome")), QStringLiteral("Beatriz"));
        // The record being written stays current until it is posted or cancelled.
        QVERIFY_THROWS_EXCEPTION(DbError, q->next());
        q->post();
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(m_server
                     ->scalar(QStringLiteral("SELECT CONCAT_WS(',', nome, senha, data_cadastro, "
                                             "PerfilProfissional, UF) FROM usuarios_tb"))
                     .toString(),
                 QStringLiteral("Beatriz,x,2020-01-02 00:00:00,3,1"));

        // Saving values the row already holds is a success, not a missing row.
        q->edit();
        q->setValue(QStringLiteral("nome"), QStringLiteral("Beatriz"));
        q->post();
        QCOMPARE(q->state(), Dataset::State::Browse);

        // An edit of a row that someone removed meanwhile is not reported as saved.
        m_server->exec(QStringLiteral("DELETE FROM usuarios_tb"));
        q->edit();
        q->setValue(QStringLiteral("nome"), QStringLiteral("Bia"));
        const QString text = failureOf([&] { q->post(); });
        QVERIFY2(text.contains(QStringLiteral("não existe mais")), qPrintable(text));
        QCOMPARE(q->state(), Dataset::State::Edit);
    }

    void suggestionWhileDisconnectedConnectsFirst()
    {
        QVERIFY(!m_account->uniConnRemoto()->isConnected());
        Dataset *q = m_account->uqryRemotoSugestoes();
        q->setParam(0, 7);
        q->open();
        QVERIFY(m_account->uniConnRemoto()->isConnected());
        QCOMPARE(q->recordCount(), 0);
        q->append();
        for (auto it = goodSuggestion.cbegin(); it != goodSuggestion.cend(); ++it)
            q->setValue(it.key(), it.value());
        q->post();
        const qint64 id = q->asInteger(QStringLiteral("Id"));
        QVERIFY(id > 0);
        QCOMPARE(m_server
                     ->scalar(QStringLiteral("SELECT CONCAT_WS(',', Id, IdUser, Mensagm, Data, "
                                             "Hora) FROM sugestoes_tb"))
                     .toString(),
                 QStringLiteral("%1,7,Olá, equipe!,2026-12-14,10:30:15").arg(id));
        q->close();
        q->open();
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->asDate(QStringLiteral("Data")), QDate(2026, 12, 14));
    }

    void requiredFieldLeftEmptyIsRefused_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("blank"); // invalid: the field is never set
        for (const QString &field : goodUser.keys())
            QTest::addRow("user, %s unset", qPrintable(field)) << true << field << QVariant();
        QTest::newRow("user, empty nome") << true << "nome" << QVariant(QString(""));
        QTest::newRow("user, empty email") << true << "email" << QVariant(QString(""));
        QTest::newRow("user, null date")
            << true << "data_cadastro" << QVariant(QMetaType(QMetaType::QDateTime));
        for (const QString &field : goodSuggestion.keys())
            QTest::addRow("suggestion, %s unset", qPrintable(field))
                << false << field << QVariant();
        QTest::newRow("suggestion, empty message") << false << "Mensagm" << QVariant(QString(""));
    }
    void requiredFieldLeftEmptyIsRefused()
    {
        QFETCH(bool, user);
        QFETCH(QString, field);
        QFETCH(QVariant, blank);
        Dataset *q = user ? m_account->uqryRemotoUsuario() : m_account->uqryRemotoSugestoes();
        const QMap<QString, QVariant> &good = user ? goodUser : goodSuggestion;
        const QString table = user ? QStringLiteral("usuarios_tb") : QStringLiteral("sugestoes_tb");
        q->setParam(0, good.value(user ? "email" : "IdUser"));
        q->open();
        q->append();
        for (auto it = good.cbegin(); it != good.cend(); ++it) {
            if (it.key() != field)
                q->setValue(it.key(), it.value());
        }
        if (blank.isValid())
            q->setValue(field, blank);

        QCOMPARE(failureOf([&] { q->post(); }),
                 QStringLiteral("O campo %1 é obrigatório.").arg(field));
        QCOMPARE(q->state(), Dataset::State::Insert);
        QCOMPARE(m_server->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0);

        // Nothing typed is lost: given the field, the same record goes through.
        q->setValue(field, good.value(field));
        q->post();
        QCOMPARE(m_server->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 1);
    }

    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QString controls;
        for (char16_t c = 1; c < 32; ++c)
            controls.append(QChar(c));
        controls.append(QChar(0x7f));
        QTest::newRow("quotes") << QStringLiteral("D'Ávila \"Zé\" '' `x`");
        QTest::newRow("backslashes") << QStringLiteral("C:\\pasta\\n \\' \\\\");
        QTest::newRow("wildcards") << QStringLiteral("100% _certo_ %_");
        QTest::newRow("control characters") << controls;
        QTest::newRow("4-byte characters") << QStringLiteral("😀 🇧🇷 𝄞 𠜎");
        QTest::newRow("accents and symbols") << QStringLiteral("ação é ü ñ € ™ — «»");
        QTest::newRow("statement look-alike") << QStringLiteral("x'; DROP TABLE usuarios_tb; --");
        QTest::newRow("trailing blank") << QStringLiteral("fim ");
    }
    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, text);
        Dataset *users = m_account->uqryRemotoUsuario();
        users->setParam(0, text);
        users->open();
        users->append();
        fillUser(users, text, text);
        users->post();
        const qint64 key = users->asInteger(QStringLiteral("usuario_id"));

        Dataset *suggestions = m_account->uqryRemotoSugestoes();
        suggestions->setParam(0, key);
        suggestions->open();
        suggestions->append();
        suggestions->setValue(QStringLiteral("IdUser"), key);
        suggestions->setValue(QStringLiteral("Mensagm"), text);
        suggestions->setValue(QStringLiteral("Data"), QDate(2026, 12, 14));
        suggestions->setValue(QStringLiteral("Hora"), QTime(8, 0));
        suggestions->post();

        // The server holds the text as UTF-8, not merely something that reads back.
        const QString hex = QString::fromLatin1(text.toUtf8().toHex().toUpper());
        QCOMPARE(m_server->scalar(QStringLiteral("SELECT HEX(nome) FROM usuarios_tb")).toString(),
                 hex);
        QCOMPARE(
            m_server->scalar(QStringLiteral("SELECT HEX(Mensagm) FROM sugestoes_tb")).toString(),
            hex);

        // Found again by the text itself, and read back unchanged.
        users->close();
        users->open();
        QCOMPARE(users->recordCount(), 1);
        QCOMPARE(users->asString(QStringLiteral("nome")), text);
        QCOMPARE(users->asString(QStringLiteral("email")), text);
        suggestions->close();
        suggestions->open();
        QCOMPARE(suggestions->recordCount(), 1);
        QCOMPARE(suggestions->asString(QStringLiteral("Mensagm")), text);
    }

    void appAccountHasOnlyItsRights_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("drop a table") << "DROP TABLE termos_tb";
        QTest::newRow("alter a table") << "ALTER TABLE usuarios_tb ADD COLUMN x INT";
        QTest::newRow("create a table") << "CREATE TABLE outra_tb (a INT)";
        QTest::newRow("read a table without rights") << "SELECT * FROM segredos_tb";
        QTest::newRow("read the server's accounts") << "SELECT * FROM mysql.user";
        QTest::newRow("change content") << "UPDATE termos_tb SET termo = 'x'";
        QTest::newRow("change a version row") << "UPDATE tabelas_tb SET Atualizacao = 0";
        QTest::newRow("delete users") << "DELETE FROM usuarios_tb";
        QTest::newRow("read the passwords") << "SELECT senha FROM usuarios_tb";
        QTest::newRow("read whole user rows") << "SELECT * FROM usuarios_tb";
        QTest::newRow("change a password") << "UPDATE usuarios_tb SET senha = 'x'";
        QTest::newRow("change a user's key") << "UPDATE usuarios_tb SET usuario_id = 99";
        QTest::newRow("change suggestions") << "UPDATE sugestoes_tb SET Mensagm = 'x'";
    }
    void appAccountHasOnlyItsRights()
    {
        QFETCH(QString, statement);
        m_server->exec(QStringLiteral("CREATE TABLE segredos_tb (segredo VARCHAR(20))"));
        m_server->exec(QStringLiteral("INSERT INTO segredos_tb VALUES ('s')"));
        m_server->exec(QStringLiteral("INSERT INTO termos_tb (termo) VALUES ('Agravo')"));
        m_server->exec(QStringLiteral("INSERT INTO usuarios_tb (nome, email, senha, data_cadastro, "
                                      "PerfilProfissional, UF) VALUES ('Bia', 'b@x', 'x', NOW(), "
                                      "1, 1)"));
        m_server->exec(QStringLiteral("INSERT INTO sugestoes_tb (IdUser, Mensagm, Data, Hora) "
                                      "VALUES (1, 'oi', CURDATE(), CURTIME())"));
        const QString fingerprint = QStringLiteral(
            "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(CONCAT(table_name, '.', column_name) "
            "ORDER BY table_name, column_name) FROM information_schema.columns WHERE "
            "table_schema = DATABASE()), (SELECT GROUP_CONCAT(termo) FROM termos_tb), "
            "(SELECT GROUP_CONCAT(Atualizacao) FROM tabelas_tb), (SELECT GROUP_CONCAT(nome) "
            "FROM usuarios_tb), (SELECT GROUP_CONCAT(Mensagm) FROM sugestoes_tb))");
        const QString before = m_server->scalar(fingerprint).toString();

        Dataset q(m_account->uniConnRemoto(), statement);
        const QString text = failureOf([&] { q.execute(); });
        QVERIFY2(text.contains(QStringLiteral("denied")), qPrintable(text));
        QCOMPARE(m_server->scalar(fingerprint).toString(), before);
    }

    // The triggers keep each version row: the count by one per row, the version once per
    // statement that changes the table, whatever its number of rows.
    void triggersKeepTheVersionRows_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("versions"); // tbGlossario, tbPoderes, tbDicionarios, tbContatos
        QTest::addColumn<QString>("counts");
        QTest::newRow("insert a term")
            << QStringList{"INSERT INTO termos_tb (termo, definicao) VALUES ('Novo', 'x')"}
            << "6,5,5,5"
            << "3,2,2,2";
        QTest::newRow("update an item")
            << QStringList{"UPDATE poderes_tb SET Descricao = 'Outro' WHERE Id = 1"} << "5,6,5,5"
            << "2,2,2,2";
        QTest::newRow("delete an entry")
            << QStringList{"DELETE FROM dicionarios_tb WHERE Id = 1"} << "5,5,6,5"
            << "2,2,1,2";
        QTest::newRow("many rows, one statement")
            << QStringList{"INSERT INTO contatos_tb (orgao, cargo, Esfera) SELECT "
                           "CONCAT('Órgão ', seq), 1, 2 FROM seq_1_to_500"}
            << "5,5,5,6"
            << "2,2,2,502";
        QTest::newRow("one transaction, a statement each")
            << QStringList{"START TRANSACTION",
                           "INSERT INTO termos_tb (termo) VALUES ('C'), ('D')",
                           "UPDATE termos_tb SET termo = 'E'",
                           "DELETE FROM termos_tb WHERE Id = 2",
                           "DELETE FROM contatos_tb",
                           "COMMIT"}
            << "8,5,5,6"
            << "3,2,2,0";
        QTest::newRow("two transactions")
            << QStringList{"INSERT INTO termos_tb (termo) VALUES ('C')",
                           "INSERT INTO termos_tb (termo) VALUES ('D')"}
            << "7,5,5,5"
            << "4,2,2,2";
        QTest::newRow("a statement that changes nothing")
            << QStringList{"DELETE FROM termos_tb WHERE Id = 99"} << "5,5,5,5"
            << "2,2,2,2";
        QTest::newRow("a rolled back transaction leaves the rows as they were")
            << QStringList{"START TRANSACTION", "INSERT INTO termos_tb (termo) VALUES ('C')",
                           "ROLLBACK",
                           "INSERT INTO poderes_tb (Modulo, Tipo, Descricao) "
                           "VALUES (0, 0, 'C')"}
            << "5,6,5,5"
            << "2,3,2,2";
        QTest::newRow("a missing version row stays missing")
            << QStringList{"DELETE FROM tabelas_tb WHERE tabela = 'tbContatos'",
                           "UPDATE contatos_tb SET chefe = 'x' WHERE Id = 1"}
            << "5,5,5"
            << "2,2,2";
    }
    void triggersKeepTheVersionRows()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, versions);
        QFETCH(QString, counts);
        for (const char *sql :
             {"INSERT INTO termos_tb (Id, termo) VALUES (1, 'A'), (2, 'B')",
              "INSERT INTO poderes_tb (Id, Modulo, Tipo, Descricao) VALUES (1, 0, 0, 'A'), "
              "(2, 1, 1, 'B')",
              "INSERT INTO dicionarios_tb (Id, IdPoder, Termo, Definicao) VALUES "
              "(1, 2, 'A', 'a'), (2, 2, 'B', 'b')",
              "INSERT INTO contatos_tb (Id, orgao, cargo, Esfera) VALUES (1, 'A', 0, 0), "
              "(2, 'B', 1, 1)",
              // Versions as a content load leaves them, then no further change.
              "UPDATE tabelas_tb SET Atualizacao = 5, Data = '2015-05-29', Registros = 2"})
            m_server->exec(QString::fromUtf8(sql));

        for (const QString &statement : statements)
            m_server->exec(statement);

        const auto column = [&](const char *name) {
            return m_server
                ->scalar(QStringLiteral("SELECT GROUP_CONCAT(%1 ORDER BY Id) FROM tabelas_tb")
                             .arg(QLatin1String(name)))
                .toString();
        };
        QCOMPARE(column("Atualizacao"), versions);
        QCOMPARE(column("Registros"), counts);
        // Every version row that moved carries today's date.
        QCOMPARE(m_server
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM tabelas_tb WHERE Atualizacao "
                                             "> 5 AND Data <> CURDATE()"))
                     .toInt(),
                 0);
    }

    void readsContentInOrderWithTypedReads()
    {
        m_server->exec(QStringLiteral("INSERT INTO termos_tb (Id, termo, definicao) VALUES "
                                      "(1, 'zona', 'z'), (2, 'Agravo', NULL), (3, 'Ação', 'a'), "
                                      "(4, 'Habeas corpus', 'h')"));
        m_server->exec(QStringLiteral("INSERT INTO poderes_tb (Id, Modulo, Tipo, Link, Descricao) "
                                      "VALUES (1, 2, 1, NULL, 'STF')"));
        m_server->exec(QStringLiteral("INSERT INTO contatos_tb (Id, orgao, cargo, Esfera, "
                                      "fone3_assessor) VALUES (1, 'TJSE', 1, 1, '7999')"));
        // Every query opens: its declared fields are all in the server's tables.
        const QList<Dataset *> queries = {
            m_account->uqryRemotoUsuario(),  m_dm->uqryRemotoTabelas(),
            m_dm->uqryRemotoGlossario(),     m_dm->uqryRemotoPoderes(),
            m_dm->uqryRemotoDicionarios(),   m_dm->uqryRemotoContatos(),
            m_account->uqryRemotoSugestoes()};
        for (Dataset *q : queries) {
            q->setParam(0, 1);
            q->open();
        }

        Dataset *glossario = m_dm->uqryRemotoGlossario();
        QStringList terms;
        QList<int> numbers;
        for (glossario->first(); !glossario->eof(); glossario->next()) {
            terms.append(glossario->asString(QStringLiteral("termo")));
            numbers.append(glossario->recNo());
        }
        QCOMPARE(terms, QStringList({"Ação", "Agravo", "Habeas corpus", "zona"}));
        QCOMPARE(numbers, QList<int>({1, 2, 3, 4}));
        QVERIFY(glossario->locate(QStringLiteral("termo"), QStringLiteral("Agravo")));
        QCOMPARE(glossario->asString(QStringLiteral("definicao")), QString()); // null text

        Dataset *poderes = m_dm->uqryRemotoPoderes();
        QCOMPARE(poderes->asInteger(QStringLiteral("Modulo")), 2);
        QCOMPARE(poderes->asString(QStringLiteral("Link")), QString());
        Dataset *contatos = m_dm->uqryRemotoContatos();
        QCOMPARE(contatos->asString(QStringLiteral("fone3_assessor")), QStringLiteral("7999"));
        QCOMPARE(contatos->asString(QStringLiteral("chefe")), QString());
    }

    void demoServerHoldsTheShippedContent()
    {
        // The demo content and its version rows, loaded through the triggers, must be
        // exactly what the shipped local database holds.
        const QString demo = qEnvironmentVariable("ZAVI_REMOTE_DATABASE");
        QVERIFY(!demo.isEmpty());
        LocalDbFixture local;
        TDModulo dm(m_server->settings({{QStringLiteral("ZAVI_REMOTE_DATABASE"), demo}}));
        const QList<std::pair<QString, Dataset *>> tables = {
            {QStringLiteral("termos_tb"), dm.uqryRemotoGlossario()},
            {QStringLiteral("poderes_tb"), dm.uqryRemotoPoderes()},
            {QStringLiteral("dicionarios_tb"), dm.uqryRemotoDicionarios()},
            {QStringLiteral("contatos_tb"), dm.uqryRemotoContatos()}};
        for (const auto &[table, q] : tables) {
            q->open();
            QCOMPARE(q->recordCount(),
                     local.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt());
        }
        Dataset *versions = dm.uqryRemotoTabelas();
        for (const QString key : {"tbGlossario", "tbPoderes", "tbDicionarios", "tbContatos"}) {
            versions->close();
            versions->setParam(0, key);
            versions->open();
            const QString remote =
                QStringLiteral("%1,%2,%3,%4")
                    .arg(versions->asInteger(QStringLiteral("Id")))
                    .arg(versions->asInteger(QStringLiteral("Atualizacao")))
                    .arg(versions->asDate(QStringLiteral("Data")).toString(Qt::ISODate))
                    .arg(versions->asInteger(QStringLiteral("Registros")));
            QCOMPARE(remote, local
                                 .scalar(QStringLiteral("SELECT Id || ',' || Atualizacao || ',' || "
                                                        "Data || ',' || registros FROM tabelas_tb "
                                                        "WHERE tabela = '%1'")
                                             .arg(key))
                                 .toString());
        }
    }

private:
    [[nodiscard]] qint64 connectionId() const
    {
        Dataset q(m_account->uniConnRemoto(), QStringLiteral("SELECT CONNECTION_ID() AS id"));
        q.setFields({QStringLiteral("id")});
        q.open();
        return q.asInteger(QStringLiteral("id"));
    }

    std::unique_ptr<RemoteDbFixture> m_server;
    std::unique_ptr<TDModulo> m_dm;
    std::unique_ptr<RemoteAccount> m_account;
};

QTEST_GUILESS_MAIN(TestRemote)
#include "tst_remote.moc"
