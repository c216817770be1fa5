#include "data/serverreader.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/modulo.h"
#include "data/tables.h"

#include <QEventLoop>
#include <QMutex>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QWaitCondition>
#include <mysql.h>

namespace {

// A batch is handed over at this many rows or bytes, whichever comes first, and at most
// this many wait to be written: what the reader holds stays small whatever the table.
constexpr int batchRows = 1000;
constexpr qsizetype batchBytes = 256 * 1024;
constexpr qsizetype queuedReplies = 8;

enum RequestKind { Connect, Version, Rows, Release };

struct Request
{
    quint64 id = 0;
    RequestKind kind = Connect;
    QString argument; // the key, or the table
    QStringList columns;
};

MYSQL *mysqlHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type's name as the driver registered it: the typedef's, or the struct's.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "MYSQL*") != 0 && qstrcmp(handle.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL *const *>(handle.data());
}

QSqlError clientError(MYSQL *mysql)
{
    return QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(mysql_error(mysql)),
                     QSqlError::StatementError, QString::number(mysql_errno(mysql)));
}

} // namespace

struct ServerReader::Channel
{
    QMutex mutex;
    QWaitCondition requested; // a request, or the end, for the reader
    QWaitCondition taken;     // room among the replies, for the reader
    QList<Request> requests;
    QList<ServerReply> replies;
    quint64 lastRequest = 0;
    quint64 cancelledUpTo = 0; // replies to requests up to this one are dropped
    bool stop = false;
    bool busy = false;            // the reader works on a request, maybe inside the client library
    QObject *mailbox;             // where the reader posts its news; null once the owner is gone
    QEventLoop *waiter = nullptr; // UI thread only: the loop that waits for a reply
    bool woke = false;            // UI thread only

    // Hands a reply over, waiting for room when `bounded`; false when nobody wants it
    // any more (the request was cancelled, or the reader stops).
    bool reply(ServerReply reply, bool bounded = false)
    {
        QMutexLocker lock(&mutex);
        while (bounded && !stop && reply.request > cancelledUpTo && replies.size() >= queuedReplies)
            taken.wait(&mutex);
        if (stop || reply.request <= cancelledUpTo)
            return false;
        replies.append(std::move(reply));
        if (mailbox)
            QMetaObject::invokeMethod(
                mailbox,
                [this] {
                    woke = true;
                    if (waiter)
                        waiter->quit();
                },
                Qt::QueuedConnection);
        return true;
    }
};

namespace {

// Sends the table's rows in batches; false when they are no longer wanted.
bool sendRows(ServerReader::Channel &channel, Connection &server, const Request &request);

} // namespace

// The reader's thread: takes the requests in turn until it is told to stop.
static void serve(const std::shared_ptr<ServerReader::Channel> &channel, const Settings &settings)
{
    std::unique_ptr<Connection> server;
    std::unique_ptr<Dataset> versions;
    for (;;) {
        Request request;
        {
            QMutexLocker lock(&channel->mutex);
            channel->busy = false;
            while (!channel->stop && channel->requests.isEmpty())
                channel->requested.wait(&channel->mutex);
            if (channel->stop)
                break;
            request = channel->requests.takeFirst();
            channel->busy = true;
        }
        if (!server) {
            server = TDModulo::newSnapshotConnection(settings);
            versions.reset(TDModulo::newVersionQuery(server.get()));
        }
        ServerReply reply;
        reply.request = request.id;
        try {
            switch (request.kind) {
            case Connect:
                reply.kind = ServerReply::Kind::Connected;
                server->rollback();
                try {
                    // A connection that the server has dropped still reports itself open:
                    // a first statement finds out and connects afresh.
                    server->exec(QStringLiteral("SELECT 1"), {}, Connection::Effect::Reads);
                    reply.ok = true;
                } catch (const AppError &) {
                }
                channel->reply(std::move(reply));
                break;
            case Version:
                server->rollback();
                server->begin(
                    QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
                versions->requery(request.argument);
                reply.kind = ServerReply::Kind::Version;
                // A missing row or a null number reads as version 0.
                reply.atualizacao = versions->asInteger(QStringLiteral("Atualizacao"));
                reply.id = versions->value(QStringLiteral("Id"));
                reply.data = versions->asDate(QStringLiteral("Data"));
                reply.registros = versions->value(QStringLiteral("Registros"));
                channel->reply(std::move(reply));
                break;
            case Rows: {
                const auto endSnapshot = qScopeGuard([&server] { server->rollback(); });
                {
                    QSqlQuery count =
                        server->exec(QStringLiteral("SELECT COUNT(*) FROM ") + request.argument, {},
                                     Connection::Effect::Reads);
                    if (!count.next())
                        server->fail(count.lastError());
                    reply.kind = ServerReply::Kind::Count;
                    reply.rows = count.value(0).toLongLong();
                }
                if (!channel->reply(reply) || !sendRows(*channel, *server, request))
                    break;
                reply.kind = ServerReply::Kind::End;
                channel->reply(std::move(reply));
                break;
            }
            case Release:
                server->rollback();
                break;
            }
        } catch (const AppError &e) {
            server->rollback();
            reply.kind = ServerReply::Kind::Failed;
            reply.error = e.text();
            channel->reply(std::move(reply));
        }
    }
    // The connection belongs to this thread, and ends with it.
    versions.reset();
    server.reset();
}

namespace {

bool sendRows(ServerReader::Channel &channel, Connection &server, const Request &request)
{
    // Qt's driver stores a whole result before handing its first row; the client
    // library's unbuffered read hands each row as it arrives.
    MYSQL *mysql = mysqlHandle(server.database());
    if (!mysql)
        throw DbError(
            QStringLiteral("Erro no banco de dados %1: conexão indisponível.").arg(server.label()));
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2")
                               .arg(request.columns.join(QStringLiteral(", ")), request.argument)
                               .toUtf8();
    if (mysql_real_query(mysql, sql.constData(), sql.size()) != 0)
        server.fail(clientError(mysql));
    MYSQL_RES *result = mysql_use_result(mysql);
    if (!result)
        server.fail(clientError(mysql));
    // Freeing an unfinished result reads what is left of it.
    const auto free = qScopeGuard([result] { mysql_free_result(result); });
    const unsigned columns = mysql_num_fields(result);
    RowBatch batch;
    batch.text.reserve(batchBytes + 4096);
    const auto send = [&] {
        ServerReply reply;
        reply.kind = ServerReply::Kind::Rows;
        reply.request = request.id;
        reply.batch = std::exchange(batch, {});
        batch.text.reserve(batchBytes + 4096);
        return channel.reply(std::move(reply), true);
    };
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long *lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < columns; ++i) {
            if (!row[i]) {
                batch.lengths.append(-1);
                continue;
            }
            batch.text.append(row[i], qsizetype(lengths[i]));
            batch.lengths.append(int(lengths[i]));
        }
        if ((++batch.rows >= batchRows || batch.text.size() >= batchBytes) && !send())
            return false;
    }
    if (mysql_errno(mysql) != 0)
        server.fail(clientError(mysql));
    return batch.rows == 0 || send();
}

} // namespace

ServerReader::ServerReader(const Settings &settings)
    : m_channel(std::make_shared<Channel>()), m_mailbox(new QObject)
{
    m_channel->mailbox = m_mailbox;
    QThread *thread = QThread::create(serve, m_channel, settings);
    thread->setObjectName(QStringLiteral("zavi-update-reader"));
    // The thread object goes once the thread is over, whoever ends first.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    thread->start();
}

ServerReader::~ServerReader()
{
    bool busy = false;
    {
        QMutexLocker lock(&m_channel->mutex);
        m_channel->stop = true;
        m_channel->mailbox = nullptr;
        busy = m_channel->busy;
        m_channel->requested.wakeAll();
        m_channel->taken.wakeAll();
    }
    delete m_mailbox;
    // An idle reader ends at once. One that waits on the server (a silent one can hold it
    // for the whole timeout) is left to end on its own: at the app's end the process does
    // not wait for it, and a running QThread must not be destroyed, so it is not joined
    // here and its object deletes itself when (if ever) it finishes.
    if (!busy) {
        QObject::disconnect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_thread->wait();
        delete m_thread;
    }
}

void ServerReader::request(int kind, const QString &argument, const QStringList &columns)
{
    QMutexLocker lock(&m_channel->mutex);
    m_channel->requests.append({++m_channel->lastRequest, RequestKind(kind), argument, columns});
    m_channel->requested.wakeAll();
}

void ServerReader::requestConnect()
{
    request(Connect);
}

void ServerReader::requestVersion(const QString &key)
{
    request(Version, key);
}

void ServerReader::requestRows(const ContentTable &table)
{
    request(Rows, table.table, table.columns);
}

void ServerReader::release()
{
    request(Release);
}

void ServerReader::cancel()
{
    QMutexLocker lock(&m_channel->mutex);
    m_channel->cancelledUpTo = m_channel->lastRequest;
    m_channel->replies.clear();
    m_channel->taken.wakeAll();
}

std::optional<ServerReply> ServerReader::poll()
{
    QMutexLocker lock(&m_channel->mutex);
    while (!m_channel->replies.isEmpty()) {
        ServerReply reply = m_channel->replies.takeFirst();
        m_channel->taken.wakeAll();
        if (reply.request > m_channel->cancelledUpTo)
            return reply;
    }
    return std::nullopt;
}

bool ServerReader::waitForReply(const std::function<void(QEventLoop &)> &run)
{
    QEventLoop loop;
    m_channel->waiter = &loop;
    m_channel->woke = false;
    const auto done = qScopeGuard([this] { m_channel->waiter = nullptr; });
    {
        // A reply that came in before the loop: its news is already on its way, yet the
        // loop need not wait for it.
        QMutexLocker lock(&m_channel->mutex);
        if (!m_channel->replies.isEmpty())
            return true;
    }
    run(loop);
    return m_channel->woke;
}
