// Keeping the focused control above the real on-screen keyboard (Qt Virtual Keyboard).

#include "tests/keyboard_screen.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQmlComponent>

// Runs a focused control against the real Qt Virtual Keyboard: an input panel is added to the
// screen's window and shown through QInputMethod, and the form must lift the control clear of it,
// then drop back once it hides.
class TestOnScreenKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void realOnScreenKeyboard()
    {
        KeyboardScreen s(QRect(20, 480, 200, 40));
        QQmlComponent panel(&s.engine);
        panel.setData("import QtQuick\nimport QtQuick.VirtualKeyboard\n"
                      "InputPanel { z: 99; width: parent.width; "
                      "y: active ? parent.height - height : parent.height }",
                      QUrl());
        auto *inputPanel = qobject_cast<QQuickItem *>(panel.beginCreate(s.engine.rootContext()));
        QVERIFY2(inputPanel, qPrintable(panel.errorString()));
        // The panel's bindings read parent.width and parent.height, so the parent has to be set
        // before completeCreate evaluates them.
        inputPanel->setParentItem(s.window->contentItem());
        panel.completeCreate();

        s.focus("baixo");
        QInputMethod *im = QGuiApplication::inputMethod();
        im->show();
        QTRY_VERIFY(im->isVisible());
        QTRY_VERIFY(s.form->keyboard().FNeedOffset());
        const double keyboardTop = im->keyboardRectangle().top();
        QVERIFY2(keyboardTop > 300 && keyboardTop < 541, qPrintable(QString::number(keyboardTop)));
        QTRY_COMPARE(s.bottomOf("baixo"), keyboardTop - 25);

        im->hide();
        QTRY_VERIFY(!im->isVisible());
        QTRY_COMPARE(s.viewportY(), 0.0);
        // Top 480 plus height 40 gives 520, the bottom edge without any shift.
        QCOMPARE(s.bottomOf("baixo"), 520.0);
        delete inputPanel;
    }
};

int main(int argc, char *argv[])
{
    // Qt picks the input method while QGuiApplication is constructed, so this has to come first.
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
    QGuiApplication app(argc, argv);
    TestOnScreenKeyboard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_onscreen_keyboard.moc"
