// bench-busca: the search over all the content, at today's content (the shipped file) and
// at 100 times it (every table's rows repeated, some 62,000 terms, 10,000 entries and
// 5,000 contacts), the index built as a content update builds it.
//  - A keystroke to its results shown: real queries typed key by key into the search
//    field of the real design (offscreen), from the key to a frame drawn with the results
//    (the window grabbed); median and worst. Targets: 5 ms at today's content, 16 ms at
//    100 times.
//  - The index's share of the file's size (the file against a copy without the index,
//    both compacted).
//  - With the server of scripts/devdb (eval "$(scripts/devdb env)" first): content updates
//    from the server, the main screen live, at each content: the first (the shipped
//    content replaced), then the typical one (1% of each table's rows edited on the
//    server): the index's share of the update's time (target: at most 20%), and the
//    longest time the event loop went unserved. With the argument "update", only these.

#include "screens/busca/busca.h"

#include "bench/stallprobe.h"
#include "data/connection.h"
#include "data/modulo.h"
#include "data/searchindex.h"
#include "data/tables.h"
#include "screens/login/login.h"
#include "shell/dialogs.h"
#include "shell/zavi.h"
#include "tests/designedapp.h"
#include "tests/fixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int times = 100;

const QStringList queries = {"habeas corpus",        "tribunal de justica",
                             "secretaria municipal", "dies a quo",
                             "prazo recurso",        "detran",
                             "maria da penha",       "decreto"};

void exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("%s failed", qPrintable(sql));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Every content table's rows repeated `times` times (new Ids), the index rebuilt as an
// update rebuilds it.
void multiply(const LocalDbFixture &db)
{
    withLocalFile(db.path(), [](QSqlDatabase &file) {
        file.transaction();
        for (const ContentTable &table : ContentTables::all()) {
            const QString rest = table.columns.mid(1).join(u',');
            exec(file, QStringLiteral("CREATE TEMP TABLE base AS SELECT * FROM ") + table.table);
            for (int k = 1; k < times; ++k)
                exec(file, QStringLiteral("INSERT INTO %1 SELECT Id + %2, %3 FROM base")
                               .arg(table.table)
                               .arg(k * 1000000)
                               .arg(rest));
            exec(file, QStringLiteral("DROP TABLE base"));
            SearchIndex::rebuild(file, table);
        }
        file.commit();
    });
}

QString counts(const LocalDbFixture &db)
{
    QStringList parts;
    for (const ContentTable &table : ContentTables::all())
        parts.append(
            QStringLiteral("%1 %2")
                .arg(db.scalar(QStringLiteral("SELECT count(*) FROM ") + table.table).toInt())
                .arg(table.table));
    return parts.join(QStringLiteral(", "));
}

// Keystroke to results shown, over the queries typed key by key.
void keystrokes(const LocalDbFixture &db, const char *label, double target)
{
    DesignedApp app(db.settings());
    QQuickWindow *menu = app.shownMenu();
    if (!menu)
        qFatal("the menu never showed");
    clickItem(menu, QStringLiteral("edBuscar"));
    auto *busca = app.zavi.screen<TfrmBusca>();
    QQuickWindow *window = app.zavi.window(busca);
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the search never showed");
    QQuickItem *list = findItem(window, QStringLiteral("lboxResultados"));
    QList<double> shown;
    QList<double> first;
    QList<double> searchOnly;
    QList<double> indexOnly;
    QElapsedTimer timer;
    // The first round only warms up (the delegates' first creation, the file's pages).
    for (int round = 0; round < 4; ++round) {
        for (const QString &query : queries) {
            busca->setSearchText({});
            window->grabWindow();
            for (const QChar c : query) {
                timer.start();
                QTest::keyClick(window, c.toLatin1());
                window->grabWindow();
                const double ms = timer.nsecsElapsed() / 1e6;
                if (round > 0)
                    (busca->searchText().size() == 1 ? first : shown).append(ms);
            }
            if (list->property("count").toInt() == 0)
                qFatal("no result for %s", qPrintable(query));
            // The search and the list's model alone, for the same query.
            const QString typed = busca->searchText();
            busca->setSearchText({});
            timer.start();
            busca->setSearchText(typed);
            if (round > 0)
                searchOnly.append(timer.nsecsElapsed() / 1e6);
            timer.start();
            (void)SearchIndex::search(app.zavi.DModulo()->uniConnLocal()->database(), typed,
                                      TfrmBusca::perKind);
            if (round > 0)
                indexOnly.append(timer.nsecsElapsed() / 1e6);
        }
    }
    std::printf("%s: %s\n", label, qPrintable(counts(db)));
    std::printf("  keystroke to results shown: median %6.2f ms, worst %6.2f ms  (target %g ms)\n",
                median(shown), *std::max_element(shown.begin(), shown.end()), target);
    std::printf("  the first letter:           median %6.2f ms, worst %6.2f ms\n", median(first),
                *std::max_element(first.begin(), first.end()));
    std::printf("  a whole query, the list's model changed: median %6.2f ms, of which the index's "
                "query %6.2f ms\n",
                median(searchOnly), median(indexOnly));
}

// The file's size, and the index's part of it: both copies compacted.
void sizes(const LocalDbFixture &db, const char *label)
{
    const QString with = db.path() + QStringLiteral(".with");
    const QString without = db.path() + QStringLiteral(".without");
    QFile::remove(with);
    QFile::remove(without);
    QFile::copy(db.path(), with);
    QFile::copy(db.path(), without);
    withLocalFile(with, [](QSqlDatabase &file) { exec(file, QStringLiteral("VACUUM")); });
    withLocalFile(without, [](QSqlDatabase &file) {
        for (const ContentTable &table : ContentTables::all())
            exec(file, QStringLiteral("DROP TABLE ") + SearchIndex::indexOf(table.table));
        exec(file, QStringLiteral("VACUUM"));
    });
    const double a = double(QFileInfo(with).size());
    const double b = double(QFileInfo(without).size());
    std::printf("%s: the file %.1f MB, without the index %.1f MB: the index %.0f%% of it\n", label,
                a / 1e6, b / 1e6, 100 * (a - b) / a);
}

// Two content updates of the content of `big` from the server, the time spent in each
// on the indexes and the event loop's longest wait: the first, onto the shipped content,
// and then one after 1% of each table's rows were edited on the server.
void update(const LocalDbFixture &big, const char *label)
{
    if (const QString why = RemoteDbFixture::unavailable(); !why.isEmpty()) {
        std::printf("update: skipped, no server (%s)\n", qPrintable(why));
        return;
    }
    RemoteDbFixture server;
    int versionId = 0;
    for (const ContentTable &table : ContentTables::all()) {
        for (const char *kind : {"ai", "au", "ad"})
            server.exec(QStringLiteral("DROP TRIGGER %1_%2").arg(table.table, QLatin1String(kind)));
        const QString marks =
            u'(' + QStringList(table.columns.size(), QStringLiteral("?")).join(u',') + u')';
        QList<QVariantList> rows;
        withLocalFile(big.path(), [&](QSqlDatabase &file) {
            QSqlQuery q(file);
            q.exec(QStringLiteral("SELECT * FROM ") + table.table);
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < table.columns.size(); ++i)
                    row.append(q.value(i));
                rows.append(row);
            }
        });
        for (qsizetype from = 0; from < rows.size(); from += 500) {
            const qsizetype n = std::min<qsizetype>(500, rows.size() - from);
            QVariantList values;
            for (qsizetype i = from; i < from + n; ++i)
                values.append(rows.at(i));
            server.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                                .arg(table.table, table.columns.join(u',')) +
                            QStringList(n, marks).join(u','),
                        values);
        }
        server.exec(QStringLiteral("DELETE FROM tabelas_tb WHERE tabela=?"), {table.key});
        server.exec(QStringLiteral("INSERT INTO tabelas_tb (Id, tabela, Atualizacao, Data, "
                                   "Registros) VALUES (?, ?, 1000000, '2026-12-14', ?)"),
                    {++versionId, table.key, int(rows.size())});
    }

    LocalDbFixture local;
    local.registerUser(1, QStringLiteral("Bench"));
    TestServices services;
    QQmlEngine engine;
    prepareQml(engine);
    Zavi zavi(server.settings({{QStringLiteral("ZAVI_LOCAL_DB"), local.path()}}), &services,
              &engine);
    zavi.start(zavi.screen<TfrmLogin>());
    auto *login = zavi.screen<TfrmLogin>();
    login->tmAtualizar()->stop();
    QTest::qWait(200);
    const auto run = [&](const QString &what) {
        StallProbe probe;
        const qint64 indexedBefore = SearchIndex::indexingNanoseconds();
        probe.start();
        login->tmAtualizarTimer();
        const double runMs = probe.stop();
        const double indexMs = double(SearchIndex::indexingNanoseconds() - indexedBefore) / 1e6;
        if (!zavi.dialogs()->shownMessages().isEmpty())
            qFatal("the update failed: %s",
                   qPrintable(zavi.dialogs()->shownMessages().join(u'\n')));
        std::printf("%s (%s)\n", qPrintable(what), qPrintable(counts(local)));
        std::printf("  the whole run %.0f ms, of which the four indexes %.0f ms: %.0f%% "
                    "(target at most 20%%)\n",
                    runMs, indexMs, 100 * indexMs / runMs);
        std::printf("  the event loop's longest wait during the run: %.1f ms (target 16 ms)\n",
                    probe.longestMs());
    };
    // The first load: the shipped content replaced by the server's.
    run(QStringLiteral("first update to %1, onto the shipped content").arg(QLatin1String(label)));

    // The typical update: an editor changes a text of 1% of each table's rows.
    const QStringList edited = {"definicao", "Definicao", "definicao", "chefe"};
    int changed = 0;
    for (qsizetype i = 0; i < ContentTables::all().size(); ++i) {
        const ContentTable &table = ContentTables::all().at(i);
        changed += int(server
                           .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE MOD(Id, 100) = 7")
                                       .arg(table.table))
                           .toInt());
        server.exec(
            QStringLiteral("UPDATE %1 SET %2 = CONCAT(%2, ' revisto') WHERE MOD(Id, 100) = 7")
                .arg(table.table, edited.at(i)));
        server.exec(
            QStringLiteral("UPDATE tabelas_tb SET Atualizacao = Atualizacao + 1 WHERE tabela=?"),
            {table.key});
    }
    run(QStringLiteral("next update of %1: %2 rows edited on the server (1%)")
            .arg(QLatin1String(label))
            .arg(changed));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // "update": only the content update's figures.
    const bool updateOnly = app.arguments().contains(QStringLiteral("update"));
    LocalDbFixture today;
    today.registerUser(1, QStringLiteral("Bench"));
    if (!updateOnly) {
        keystrokes(today, "today's content", 5);
        sizes(today, "today's content");
    }

    LocalDbFixture big;
    big.registerUser(1, QStringLiteral("Bench"));
    multiply(big);
    if (!updateOnly) {
        keystrokes(big, "100 times today's content", 16);
        sizes(big, "100 times today's content");
    }
    update(today, "today's content");
    update(big, "100 times today's content");
    return 0;
}
