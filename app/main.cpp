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
    // The main screen's end is the app's end. Not through quit(): that asks every window
    // to close, and a screen's window answers a close by running the screen's own close
    // (the main screen's closes it again, a secondary screen's returns to the menu).
    QObject::connect(
        frmLogin, &TfrmLogin::closed, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    QObject::connect(
        zavi.get(), &Zavi::startFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    WindowGone windowGone;
    app.installNativeEventFilter(&windowGone);
    zavi->start(frmLogin);
    const int status = app.exec();
    // The app's own end: its screens go, and the local database closes. A window the
    // display destroyed cannot be torn down again: then the process just ends (every write
    // has already taken effect).
    if (!windowGone.happened())
        zavi.reset();
    // A thread may still wait on the network, and that wait cannot be interrupted: the
    // process ends here, never joining or tearing down under it any thread it owns.
    std::fflush(nullptr);
    _exit(status);
}
