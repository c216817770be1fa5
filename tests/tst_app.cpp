// The real program under a real X server (ctest runs this test under xvfb-run): the user
// taps with xdotool, and the window is closed by the close request a window manager
// sends when its close button is pressed.

#include "tests/fixtures.h"
#include "tests/netfixtures.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRgb>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <xcb/xcb.h>

namespace {
// How long the program may take to show its window: about a second under Xvfb on an
// idle machine, several on a loaded one.
constexpr int windowWaitMs = 30000;
// How long the app may take to end once it is left.
constexpr int endWaitMs = 5000;

QString runTool(const QStringList &arguments, int timeoutMs = 10000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs))
        return {};
    return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// What a window manager sends when the user presses a window's close button: the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol. (xdotool's windowclose
// destroys the window instead of asking it.)
bool requestClose(quint32 window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Checked: the answer comes once the server has handled the request.
    const xcb_void_cookie_t cookie = xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_generic_error_t *error = xcb_request_check(connection, cookie);
    const bool handled = !error;
    free(error);
    xcb_disconnect(connection);
    return handled;
}

// A property of a window, as 32-bit values or bytes; empty when it has none.
QByteArray windowProperty(quint32 window, const char *name, xcb_atom_t type)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QByteArray value;
    if (!xcb_connection_has_error(connection)) {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, window, atom(connection, name), type, 0, 1 << 20);
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
            free(reply);
        }
    }
    xcb_disconnect(connection);
    return value;
}

// A left click at a point of the window.
void tap(quint32 window, int x, int y)
{
    runTool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
             QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

// build/zavi with only the settings a test gives it: no server, no configuration file.
struct RunningApp
{
    // `settings` (ZAVI_*) come on top of the local database's.
    explicit RunningApp(const QString &localDb, const QHash<QString, QString> &settings = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : environment.keys()) {
            if (name.startsWith(QLatin1String("ZAVI_")))
                environment.remove(name);
        }
        environment.insert(QStringLiteral("ZAVI_LOCAL_DB"), localDb);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            environment.insert(it.key(), it.value());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(ZAVI_APP), {});
    }

    // The app's visible window, once it is on screen; 0 when none shows.
    quint32 window()
    {
        const QDeadlineTimer deadline(windowWaitMs);
        if (!process.waitForStarted())
            return 0;
        // Asked again and again rather than with --sync: xdotool's search sometimes comes
        // back empty while the program's windows come and go at start.
        while (process.state() == QProcess::Running && !deadline.hasExpired()) {
            const QString found =
                runTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--pid"), QString::number(process.processId()),
                         QStringLiteral("--name"), QStringLiteral("^Zavi$")});
            if (!found.isEmpty())
                return found.section(u'\n', 0, 0).toUInt();
            QTest::qWait(100);
        }
        return 0;
    }

    QTemporaryDir home;
    // Killed, if it still runs, when the test ends.
    QProcess process;
};
} // namespace

class TestApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: ctest runs this test under xvfb-run");
    }

    // Tapping "Sair" on the menu, or closing the main window, ends the program at once
    // (status 0), and so does its window destroyed without a close request. When the
    // shipped database cannot be installed, a window says why, and closing it, or
    // answering its message, ends the program (status 1).
    void leavingEndsTheProgram_data()
    {
        QTest::addColumn<bool>("installable");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::newRow("menu, Sair") << true << "Sair" << 0;
        QTest::newRow("menu, window closed") << true << "close" << 0;
        QTest::newRow("menu, window destroyed") << true << "destroy" << 0;
        QTest::newRow("no database, window closed") << false << "close" << 1;
        QTest::newRow("no database, Return") << false << "Return" << 1;
    }
    void leavingEndsTheProgram()
    {
        QFETCH(bool, installable);
        QFETCH(QString, action);
        QFETCH(int, status);
        LocalDbFixture db;
        db.registerUser(3, QStringLiteral("Ana"));
        QTemporaryDir dir;
        RunningApp app(installable ? db.path() : blockedFolder(dir) + QStringLiteral("/zaviDB.db"));
        const quint32 window = app.window();
        QVERIFY2(window, "no window showed");
        const QString id = QString::number(window);
        if (action == QLatin1String("Sair")) {
            // The right end of the bottom bar, 73 wide and 49 high.
            tap(window, 296 - 36, 541 - 24);
        } else if (action == QLatin1String("Return")) {
            runTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
            runTool({QStringLiteral("key"), QStringLiteral("Return")});
        } else if (action == QLatin1String("destroy")) {
            // Gone without being asked, as xdotool's windowclose or xkill leave it.
            runTool({QStringLiteral("windowclose"), id});
        } else {
            QVERIFY(requestClose(window));
        }
        QVERIFY2(app.process.waitForFinished(endWaitMs), "the program did not end");
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), status);
    }

    // The window carries the app's icon, at the sizes the desktop asks for, and the class
    // that the menu entry names, which pairs the two.
    void theWindowCarriesItsIconAndClass()
    {
        LocalDbFixture db;
        db.registerUser(3, QStringLiteral("Ana"));
        RunningApp app(db.path());
        const quint32 window = app.window();
        QVERIFY2(window, "no window showed");

        // _NET_WM_ICON: width, height and that many ARGB pixels, for each size.
        const QByteArray data = windowProperty(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL);
        const auto *values = reinterpret_cast<const quint32 *>(data.constData());
        const qsizetype count = data.size() / qsizetype(sizeof(quint32));
        QList<int> sizes;
        for (qsizetype at = 0; at + 2 <= count;) {
            const quint32 width = values[at], height = values[at + 1];
            QCOMPARE(width, height);
            QVERIFY(at + 2 + qsizetype(width * height) <= count);
            // Opaque at the middle of its bottom half: the emblem's teal circle.
            const quint32 pixel = values[at + 2 + (height * 7 / 8) * width + width / 2];
            QCOMPARE(pixel >> 24, 0xFFu);
            QVERIFY(qGreen(pixel) > qRed(pixel));
            sizes.append(int(width));
            at += 2 + qsizetype(width) * height;
        }
        for (const int size : {16, 32, 64, 128})
            QVERIFY2(sizes.contains(size), qPrintable(QStringLiteral("no %1 px icon").arg(size)));

        // WM_CLASS: the instance's name and the class, each ended by a null.
        const QList<QByteArray> wmClass =
            windowProperty(window, "WM_CLASS", XCB_ATOM_STRING).split('\0');
        QVERIFY(wmClass.size() >= 2);
        QSettings entry(QStringLiteral(ZAVI_DESKTOP_ENTRY), QSettings::IniFormat);
        QCOMPARE(QString::fromLatin1(wmClass.at(1)),
                 entry.value(QStringLiteral("Desktop Entry/StartupWMClass")).toString());
        QVERIFY(requestClose(window));
        QVERIFY2(app.process.waitForFinished(endWaitMs), "the program did not end");
    }

    // A call to a server that accepts and never answers waits on a thread of its own:
    // the window's close control ends the program at once, long before the call would
    // give up.
    void closingWhileACallWaitsEndsTheProgram_data()
    {
        QTest::addColumn<bool>("registered"); // "Meu Perfil" on the menu, else "Cadastrar"
        QTest::newRow("Cadastrar") << false;
        QTest::newRow("Meu Perfil") << true;
    }
    void closingWhileACallWaitsEndsTheProgram()
    {
        QFETCH(bool, registered);
        LocalDbFixture db;
        if (registered)
            db.registerUser(3, QStringLiteral("Ana"));
        // The menu's content update tries the server a second after the start: it finds
        // nothing listening and gives up at once; the port turns silent afterwards.
        const int port = SilentPort().port();
        std::optional<SilentPort> server;
        if (!registered)
            server.emplace(port);
        RunningApp app(db.path(),
                       {{QStringLiteral("ZAVI_REMOTE_HOST"), QStringLiteral("127.0.0.1")},
                        {QStringLiteral("ZAVI_REMOTE_PORT"), QString::number(port)},
                        {QStringLiteral("ZAVI_REMOTE_TIMEOUT"), QStringLiteral("60")}});
        const quint32 window = app.window();
        QVERIFY2(window, "no window showed");
        if (registered) {
            QTest::qWait(3000);
            server.emplace(port);
            // Twice the person icon, at the right end of the row of icons.
            tap(window, 245, 426);
            QTest::qWait(300);
            tap(window, 245, 426);
        } else {
            tap(window, 296 / 2, 541 - 24 - 22); // "Cadastrar", at the foot of the page
        }
        QVERIFY2(server->reached(10000), "the call never reached the server");
        QTest::qWait(500);
        QVERIFY(requestClose(window));
        QVERIFY2(app.process.waitForFinished(endWaitMs), "the program did not end");
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), 0);
    }

    // The content update waits on a server that never answers (its time limit a minute
    // away): closing the main window still ends the program at once.
    void closingWhileTheUpdateWaitsEndsTheProgram()
    {
        SilentPort server;
        LocalDbFixture db;
        db.registerUser(3, QStringLiteral("Ana"));
        RunningApp app(db.path(),
                       {{QStringLiteral("ZAVI_REMOTE_HOST"), QStringLiteral("127.0.0.1")},
                        {QStringLiteral("ZAVI_REMOTE_PORT"), QString::number(server.port())},
                        {QStringLiteral("ZAVI_REMOTE_DATABASE"), QStringLiteral("zavi")},
                        {QStringLiteral("ZAVI_REMOTE_TIMEOUT"), QStringLiteral("60")}});
        const quint32 window = app.window();
        QVERIFY2(window, "no window showed");
        // The update starts a second after the menu shows, and then waits.
        QTest::qWait(2000);
        QCOMPARE(app.process.state(), QProcess::Running);
        QVERIFY(requestClose(window));
        QVERIFY2(app.process.waitForFinished(endWaitMs), "the program did not end");
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
