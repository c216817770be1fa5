// bench-glossario: a glossary of 10,000 terms. Times filling the list from the query
// (open + the grouped, filtered list model) and one search keystroke, as medians of
// repeated runs. Targets on the development machine: fill < 50 ms, keystroke < 5 ms.

#include "screens/glossario/glossario.h"

#include "data/dataset.h"
#include "data/modulo.h"
#include "screens/login/login.h"
#include "shell/listfilter.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int termCount = 10000;

QString randomTerm(QRandomGenerator &random)
{
    static const QStringList syllables = {"a",  "á",  "ção", "de", "e",  "é",  "i",  "ju", "la",
                                          "lo", "ma", "ná",  "o",  "pe", "rí", "sa", "ta", "tu",
                                          "vo", "xi", "za",  "ão", "br", "cr", "gu", "qu"};
    QString word;
    for (int words = 1 + random.bounded(3); words > 0; --words) {
        if (!word.isEmpty())
            word += u' ';
        for (int n = 2 + random.bounded(4); n > 0; --n)
            word += syllables.at(random.bounded(syllables.size()));
    }
    if (random.bounded(2))
        word[0] = word.at(0).toUpper();
    return word;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    LocalDbFixture db;
    db.exec(QStringLiteral("DELETE FROM termos_tb"));
    QRandomGenerator random(2026);
    QStringList values;
    for (int i = 0; i < termCount; ++i)
        values.append(QStringLiteral("(%1, '%2', 'Definição do termo %1.')")
                          .arg(i + 1)
                          .arg(randomTerm(random)));
    db.exec(QStringLiteral("INSERT INTO termos_tb VALUES ") + values.join(u','));
    db.registerUser(1, QStringLiteral("Bench"));

    TestServices services;
    Zavi zavi(db.settings(), &services);
    zavi.start(zavi.screen<TfrmLogin>());
    zavi.screen<TfrmLogin>()->Button1Click();
    TfrmGlossario *glossario = zavi.screen<TfrmGlossario>();
    Dataset *query = zavi.DModulo()->uqryLocalGlossario();

    QList<double> fills;
    QList<double> firstKeys;
    QList<double> keys;
    QElapsedTimer timer;
    for (int run = 0; run < 15; ++run) {
        glossario->setSearchText({});
        query->close();
        timer.start();
        query->open();
        const int rows = glossario->lboxGlossario()->rowCount();
        fills.append(timer.nsecsElapsed() / 1e6);
        if (rows != termCount)
            qFatal("the list holds %d rows", rows);

        QString typed;
        for (const QChar c : QStringLiteral("acao")) {
            typed += c;
            timer.start();
            glossario->setSearchText(typed);
            (typed.size() == 1 ? firstKeys : keys).append(timer.nsecsElapsed() / 1e6);
        }
    }
    std::printf("glossary of %d terms (median of %lld runs)\n", termCount, qlonglong(fills.size()));
    std::printf("  fill the list from the query: %7.2f ms   (target < 50 ms)\n", median(fills));
    std::printf("  first search keystroke:       %7.2f ms   (target < 5 ms)\n", median(firstKeys));
    std::printf("  later search keystroke:       %7.2f ms   (target < 5 ms)\n", median(keys));
    return 0;
}
