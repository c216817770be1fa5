// bench-triggers: an editor's bulk load of 20,000 terms (or N) into the server's glossary,
// with the version triggers and, in the same run, without them, and with the least a
// trigger that keeps an exact count can do: one primary-key update of the count per row.
// Prints the seconds of each (median of 5 runs) and their ratios. Target: at most 2 times
// without triggers.
// Needs the server of scripts/devdb: eval "$(scripts/devdb env)" first.

#include "tests/fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

enum class Triggers { Version, None, CountOnly };

double loadSeconds(Triggers triggers, int rows)
{
    const RemoteDbFixture server;
    if (triggers != Triggers::Version) {
        for (const char *name : {"termos_tb_ai", "termos_tb_au", "termos_tb_ad"})
            server.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(name)));
    }
    if (triggers == Triggers::CountOnly)
        server.exec(QStringLiteral("CREATE TRIGGER termos_tb_ai AFTER INSERT ON termos_tb FOR "
                                   "EACH ROW UPDATE tabelas_tb SET Registros = Registros + 1 "
                                   "WHERE Id = %1")
                        .arg(server
                                 .scalar(QStringLiteral("SELECT Id FROM tabelas_tb WHERE "
                                                        "tabela = 'tbGlossario'"))
                                 .toInt()));
    // Some rows already there: a trigger that counted the table would pay for them.
    server.exec(QStringLiteral("INSERT INTO termos_tb (termo, definicao) SELECT "
                               "CONCAT('Antigo ', seq), REPEAT('d', 300) FROM seq_1_to_%1")
                    .arg(rows));
    QElapsedTimer clock;
    clock.start();
    server.exec(QStringLiteral("INSERT INTO termos_tb (termo, definicao) SELECT "
                               "CONCAT('Termo ', seq), REPEAT('d', 300) FROM seq_1_to_%1")
                    .arg(rows));
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (triggers != Triggers::None &&
        server.scalar(QStringLiteral("SELECT Registros FROM tabelas_tb WHERE tabela "
                                     "= 'tbGlossario'"))
                .toInt() != 2 * rows)
        qFatal("the triggers lost count");
    return seconds;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString why = RemoteDbFixture::unavailable();
    if (!why.isEmpty())
        qFatal("%s", qPrintable(why));
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 20000;
    QList<double> with;
    QList<double> without;
    QList<double> countOnly;
    for (int run = 0; run < 5; ++run) {
        without.append(loadSeconds(Triggers::None, rows));
        with.append(loadSeconds(Triggers::Version, rows));
        countOnly.append(loadSeconds(Triggers::CountOnly, rows));
    }
    const double a = median(with);
    const double b = median(without);
    const double c = median(countOnly);
    std::printf("bulk load of %d terms: %.3f s with the triggers, %.3f s without: %.2f times "
                "(target: at most 2); a count alone, one update per row: %.3f s, %.2f times\n",
                rows, a, b, a / b, c, c / b);
    return 0;
}
