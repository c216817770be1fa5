#include "app/desktop.h"
#include "app/windowgone.h"
#include "data/settings.h"
#include "screens/browser/engine.h"
#include "screens/login/login.h"
#include "shell/zavi.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <cstdio>
#include <memory>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(ZaviPlugin)

namespace {
// A bare console or a virtual display gives no runtime folder, and Qt then warns at
// every start: make the private folder a desktop session would give.
void ensureRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::tempPath() + QStringLiteral("/zavi-runtime-%1").arg(getuid());
    if (QDir().mkpath(dir) &&
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}
// Ends the process. Nothing is torn down: a thread may still wait on the network, and
// that wait cannot be interrupted; the windows and the local file need no goodbye.
[[noreturn]] void leave(int status)
{
    std::fflush(nullptr);
    _exit(status);
}
} // namespace

int main(int argc, char *argv[])
{
    ensureRuntimeDir();
    BrowserEngine::prepare();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zavi"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zavi"));
    // The desktop pairs the window with its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAVI_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/zavi/" ZAVI_APP_ID ".svg")));
    // Quitting is explicit: the main screen's "Sair" or its close control.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    DesktopServices services;
    auto zavi = std::make_unique<Zavi>(Settings::fromEnvironment(), &services, &engine);
    auto *frmLogin = zavi->screen<TfrmLogin>();
    // The main screen's end is the app's end, at once, from whatever the window was in
    // the middle of (a reload's pause, a call that waits): every write has already taken
    // effect, and a reload cut short rolls back at the next start. Not through quit():
    // that asks every window to close, and a screen's window answers a close by running
    // the screen's own close.
    QObject::connect(
        frmLogin, &TfrmLogin::closed, &app, [] { leave(0); }, Qt::QueuedConnection);
    QObject::connect(
        zavi.get(), &Zavi::startFailed, &app, [] { leave(1); }, Qt::QueuedConnection);
    WindowGone windowGone;
    app.installNativeEventFilter(&windowGone);
    zavi->start(frmLogin);
    leave(app.exec());
}
