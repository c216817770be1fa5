#include "app/desktop.h"
#include "data/settings.h"
#include "screens/browser/engine.h"
#include "screens/login/login.h"
#include "shell/zavi.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZaviPlugin)

int main(int argc, char *argv[])
{
    BrowserEngine::prepare();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zavi"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zavi"));
    // Quitting is explicit: the main screen's "Sair" or its close control.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    DesktopServices services;
    Zavi zavi(Settings::fromEnvironment(), &services, &engine);
    auto *frmLogin = zavi.screen<TfrmLogin>();
    QObject::connect(frmLogin, &TfrmLogin::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    zavi.start(frmLogin);
    return app.exec();
}
