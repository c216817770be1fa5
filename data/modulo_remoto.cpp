// The data module's remote side: the server connection and its fixed queries.

#include "data/connection.h"
#include "data/dataset.h"
#include "data/modulo.h"
#include "data/remoteaccount.h"
#include "data/settings.h"
#include "data/tables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// A connection to the server of the settings.
Connection *serverConnection(const Settings &settings, QObject *parent)
{
    auto *connection = new Connection(QStringLiteral("QMYSQL"), QStringLiteral("remoto"), parent);
    connection->setHost(settings.remoteHost(), settings.remotePort());
    connection->setDatabaseName(settings.remoteDatabase());
    connection->setCredentials(settings.remoteUser(), settings.remotePassword());
    // A dead or silent server must give up in bounded time. Found rows, not changed
    // ones, tell whether an UPDATE reached its row.
    const int timeout = settings.remoteTimeoutSeconds();
    connection->setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;"
                                                 "MYSQL_OPT_READ_TIMEOUT=%2;"
                                                 "MYSQL_OPT_WRITE_TIMEOUT=%2;"
                                                 "CLIENT_FOUND_ROWS")
                                      .arg(timeout)
                                      .arg(3 * timeout));
    return connection;
}

// A server connection on which a snapshot holds still.
Connection *snapshotConnection(const Settings &settings, QObject *parent)
{
    Connection *connection = serverConnection(settings, parent);
    // A snapshot holds still only in this isolation level, whatever the server's default.
    connection->setOpenCheck([connection](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ")))
            connection->fail(query.lastError());
    });
    return connection;
}
} // namespace

std::unique_ptr<Connection> TDModulo::newSnapshotConnection(const Settings &settings)
{
    return std::unique_ptr<Connection>(snapshotConnection(settings, nullptr));
}

Dataset *TDModulo::newVersionQuery(Connection *connection)
{
    QStringList fields = ContentTables::versionColumns();
    fields.replace(fields.indexOf(QStringLiteral("registros")), QStringLiteral("Registros"));
    auto *dataset =
        new Dataset(connection, QStringLiteral("SELECT * FROM tabelas_tb WHERE tabela=:parTabela"));
    dataset->setFields(fields);
    return dataset;
}

void TDModulo::createRemote(const Settings &settings)
{
    m_remoteWorker = new RemoteWorker(this);
    m_remoteWorker->setUp(
        [this, &settings] { m_account = new RemoteAccount(settings, m_remoteWorker->home()); });
    // The fixed content queries' own connection, apart from the account's.
    Connection *contents = snapshotConnection(settings, this);
    m_uqryRemotoTabelas = newVersionQuery(contents);
    m_uqryRemotoTabelas->setParent(this);
    for (const ContentTable &table : ContentTables::all())
        m_remoteQueries.insert(table.key, query(contents, table.remoteSql, table.columns));
}

Dataset *TDModulo::remoteQuery(const ContentTable &table) const
{
    return m_remoteQueries.value(table.key);
}

Dataset *TDModulo::uqryRemotoGlossario() const
{
    return remoteQuery(ContentTables::byKey(QStringLiteral("tbGlossario")));
}

Dataset *TDModulo::uqryRemotoPoderes() const
{
    return remoteQuery(ContentTables::byKey(QStringLiteral("tbPoderes")));
}

Dataset *TDModulo::uqryRemotoDicionarios() const
{
    return remoteQuery(ContentTables::byKey(QStringLiteral("tbDicionarios")));
}

Dataset *TDModulo::uqryRemotoContatos() const
{
    return remoteQuery(ContentTables::byKey(QStringLiteral("tbContatos")));
}

RemoteAccount::RemoteAccount(const Settings &settings, QObject *parent)
    : QObject(parent), m_uniConnRemoto(serverConnection(settings, this))
{
    const auto dataset = [this](Connection *connection, const QString &sql,
                                const QStringList &fields) {
        auto *query = new Dataset(connection, sql, this);
        query->setFields(fields);
        return query;
    };
    // The account may write a new user's password but never read one back.
    m_uqryRemotoUsuario =
        dataset(m_uniConnRemoto,
                QStringLiteral("SELECT usuario_id, nome, email, data_cadastro, "
                               "PerfilProfissional, UF FROM usuarios_tb WHERE email=:parEmail"),
                {QStringLiteral("usuario_id"), QStringLiteral("nome"), QStringLiteral("email"),
                 QStringLiteral("data_cadastro"), QStringLiteral("PerfilProfissional"),
                 QStringLiteral("UF")});
    m_uqryRemotoUsuario->setUpdateTable(QStringLiteral("usuarios_tb"),
                                        QStringLiteral("usuario_id"));
    m_uqryRemotoUsuario->setWriteOnly({QStringLiteral("senha")});
    m_uqryRemotoUsuario->setRequired({QStringLiteral("nome"), QStringLiteral("email"),
                                      QStringLiteral("senha"), QStringLiteral("data_cadastro"),
                                      QStringLiteral("PerfilProfissional"), QStringLiteral("UF")});

    m_uqryRemotoSugestoes = dataset(
        m_uniConnRemoto, QStringLiteral("SELECT * FROM sugestoes_tb WHERE IdUser =:parIdUser"),
        {QStringLiteral("Id"), QStringLiteral("IdUser"), QStringLiteral("Mensagm"),
         QStringLiteral("Data"), QStringLiteral("Hora")});
    m_uqryRemotoSugestoes->setUpdateTable(QStringLiteral("sugestoes_tb"), QStringLiteral("Id"));
    m_uqryRemotoSugestoes->setRequired({QStringLiteral("IdUser"), QStringLiteral("Mensagm"),
                                        QStringLiteral("Data"), QStringLiteral("Hora")});
}

void RemoteAccount::reconnectRemote()
{
    m_uniConnRemoto->close();
    m_uniConnRemoto->open();
}
