// bench-browser: the app's resident memory on the menu, after the glossary and after the
// first web page, and the time from the tap on a link item of the powers screen to the
// end of its page's load (a page of a web server of its own on 127.0.0.1; the shipped
// links are pointed at it). Run it under a display: xvfb-run -a build/bench/bench-browser.
//
// The web engine must not be loaded on the menu: the program checks that its library is
// not mapped, and measures the menu a second time in a child process that starts the app
// as it started before the web page screen existed (no preparation for the web view).
// Target: the menu within 10% of that.
//
// The first web page, each in a fresh process (three of each, the median): with the
// powers' list open 1 s before the tap (the engine started ahead; target 0.5 s), tapped
// as soon as the list is in place, and opened from a page that offers no web page (the
// engine starts with the page, as it did before it started ahead); the longest wait of
// the event loop in that second, and what the engine started ahead costs in memory.
//
// Last, the processor time of the app and of the engine's helper processes over 10 s: a
// page with a JavaScript timer and a CSS animation on display, then the app idle on the
// menu after it (target under 1% of a core).

#include "screens/browser/browser.h"

#include "bench/stallprobe.h"
#include "data/dataset.h"
#include "data/modulo.h"
#include "screens/glossario/glossario.h"
#include "screens/login/login.h"
#include "screens/poderes/poderes.h"
#include "shell/listfilter.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"
#include "tests/webfixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {
// A line "Name: value kB" of a /proc file, in MB.
double procMegabytes(const QString &file, const QByteArray &name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').at(0).toDouble() / 1024;
    }
    return 0;
}

double residentMegabytes(qint64 pid = QCoreApplication::applicationPid())
{
    return procMegabytes(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS");
}

bool engineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The processes started under this one (the web engine's helpers).
QList<qint64> descendants()
{
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        parents.insert(pid, fields.value(1).toLongLong());
    }
    QList<qint64> found{QCoreApplication::applicationPid()};
    for (int i = 0; i < found.size(); ++i) {
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() == found.at(i))
                found.append(it.key());
        }
    }
    found.removeFirst();
    return found;
}

// The processor time, in seconds, that the process `pid` has used so far.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ...": utime and stime are the 14th and 15th fields.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

// The helpers' memory: resident, and proportional (each shared page split among the
// processes that map it).
struct HelperMemory
{
    qsizetype count = 0;
    double rss = 0;
    double pss = 0;
};
HelperMemory helperMemory()
{
    HelperMemory memory;
    const QList<qint64> helpers = descendants();
    memory.count = helpers.size();
    for (qint64 pid : helpers) {
        memory.rss += residentMegabytes(pid);
        memory.pss +=
            procMegabytes(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), QByteArray("Pss"));
    }
    return memory;
}

// The share of one core that the app and its helper processes use over `ms`, the event
// loop running: of the app alone, and of all.
struct CpuShare
{
    double app = 0;
    double all = 0;
};
CpuShare cpuOver(int ms)
{
    const qint64 self = QCoreApplication::applicationPid();
    const auto total = [self](double &own) {
        own = cpuSeconds(self);
        double sum = own;
        for (qint64 pid : descendants())
            sum += cpuSeconds(pid);
        return sum;
    };
    double ownBefore = 0;
    double ownAfter = 0;
    const double before = total(ownBefore);
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double after = total(ownAfter);
    return {(ownAfter - ownBefore) / seconds, (after - before) / seconds};
}

// Runs the event loop until `done` holds. QTest::qWaitFor would not do here: its sleeps
// between rounds of events hold back the web engine's own tasks, by a second a page.
template <typename Condition> bool runUntil(Condition done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(2);
    loop.exec();
    return done();
}

void settle(int ms = 800)
{
    QTest::qWait(ms);
}

// The app on its menu, with its designs, over a fresh copy of the shipped content.
struct App
{
    explicit App(const LocalDbFixture &db)
        : zavi(db.settings(), &services, (prepareQml(engine), &engine))
    {
        zavi.start(zavi.screen<TfrmLogin>());
        menu = zavi.window(zavi.screen<TfrmLogin>());
        if (!QTest::qWaitForWindowExposed(menu))
            qFatal("the menu was never shown");
        settle();
    }
    QQmlEngine engine;
    TestServices services;
    Zavi zavi;
    QQuickWindow *menu;
};

int menuOnly(const LocalDbFixture &db)
{
    App app(db);
    std::printf("%.1f\n", residentMegabytes());
    return 0;
}

// Points the powers' link items at the site: each at the path of its Id.
void pointLinksAt(LocalDbFixture &db, const WebServer &site)
{
    db.exec(QStringLiteral("UPDATE poderes_tb SET Link = ? || Id WHERE Tipo = 0"),
            {site.url(QStringLiteral("/")).toString()});
}

const QString firstTitle = QStringLiteral("Advocacia-Geral da União");

// Taps the link item `title` of the powers' list and waits for the end of its page's
// load: the milliseconds from the tap. The web page screen is made on the first tap,
// unless the list made it ahead.
double timeTapToLoad(App &app, const WebServer &site, const QString &title)
{
    auto *poderes = app.zavi.screen<TfrmPoderes>();
    const ListFilter *list = poderes->ListView2();
    const int row = listRow(list, "Descricao", title);
    const QString path = QStringLiteral("/") + listTexts(list, "Id").at(row);
    const int asked = site.requests(path);
    QElapsedTimer timer;
    timer.start();
    clickListItem(app.zavi.window(poderes), QStringLiteral("ListView2"), row);
    // The load starts before the page is asked for, and ends after it is answered.
    const auto loaded = [&] {
        const TfrmBrowser *browser = app.zavi.existing<TfrmBrowser>();
        return browser && site.requests(path) > asked && !browser->loading();
    };
    if (!runUntil(loaded, 60000) || app.zavi.existing<TfrmBrowser>()->cannotOpen())
        qFatal("the page did not load");
    return double(timer.nsecsElapsed()) / 1e6;
}

// The first web page of a fresh app (`mode`): "wait", the list of Executivo open 1 s
// before the tap; "now", tapped as soon as the list is in place; "cold", opened from
// the powers' first page, which offers none, 1 s after it shows. Prints the ms from the
// tap to the load's end, the event loop's longest wait in the second before the tap (or,
// tapped at once, from the tap on Executivo to the list in place), and the app's resident
// memory and the helpers' PSS then.
int firstPage(LocalDbFixture &db, const QString &mode)
{
    WebServer site;
    pointLinksAt(db, site);
    App app(db);
    clickItem(app.menu, QStringLiteral("Button2"));
    auto *poderes = app.zavi.screen<TfrmPoderes>();
    QQuickWindow *powers = app.zavi.window(poderes);
    if (!QTest::qWaitForWindowExposed(powers))
        qFatal("the powers screen was never shown");
    settle();
    StallProbe probe;
    probe.start();
    if (mode != QLatin1String("cold")) {
        clickItem(powers, QStringLiteral("Button5"));
        const QQuickItem *list = findItem(powers, QStringLiteral("tiPoderes_1Lista"));
        if (!runUntil([list] { return list->mapToScene({0, 0}).x() == 0; }, 5000))
            qFatal("the list never came in place");
    }
    if (mode != QLatin1String("now")) {
        // The second before the tap, measured alone.
        probe.stop();
        probe.start();
        runUntil([] { return false; }, 1000);
    }
    probe.stop();
    const double memory = residentMegabytes();
    const HelperMemory helpers = helperMemory();
    double ms = 0;
    if (mode == QLatin1String("cold")) {
        const QUrl url = site.url(QStringLiteral("/cold"));
        QElapsedTimer timer;
        timer.start();
        TfrmBrowser::open(poderes, url.toString(), firstTitle, QStringLiteral("frmPoderes"));
        const auto loaded = [&] {
            const TfrmBrowser *browser = app.zavi.existing<TfrmBrowser>();
            return browser && site.requests(QStringLiteral("/cold")) > 0 && !browser->loading();
        };
        if (!runUntil(loaded, 60000) || app.zavi.existing<TfrmBrowser>()->cannotOpen())
            qFatal("the page did not load");
        ms = double(timer.nsecsElapsed()) / 1e6;
    } else {
        ms = timeTapToLoad(app, site, firstTitle);
    }
    std::printf("%.1f %.1f %.1f %.1f\n", ms, probe.longestMs(), memory, helpers.pss);
    return 0;
}

// Figures of child runs, one line of numbers each.
QList<QList<double>> childRuns(const QStringList &arguments, int runs)
{
    QList<QList<double>> lines;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            qFatal("a child run failed: %s", qPrintable(arguments.join(' ')));
        QList<double> line;
        for (const QByteArray &figure : child.readAllStandardOutput().trimmed().split(' '))
            line.append(figure.toDouble());
        lines.append(line);
    }
    return lines;
}

// The median of column `column`, and its range.
struct Spread
{
    double median, low, high;
};
Spread spread(const QList<QList<double>> &lines, int column)
{
    QList<double> values;
    for (const QList<double> &line : lines)
        values.append(line.value(column));
    std::sort(values.begin(), values.end());
    return {values.at(values.size() / 2), values.first(), values.last()};
}

// A page that keeps working while shown: a JavaScript timer that writes a counter every
// 10 ms, and a CSS animation that turns a square.
const QString busyPage = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>/ocupada</title><style>"
    "@keyframes gira { from { transform: rotate(0deg); } to { transform: rotate(360deg); } }"
    "#q { width: 80px; height: 80px; margin: 40px; background: #2a5; "
    "animation: gira 1s linear infinite; }</style></head>"
    "<body><div id=\"q\"></div><p id=\"n\">0</p><script>let n = 0;"
    "setInterval(() => { document.getElementById('n').textContent = ++n; }, 10);"
    "</script></body></html>");
} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    const bool baseline = mode == QLatin1String("--menu-baseline");
    std::optional<WebEngineArguments> arguments;
    if (!baseline)
        arguments.emplace(argc, argv);
    QGuiApplication app(arguments ? arguments->argc : argc, arguments ? arguments->argv() : argv);
    LocalDbFixture db;
    db.registerUser(1, QStringLiteral("Bench"));
    if (baseline || mode == QLatin1String("--menu"))
        return menuOnly(db);
    if (mode == QLatin1String("--first-page") && argc > 2)
        return firstPage(db, QString::fromLatin1(argv[2]));

    // The menu, each way, in fresh processes; three of each, the median.
    const double before = spread(childRuns({QStringLiteral("--menu-baseline")}, 3), 0).median;
    const double now = spread(childRuns({QStringLiteral("--menu")}, 3), 0).median;
    // The first web page, each way.
    const auto firstPages = [](const char *how) {
        return childRuns({QStringLiteral("--first-page"), QString::fromLatin1(how)}, 3);
    };
    const QList<QList<double>> cold = firstPages("cold");
    const QList<QList<double>> waited = firstPages("wait");
    const QList<QList<double>> atOnce = firstPages("now");

    WebServer site;
    pointLinksAt(db, site);
    App zavi(db);
    const double menu = residentMegabytes();
    const bool engineAtMenu = engineLoaded();

    TfrmLogin *login = zavi.zavi.screen<TfrmLogin>();
    clickItem(zavi.menu, QStringLiteral("Button1"));
    auto *glossario = zavi.zavi.screen<TfrmGlossario>();
    QQuickWindow *glossarioWindow = zavi.zavi.window(glossario);
    if (!QTest::qWaitForWindowExposed(glossarioWindow))
        qFatal("the glossary was never shown");
    settle();
    const double afterGlossary = residentMegabytes();
    const bool engineAfterGlossary = engineLoaded();
    glossario->btMenuClick();

    // Idle on the menu before any web page.
    settle(1000);
    const CpuShare idleBefore = cpuOver(10000);

    login->Button2Click();
    auto *poderes = zavi.zavi.screen<TfrmPoderes>();
    QQuickWindow *powers = zavi.zavi.window(poderes);
    if (!QTest::qWaitForWindowExposed(powers))
        qFatal("the powers screen was never shown");
    clickItem(powers, QStringLiteral("Button5"));
    settle(1000);
    const QString second = QStringLiteral("Controladoria-Geral da União");
    const double firstLoad = timeTapToLoad(zavi, site, firstTitle);
    settle(2000);
    const double afterPage = residentMegabytes();
    const HelperMemory helpers = helperMemory();
    const bool engineAfterPage = engineLoaded();

    auto *browser = zavi.zavi.screen<TfrmBrowser>();
    browser->SpeedButton1Click();
    settle(400);
    QList<double> warm;
    for (int i = 0; i < 5; ++i) {
        warm.append(timeTapToLoad(zavi, site, i % 2 ? firstTitle : second));
        browser->SpeedButton1Click();
        settle(400);
    }
    std::sort(warm.begin(), warm.end());

    // The busy page on display, then the app back on the menu.
    {
        const ListFilter *list = poderes->ListView2();
        const int row = listRow(list, "Descricao", firstTitle);
        site.setPage(QStringLiteral("/") + listTexts(list, "Id").at(row), busyPage);
    }
    timeTapToLoad(zavi, site, firstTitle);
    settle(1000);
    const CpuShare shown = cpuOver(10000);
    clickItem(zavi.zavi.window(browser), QStringLiteral("btMenu"));
    settle(1000);
    if (!zavi.menu->isVisible() || browser->isVisible())
        qFatal("the menu did not come back");
    const CpuShare idleAfter = cpuOver(10000);

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("resident memory of the app (MB)\n");
    std::printf("  menu, as the app started before the web page screen  %6.1f\n", before);
    std::printf("  menu, as the app starts now (child run)               %6.1f  (%.3f of it; "
                "target under 1.10)\n",
                now, now / before);
    std::printf("  menu, this run                                        %6.1f  web engine "
                "loaded: %s\n",
                menu, engineAtMenu ? "yes" : "no");
    std::printf("  after the glossary                                    %6.1f  web engine "
                "loaded: %s\n",
                afterGlossary, engineAfterGlossary ? "yes" : "no");
    std::printf("  after the first web page                              %6.1f  web engine "
                "loaded: %s\n",
                afterPage, engineAfterPage ? "yes" : "no");
    std::printf("  + the web engine's %lld helper processes: RSS %.1f, PSS %.1f\n",
                qint64(helpers.count), helpers.rss, helpers.pss);
    const Spread coldMemory = spread(cold, 2);
    const Spread waitedMemory = spread(waited, 2);
    const Spread coldHelpers = spread(cold, 3);
    const Spread waitedHelpers = spread(waited, 3);
    std::printf("  1 s on the powers' first page (no web page offered)  %6.1f  + helpers' PSS "
                "%.1f\n",
                coldMemory.median, coldHelpers.median);
    std::printf("  1 s on the list of Executivo (engine started ahead)  %6.1f  + helpers' PSS "
                "%.1f  (the early start: %+.1f)\n",
                waitedMemory.median, waitedHelpers.median,
                waitedMemory.median + waitedHelpers.median - coldMemory.median -
                    coldHelpers.median);
    std::printf("tap on a link item to the end of its page's load (ms; fresh processes: "
                "median [range] of 3)\n");
    const auto row = [](const char *what, const Spread &s) {
        std::printf("  %-52s %7.1f [%.1f-%.1f]\n", what, s.median, s.low, s.high);
    };
    row("first page, the list open 1 s before (target 500)", spread(waited, 0));
    row("first page, tapped as soon as the list is in place", spread(atOnce, 0));
    row("first page, the engine not started ahead", spread(cold, 0));
    std::printf("  first page in this run, the list open 1 s          %7.1f\n", firstLoad);
    std::printf("  later pages, median of 5                           %7.1f\n",
                warm.at(warm.size() / 2));
    std::printf("the event loop's longest wait (ms; target 16)\n");
    row("the second on the list, the engine starting ahead", spread(waited, 1));
    row("from the tap on Executivo to the list in place", spread(atOnce, 1));
    row("a second on the powers' first page (nothing starts)", spread(cold, 1));
    std::printf("processor time over 10 s, share of one core: app / app and helpers "
                "(target under 1%%)\n");
    std::printf("  idle on the menu, before any web page     %5.1f%% / %5.1f%%\n",
                idleBefore.app * 100, idleBefore.all * 100);
    std::printf("  a page with a JS timer and a CSS animation %5.1f%% / %5.1f%%\n", shown.app * 100,
                shown.all * 100);
    std::printf("  idle on the menu after that page           %5.1f%% / %5.1f%%\n",
                idleAfter.app * 100, idleAfter.all * 100);
    std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}
