#include "data/atualizacao.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/modulo.h"
#include "data/sqlite.h"
#include "data/tables.h"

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

// The remote rows are read in pages of this many, in key order. A page is read whole
// before anything yields, so no read holds the screen for long and nothing run at a
// yield can cut a page short.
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
        m_dm->uniConnRemoto()->exec(QStringLiteral("SELECT 1"), {}, Connection::Effect::Reads);
    } catch (const AppError &) {
        return false;
    }
    return true;
}

void ContentUpdate::run()
{
    RunningFlag running(m_running);
    m_screen.setStatus({});
    for (const ContentTable &table : ContentTables::all())
        check(table);
    m_screen.goToMenuPage();
}

void ContentUpdate::check(const ContentTable &table)
{
    Dataset *local = m_dm->uqryLocalTabelas();
    local->requery(table.key);
    Dataset *remote = m_dm->uqryRemotoTabelas();
    remote->requery(table.key);
    // A missing row or a null number reads as version 0.
    if (local->asInteger(QStringLiteral("Atualizacao")) >=
        remote->asInteger(QStringLiteral("Atualizacao")))
        return;
    Version version;
    version.id = remote->value(QStringLiteral("Id"));
    version.atualizacao = remote->asInteger(QStringLiteral("Atualizacao"));
    version.data = remote->asDate(QStringLiteral("Data"));
    version.registros = remote->value(QStringLiteral("Registros"));
    reload(table, version);
}

void ContentUpdate::reload(const ContentTable &table, const Version &version)
{
    m_screen.goToProgressPage();
    m_screen.setStatus(table.clearing);
    const int held = m_dm->screenQuery(table)->recordCount();
    m_screen.setBarRange(0, held);
    m_screen.setBarPosition(held / 3.0);
    yield();

    Connection *local = m_dm->uniConnLocal();
    local->open();
    local->begin();
    try {
        m_dm->executeLocal(QStringLiteral("DELETE FROM ") + table.table);
        yield();

        const QVariantList count =
            readPage(m_dm->uniConnRemoto(), QStringLiteral("SELECT COUNT(*) FROM ") + table.table);
        m_screen.setStatus(table.loading);
        m_screen.setBarRange(0, count.value(0).toDouble());
        copyRows(table);
        // One more yield, so the commit's writing does not add to the last rows' time.
        yield();

        m_dm->executeLocal(QStringLiteral("UPDATE tabelas_tb SET Id=?, Atualizacao=?, Data=?, "
                                          "registros=? WHERE tabela=?"),
                           {version.id, version.atualizacao,
                            version.data.toString(QStringLiteral("yyyy-MM-dd")), version.registros,
                            table.key});
        local->commit();
    } catch (...) {
        local->rollback();
        throw;
    }
}

void ContentUpdate::copyRows(const ContentTable &table)
{
    Connection *local = m_dm->uniConnLocal();
    const QStringList marks(table.columns.size(), QStringLiteral("?"));
    QSqlQuery insert(local->database());
    if (!insert.prepare(
            QStringLiteral("INSERT INTO %1 VALUES(%2)").arg(table.table, marks.join(u',')))) {
        local->fail(insert.lastError());
    }
    const QString pageSql = QStringLiteral("SELECT %1 FROM %2 WHERE Id > ? ORDER BY Id LIMIT %3")
                                .arg(table.columns.join(QStringLiteral(", ")), table.table)
                                .arg(pageRows);
    const qsizetype columns = table.columns.size();
    const QVariant empty = QStringLiteral("");
    qint64 after = std::numeric_limits<qint64>::min();
    int recNo = 0;
    m_sinceWrite.start();
    for (;;) {
        const QVariantList page = readPage(m_dm->uniConnRemoto(), pageSql, columns, after);
        for (qsizetype at = 0; at < page.size(); at += columns) {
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
            insert.bindValue(0, page.at(at));
            for (qsizetype i = 1; i < columns; ++i) {
                const QVariant &value = page.at(at + i);
                insert.bindValue(int(i), value.isNull() ? empty : value);
            }
            if (!insert.exec())
                local->fail(insert.lastError());
        }
        if (page.size() < pageRows * columns)
            break;
        after = page.at(page.size() - columns).toLongLong();
    }
    if (recNo > 0)
        m_screen.setBarPosition(recNo);
}

void ContentUpdate::yield()
{
    m_screen.yield();
    m_sinceYield.start();
}

bool ContentUpdate::yieldDue() const
{
    return m_sinceYield.nsecsElapsed() >= yieldEveryNs;
}
