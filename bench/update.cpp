// bench-update: one content update of a glossary of N terms (10,000 and 100,000 by
// default, or the counts given as arguments) from the test MariaDB server into a fresh
// local file, with the main screen's design live as on a device. Prints rows per second
// and the longest time the event loop went unserved, and the same for the way of one
// autocommitted statement per row built as text, measured in the same run (only up to
// 10,000 terms: it manages about 300 rows/s). Targets: at least 100,000 rows/s, at least
// 50 times the row-by-row way on 10,000 rows, no stall over 50 ms.
// Needs the server of scripts/devdb: eval "$(scripts/devdb env)" first.

#include "data/connection.h"
#include "data/dataset.h"
#include "data/modulo.h"
#include "screens/login/login.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

struct Figures
{
    double seconds = 0;
    double cpuSeconds = 0; // of this process: what the machine's other load cannot inflate
    double longestStallMs = 0;
};

double cpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Times `body` while a fine-grained timer records the longest gap between two turns
// of the event loop (from the start, and up to the end).
Figures measure(const std::function<void()> &body)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start();
    const double cpu = cpuNow();
    clock.start();
    body();
    const qint64 end = clock.nsecsElapsed();
    longest = std::max(longest, end - last);
    return {end / 1e9, cpuNow() - cpu, longest / 1e6};
}

QString quoted(const QVariant &value)
{
    return u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The glossary reload done row by row: each row its own statement, built as text and
// autocommitted, with the event loop served before each.
void literalReload(TDModulo *dm)
{
    dm->executeLocal(QStringLiteral("DELETE FROM termos_tb"));
    QCoreApplication::processEvents();
    Dataset *remote = dm->uqryRemotoGlossario();
    remote->close();
    remote->open();
    remote->first();
    while (!remote->eof()) {
        QCoreApplication::processEvents();
        dm->executeLocal(QStringLiteral("INSERT INTO termos_tb VALUES(") +
                         remote->asString(QStringLiteral("Id")) + u',' +
                         quoted(remote->value(QStringLiteral("termo"))) + u',' +
                         quoted(remote->value(QStringLiteral("definicao"))) + u')');
        remote->next();
    }
}

void fillServer(const RemoteDbFixture &server, int count)
{
    // Loading through the version triggers would count the table once per row.
    for (const char *trigger : {"termos_tb_ai", "termos_tb_au", "termos_tb_ad"})
        server.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
    constexpr int batch = 2000;
    for (int from = 0; from < count; from += batch) {
        QStringList rows;
        for (int i = from; i < std::min(count, from + batch); ++i)
            rows.append(QStringLiteral("(%1, 'termo %2 d''água', 'Definição do termo %1, "
                                       "com acentuação e \"aspas\".')")
                            .arg(i + 1)
                            .arg(i * 7919 % count, 6, 10, QLatin1Char('0')));
        server.exec(QStringLiteral("INSERT INTO termos_tb VALUES ") + rows.join(u','));
    }
    // The schema starts every table's version row; these take their place.
    server.exec(QStringLiteral("DELETE FROM tabelas_tb"));
    server.exec(QStringLiteral("INSERT INTO tabelas_tb (tabela, Atualizacao, Data, Registros) "
                               "VALUES ('tbGlossario', 99, '2026-12-01', %1), "
                               "('tbPoderes', 0, '2026-12-01', 0), "
                               "('tbDicionarios', 0, '2026-12-01', 0), "
                               "('tbContatos', 0, '2026-12-01', 0)")
                    .arg(count));
}

void prepareLocal(const LocalDbFixture &local)
{
    local.registerUser(1, QStringLiteral("Bench"));
    local.exec(QStringLiteral("UPDATE tabelas_tb SET Atualizacao=0"));
}

int rowsIn(const LocalDbFixture &local)
{
    return local.scalar(QStringLiteral("SELECT count(*) FROM termos_tb")).toInt();
}

void benchmark(int count, bool withLiteral)
{
    RemoteDbFixture server;
    fillServer(server, count);

    LocalDbFixture local;
    prepareLocal(local);
    Settings settings = server.settings({{QStringLiteral("ZAVI_LOCAL_DB"), local.path()}});
    // The main screen's design, live, as the user sees the progress page.
    QQmlEngine engine;
    prepareQml(engine);
    TestServices services;
    Zavi zavi(settings, &services, &engine);
    zavi.start(zavi.screen<TfrmLogin>());
    QTest::qWait(200);
    const Figures update = measure([&] { zavi.screen<TfrmLogin>()->tmAtualizarTimer(); });
    if (rowsIn(local) != count || !zavi.dialogs()->shownMessages().isEmpty())
        qFatal("the update did not load %d rows: %s", count,
               qPrintable(zavi.dialogs()->shownMessages().join(u'\n')));
    const double rate = count / update.seconds;
    std::printf("%d glossary terms\n", count);
    std::printf("  update:     %8.3f s  %9.0f rows/s  (cpu %.3f s)  longest stall %6.1f ms\n",
                update.seconds, rate, update.cpuSeconds, update.longestStallMs);
    if (!withLiteral)
        return;

    LocalDbFixture plain;
    prepareLocal(plain);
    TDModulo dm(server.settings({{QStringLiteral("ZAVI_LOCAL_DB"), plain.path()}}));
    dm.uniConnLocal()->open();
    const Figures literal = measure([&] { literalReload(&dm); });
    if (rowsIn(plain) != count)
        qFatal("the row-by-row way did not load %d rows", count);
    const double literalRate = count / literal.seconds;
    std::printf("  row by row: %8.3f s  %9.0f rows/s  (cpu %.3f s)  longest stall %6.1f ms\n",
                literal.seconds, literalRate, literal.cpuSeconds, literal.longestStallMs);
    std::printf("  ratio:      %8.1f x\n", rate / literalRate);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString why = RemoteDbFixture::unavailable();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "bench-update: %s\n", qPrintable(why));
        return 1;
    }
    QList<int> counts;
    for (const QString &arg : app.arguments().mid(1))
        counts.append(arg.toInt());
    if (counts.isEmpty())
        counts = {10000, 100000};
    std::printf("targets: >= 100000 rows/s, >= 50x row by row on 10000 rows, stall <= 50 ms\n");
    for (const int count : counts)
        benchmark(count, count <= 10000);
    return 0;
}
