#include "data/atualizacao.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/modulo.h"
#include "data/sqlite.h"
#include "data/tables.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>
#include <sqlite3.h>

namespace {

// Yielding costs more than writing a row: the loading phase yields before a record
// once this much time has passed since the last yield, which keeps the screen live.
constexpr qint64 yieldEveryNs = 10'000'000;
// How often a reload writes its changed pages ahead of the commit (see writeAhead).
constexpr qint64 writeEveryNs = 100'000'000;

// The remote rows are read in pages of about this many, in Id order, so that no read
// holds the screen for long.
constexpr int pageRows = 2000;

// Runs a remote query and returns every value of its result, row after row.
QVariantList readPage(Connection *remote, const QString &sql, qsizetype columns = 1,
                      const QVariant &after = {})
{
    QSqlQuery query = remote->exec(sql, after.isValid() ? QVariantList{after} : QVariantList(),
                                   Connection::Effect::Reads);
    QVariantList values;
    while (query.next()) {
        for (qsizetype i = 0; i < columns; ++i)
            values.append(query.value(int(i)));
    }
    if (query.lastError().isValid())
        remote->fail(query.lastError());
    return values;
}

// Writes the pages a transaction has changed so far to the file and makes them durable,
// without committing: the commit then has little left to write, and the time the disk
// takes is spread over the run instead of blocking the screen at its end.
void writeAhead(const QSqlDatabase &db)
{
    sqlite3 *sqlite = sqliteHandle(db);
    if (!sqlite || sqlite3_db_cacheflush(sqlite) != SQLITE_OK)
        return;
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(sqlite, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
        file && file->pMethods)
        file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
}

// Clears the running flag however the run ends.
class RunningFlag
{
public:
    explicit RunningFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &m_flag;
};

} // namespace

ContentUpdate::ContentUpdate(TDModulo *dm, UpdateScreen screen)
    : m_dm(dm), m_screen(std::move(screen))
{}

bool ContentUpdate::connectRemote()
{
    try {
        // A connection that the server has dropped still reports itself open: a first
        // statement finds out and connects afresh, and failing to is as silent as any
        // failure to connect.
        m_dm->uniConnRemotoAtualizacao()->exec(QStringLiteral("SELECT 1"), {},
                                               Connection::Effect::Reads);
    } catch (const AppError &) {
        return false;
    }
    return true;
}

void ContentUpdate::run()
{
    RunningFlag running(m_running);
    m_screen.setStatus({});
    for (const ContentTable &table : ContentTables::all()) {
        // Interrupted twice, a table waits for the next run.
        if (!check(table))
            (void)check(table);
    }
    m_screen.goToMenuPage();
}

bool ContentUpdate::check(const ContentTable &table)
{
    Dataset *local = m_dm->uqryLocalTabelas();
    local->requery(table.key);
    // The version row, the row count and the rows come from one snapshot of the server:
    // the table as it was when the check began, whatever changes on the server meanwhile.
    Connection *server = m_dm->uniConnRemotoAtualizacao();
    server->begin(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
    const auto endSnapshot = qScopeGuard([server] { server->rollback(); });
    Dataset *remote = m_dm->uqryRemotoTabelas();
    remote->requery(table.key);
    // A missing row or a null number reads as version 0.
    if (local->asInteger(QStringLiteral("Atualizacao")) >=
        remote->asInteger(QStringLiteral("Atualizacao")))
        return true;
    Version version;
    version.id = remote->value(QStringLiteral("Id"));
    version.atualizacao = remote->asInteger(QStringLiteral("Atualizacao"));
    version.data = remote->asDate(QStringLiteral("Data"));
    version.registros = remote->value(QStringLiteral("Registros"));
    try {
        reload(table, version);
    } catch (const Interrupted &) {
        return false;
    }
    return true;
}

void ContentUpdate::reload(const ContentTable &table, const Version &version)
{
    m_interrupted = false;
    m_screen.goToProgressPage();
    m_screen.setStatus(table.clearing);
    const int shown = m_dm->screenQuery(table)->recordCount();
    m_screen.setBarRange(0, shown);
    m_screen.setBarPosition(shown / 3.0);
    yield();

    // The user's own writes at a yield (a profile saved) would join the transaction and
    // be undone with it: instead, each one rolls the reload back first.
    Connection *local = m_dm->uniConnLocal();
    local->beginInterruptible([this] { m_interrupted = true; });
    try {
        local->execInTransaction(QStringLiteral("DELETE FROM ") + table.table);
        yield();

        const qint64 onServer = readPage(m_dm->uniConnRemotoAtualizacao(),
                                         QStringLiteral("SELECT COUNT(*) FROM ") + table.table)
                                    .value(0)
                                    .toLongLong();
        m_screen.setStatus(table.loading);
        m_screen.setBarRange(0, double(onServer));
        const qint64 stored = copyRows(table);
        if (stored != onServer)
            throw DbError(QCoreApplication::translate(
                              "ContentUpdate",
                              "A atualização de %1 não foi concluída: o servidor tem %2 "
                              "registros e %3 foram gravados. Os dados anteriores foram mantidos.")
                              .arg(table.table)
                              .arg(onServer)
                              .arg(stored));
        // One more yield, so the commit's writing does not add to the last rows' time.
        yield();

        local->execInTransaction(
            QStringLiteral("UPDATE tabelas_tb SET Id=?, Atualizacao=?, Data=?, registros=? WHERE "
                           "tabela=?"),
            {version.id, version.atualizacao, version.data.toString(QStringLiteral("yyyy-MM-dd")),
             version.registros, table.key});
        local->commit();
    } catch (...) {
        local->rollback();
        throw;
    }
}

qint64 ContentUpdate::copyRows(const ContentTable &table)
{
    Connection *local = m_dm->uniConnLocal();
    const QStringList marks(table.columns.size(), QStringLiteral("?"));
    QSqlQuery insert(local->database());
    if (!insert.prepare(
            QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(table.table, marks.join(u',')))) {
        local->fail(insert.lastError());
    }
    const qsizetype columns = table.columns.size();
    const QVariant empty = QStringLiteral("");
    int recNo = 0;
    qint64 stored = 0;
    m_sinceWrite.start();
    const auto store = [&](const QVariantList &rows) {
        for (qsizetype at = 0; at < rows.size(); at += columns) {
            // The bar is drawn only at a yield, and moving it costs a redraw of the page:
            // it moves right before a yield.
            ++recNo;
            if (yieldDue()) {
                m_screen.setBarPosition(recNo);
                if (m_sinceWrite.nsecsElapsed() >= writeEveryNs) {
                    writeAhead(local->database());
                    m_sinceWrite.start();
                }
                yield();
            }
            insert.bindValue(0, rows.at(at));
            for (qsizetype i = 1; i < columns; ++i) {
                const QVariant &value = rows.at(at + i);
                insert.bindValue(int(i), value.isNull() ? empty : value);
            }
            if (!insert.exec())
                local->fail(insert.lastError());
            stored += insert.numRowsAffected(); // a local trigger may drop a row
        }
    };

    // A page is the next pageRows rows by Id, completed with every row of its last Id,
    // so that no page ends inside a run of equal Ids; the rows without an Id come last.
    // Within the snapshot every row thus comes exactly once.
    Connection *server = m_dm->uniConnRemotoAtualizacao();
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE ")
                               .arg(table.columns.join(QStringLiteral(", ")), table.table);
    const QString pageSql = select + QStringLiteral("Id > ? ORDER BY Id LIMIT %1").arg(pageRows);
    QVariant after = std::numeric_limits<qint64>::min();
    for (;;) {
        QVariantList page = readPage(server, pageSql, columns, after);
        const bool full = page.size() == pageRows * columns;
        if (full) {
            after = page.at(page.size() - columns);
            while (!page.isEmpty() && page.at(page.size() - columns) == after)
                page.resize(page.size() - columns);
            page += readPage(server, select + QStringLiteral("Id = ?"), columns, after);
        }
        store(page);
        if (!full)
            break;
    }
    store(readPage(server, select + QStringLiteral("Id IS NULL"), columns));
    if (recNo > 0)
        m_screen.setBarPosition(recNo);
    return stored;
}

void ContentUpdate::yield()
{
    m_screen.yield();
    m_sinceYield.start();
    if (m_interrupted)
        throw Interrupted();
}

bool ContentUpdate::yieldDue() const
{
    return m_sinceYield.nsecsElapsed() >= yieldEveryNs;
}
