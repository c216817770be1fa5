#include "data/connection.h"

#include "data/errors.h"
#include "data/errortext.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {
// Connections are made on more than one thread.
std::atomic<int> connectionCounter = 0;

bool prepareAndRun(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    return query.exec();
}
} // namespace

Connection::Connection(const QString &driver, const QString &label, QObject *parent)
    : QObject(parent), m_name(QStringLiteral("zavi-%1-%2").arg(label).arg(++connectionCounter)),
      m_label(label), m_db(QSqlDatabase::addDatabase(driver, m_name))
{}

Connection::~Connection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::setDatabaseName(const QString &name)
{
    m_db.setDatabaseName(name);
}

void Connection::setHost(const QString &host, int port)
{
    m_db.setHostName(host);
    m_db.setPort(port);
}

void Connection::setCredentials(const QString &user, const QString &password)
{
    m_db.setUserName(user);
    m_db.setPassword(password);
}

void Connection::setConnectOptions(const QString &options)
{
    m_db.setConnectOptions(options);
}

void Connection::setOpenCheck(std::function<void(QSqlDatabase &)> check)
{
    m_check = std::move(check);
}

void Connection::open()
{
    if (m_db.isOpen())
        return;
    const bool sqlite = m_db.driverName() == QLatin1String("QSQLITE");
    // SQLite would silently create a missing file; the app never creates its database.
    if (sqlite && !QFileInfo(m_db.databaseName()).isFile()) {
        const QFileInfo found(m_db.databaseName());
        if (found.isDir())
            throw DbError(tr("O banco de dados %1 não pode ser aberto: em \"%2\" há uma pasta, "
                             "e não o arquivo de dados do Zavi.")
                              .arg(m_label, m_db.databaseName()));
        if (found.exists())
            throw DbError(tr("O banco de dados %1 não pode ser aberto: \"%2\" não é um "
                             "arquivo comum.")
                              .arg(m_label, m_db.databaseName()));
        throw DbError(tr("O banco de dados %1 não foi encontrado em \"%2\".")
                          .arg(m_label, m_db.databaseName()));
    }
    // A server without a host name would be looked for on this machine's socket.
    if (!sqlite && m_db.hostName().isEmpty())
        throw DbError(
            tr("Erro no banco de dados %1: nenhum servidor está configurado.").arg(m_label));
    if (!m_db.open())
        fail(m_db.lastError());
    try {
        if (sqlite) {
            // Opening is lazy in SQLite: read the header now so a damaged file is told at once.
            QSqlQuery probe(m_db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                fail(probe.lastError(),
                     tr("O arquivo \"%1\" não é um banco de dados do Zavi utilizável (%2).")
                         .arg(m_db.databaseName(), message(probe.lastError())));
        }
        if (m_check)
            m_check(m_db);
    } catch (...) {
        m_db.close();
        throw;
    }
}

QSqlQuery Connection::exec(const QString &sql, const QVariantList &values, Effect effect)
{
    if (effect == Effect::Writes)
        interrupt();
    return run(sql, values, effect);
}

QSqlQuery Connection::execInTransaction(const QString &sql, const QVariantList &values)
{
    return run(sql, values, Effect::Writes);
}

QSqlQuery Connection::run(const QString &sql, const QVariantList &values, Effect)
{
    open();
    QSqlQuery query(m_db);
    if (!prepareAndRun(query, sql, values))
        fail(query.lastError());
    return query;
}

void Connection::close()
{
    if (!m_db.isOpen())
        return;
    emit aboutToClose();
    if (m_inTransaction)
        return;
    m_db.close();
}

void Connection::begin(const QString &statement)
{
    open();
    if (!statement.isEmpty())
        exec(statement, {}, Effect::Reads); // it may run again: it only starts
    else if (!m_db.transaction())
        fail(m_db.lastError());
    m_inTransaction = true;
}

void Connection::beginInterruptible(std::function<void()> interrupted)
{
    begin();
    m_interrupted = std::move(interrupted);
}

void Connection::interrupt()
{
    if (!m_interrupted)
        return;
    if (!m_db.rollback())
        fail(m_db.lastError());
    m_inTransaction = false;
    std::exchange(m_interrupted, {})();
}

void Connection::commit()
{
    if (!m_db.commit())
        fail(m_db.lastError());
    m_inTransaction = false;
    m_interrupted = {};
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    m_db.rollback();
    m_inTransaction = false;
    m_interrupted = {};
}

QString Connection::message(const QSqlError &error) const
{
    return ErrorText::detail(error);
}

void Connection::fail(const QSqlError &error) const
{
    fail(error, tr("Erro no banco de dados %1: %2").arg(m_label, message(error)));
}

void Connection::fail(const QSqlError &error, const QString &otherwise) const
{
    // Our own words when we know the failure, with the database's detail apart from them.
    const QString ours =
        ErrorText::forCode(m_db.driverName(), error.nativeErrorCode(), m_db.databaseName());
    // MySQL's ER_DUP_ENTRY: a row with the same unique key is already there.
    const bool duplicate = m_db.driverName() == QLatin1String("QMYSQL") &&
                           error.nativeErrorCode() == QLatin1String("1062");
    DbError::Kind kind = duplicate ? DbError::Kind::DuplicateKey : DbError::Kind::Other;
    if (ErrorText::damagesFile(m_db.driverName(), error.nativeErrorCode()))
        kind = DbError::Kind::DamagedFile;
    if (ours.isEmpty())
        throw DbError(otherwise, kind);
    throw DbError(ours, kind, 0, message(error));
}
