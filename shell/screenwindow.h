#pragma once

#include <QString>
#include <QUrl>

class QQmlEngine;
class QQuickWindow;
class TForm;

// Creates a screen's window from its QML design (qrc:/Zavi/<design>.qml, which takes the
// screen as its `form`) and connects the two: focus requests by control name, the
// window's focus changes, the on-screen keyboard, and the frame that keyboard avoidance
// scrolls. Runs the screen's FormCreate.
QQuickWindow *createScreenWindow(QQmlEngine *engine, TForm *form, const QString &design);
// The same with the design at any address.
QQuickWindow *createScreenWindow(QQmlEngine *engine, TForm *form, const QUrl &design);
