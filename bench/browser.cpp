// bench-browser: the app's resident memory on the menu, after the glossary and after the
// first web page, and the time from the tap on a link item of the powers screen to the
// end of its page's load (a page of a web server of its own on 127.0.0.1; the shipped
// links are pointed at it). Run it under a display: xvfb-run -a build/bench/bench-browser.
//
// The web engine must not be loaded before the first web page: the program checks that
// its library is not mapped, and measures the menu a second time in a child process that
// starts the app as it started before the web page screen existed (no preparation for
// the web view). Target: the menu within 10% of that.

#include "screens/browser/browser.h"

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

// Taps the link item `title` of the powers' list and waits for the end of its page's
// load: the milliseconds from the tap. The web page screen is made on the first tap.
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
} // namespace

int main(int argc, char *argv[])
{
    const bool baseline = argc > 1 && qstrcmp(argv[1], "--menu-baseline") == 0;
    const bool menuNow = argc > 1 && qstrcmp(argv[1], "--menu") == 0;
    std::optional<WebEngineArguments> arguments;
    if (!baseline)
        arguments.emplace(argc, argv);
    QGuiApplication app(arguments ? arguments->argc : argc, arguments ? arguments->argv() : argv);
    LocalDbFixture db;
    db.registerUser(1, QStringLiteral("Bench"));
    if (baseline || menuNow)
        return menuOnly(db);

    // The menu, each way, in fresh processes; three of each, the median.
    const auto childMenu = [&](const char *mode) {
        QList<double> figures;
        for (int i = 0; i < 3; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
            if (!child.waitForFinished(60000) || child.exitCode() != 0)
                qFatal("the menu's child run failed");
            figures.append(child.readAllStandardOutput().trimmed().toDouble());
        }
        std::sort(figures.begin(), figures.end());
        return figures.at(1);
    };
    const double before = childMenu("--menu-baseline");
    const double now = childMenu("--menu");

    WebServer site;
    db.exec(QStringLiteral("UPDATE poderes_tb SET Link = ? || Id WHERE Tipo = 0"),
            {site.url(QStringLiteral("/")).toString()});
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

    login->Button2Click();
    auto *poderes = zavi.zavi.screen<TfrmPoderes>();
    QQuickWindow *powers = zavi.zavi.window(poderes);
    if (!QTest::qWaitForWindowExposed(powers))
        qFatal("the powers screen was never shown");
    clickItem(powers, QStringLiteral("Button5"));
    settle();
    const QString first = QStringLiteral("Advocacia-Geral da União");
    const QString second = QStringLiteral("Controladoria-Geral da União");
    const double firstLoad = timeTapToLoad(zavi, site, first);
    settle(2000);
    const double afterPage = residentMegabytes();
    double helpersRss = 0;
    double helpersPss = 0;
    const QList<qint64> helpers = descendants();
    for (qint64 pid : helpers) {
        helpersRss += residentMegabytes(pid);
        helpersPss +=
            procMegabytes(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), QByteArray("Pss"));
    }
    const bool engineAfterPage = engineLoaded();

    auto *browser = zavi.zavi.screen<TfrmBrowser>();
    browser->SpeedButton1Click();
    settle(400);
    QList<double> warm;
    for (int i = 0; i < 5; ++i) {
        warm.append(timeTapToLoad(zavi, site, i % 2 ? first : second));
        browser->SpeedButton1Click();
        settle(400);
    }
    std::sort(warm.begin(), warm.end());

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
                qint64(helpers.size()), helpersRss, helpersPss);
    std::printf("tap on a link item to the end of its page's load (ms)\n");
    std::printf("  first web page (the engine starts)  %7.1f\n", firstLoad);
    std::printf("  later pages, median of 5            %7.1f\n", warm.at(warm.size() / 2));
    return 0;
}
