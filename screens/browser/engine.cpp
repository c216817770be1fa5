#include "screens/browser/engine.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

// The design of the web page screen.
Q_IMPORT_QML_PLUGIN(Zavi_BrowserPlugin)

void BrowserEngine::prepare()
{
    // What QtWebEngineQuick::initialize() asks for, without loading the engine: linking
    // Qt WebEngine at all loads it as the application starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
}
