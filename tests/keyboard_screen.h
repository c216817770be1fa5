#pragma once

#include "shell/padrao.h"
#include "shell/screenwindow.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// A screen on the shared frame with two fields placed by the test.
inline QUrl fieldsDesign(QTemporaryDir &dir, QRect low, QRect high)
{
    const QString path = dir.filePath(QStringLiteral("Campos.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const auto field = [](const char *name, QRect r) {
        return QStringLiteral("TextField { objectName: \"%1\"; x: %2; y: %3; width: %4; height: %5 "
                              "}\n")
            .arg(QLatin1String(name))
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    file.write(("import QtQuick\nimport QtQuick.Controls\nimport Zavi\nScreenWindow {\n" +
                field("baixo", low) + field("alto", high) + "}\n")
                   .toUtf8());
    return QUrl::fromLocalFile(path);
}

// A base screen whose design holds the fields "baixo" (low) and "alto" (high).
struct KeyboardScreen
{
    KeyboardScreen(QRect low, QRect high = QRect(20, 60, 200, 40))
        : zavi(db.settings(), &services), form(new TfrmPadrao(&zavi, QStringLiteral("frmCampos")))
    {
        prepareQml(engine);
        window = createScreenWindow(&engine, form, fieldsDesign(dir, low, high));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        box = findItem(window, QStringLiteral("VertScrollBox1"));
        layout = findItem(window, QStringLiteral("mainLayPadrao"));
    }
    ~KeyboardScreen() { delete window; }
    void focus(const char *name)
    {
        findItem(window, QString::fromLatin1(name))->forceActiveFocus();
    }
    QRect toScreen(QRect client) const
    {
        return QRect(window->mapToGlobal(client.topLeft()), client.size());
    }
    double viewportY() const { return box->property("contentY").toDouble(); }
    double bottomOf(const char *name) const
    {
        QQuickItem *item = findItem(window, QString::fromLatin1(name));
        return item->mapToScene(QPointF(0, item->height())).y();
    }

    LocalDbFixture db;
    QTemporaryDir dir;
    QQmlEngine engine;
    TestServices services;
    Zavi zavi;
    TfrmPadrao *form;
    QQuickWindow *window = nullptr;
    QQuickItem *box = nullptr;
    QQuickItem *layout = nullptr;
};
