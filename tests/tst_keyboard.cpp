// Keeping the focused control above the on-screen keyboard, on a real design: a table of
// keyboard and control rectangles driven through the screen's handlers.

#include "shell/padrao.h"
#include "shell/screenwindow.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"
#include "tests/keyboard_screen.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void shiftsOnlyACoveredControl_data()
    {
        QTest::addColumn<QRect>("field");
        QTest::addColumn<QRect>("keyboard"); // client coordinates
        QTest::addColumn<bool>("shifted");
        QTest::addColumn<double>("viewportY");
        const QRect keyboard(0, 448, 296, 93);
        QTest::newRow("touches the top edge")
            << QRect(20, 408, 200, 40) << keyboard << false << 0.0;
        QTest::newRow("overlaps it") << QRect(20, 430, 200, 40) << keyboard << true << 47.0;
        QTest::newRow("wholly under it") << QRect(20, 480, 200, 40) << keyboard << true << 97.0;
        QTest::newRow("above it") << QRect(20, 100, 200, 40) << keyboard << false << 0.0;
        QTest::newRow("beside a narrow keyboard")
            << QRect(0, 480, 150, 40) << QRect(200, 448, 96, 93) << false << 0.0;
    }
    void shiftsOnlyACoveredControl()
    {
        QFETCH(QRect, field);
        QFETCH(QRect, keyboard);
        QFETCH(bool, shifted);
        QFETCH(double, viewportY);
        KeyboardScreen s(field);
        s.focus("baixo");
        s.form->FormVirtualKeyboardShown(s.toScreen(keyboard));
        QCOMPARE(s.form->keyboard().FNeedOffset(), shifted);
        QCOMPARE(s.form->keyboard().FKBBounds().top, float(keyboard.top()));
        QCOMPARE(s.viewportY(), viewportY);
        if (shifted) {
            // The field's bottom rests exactly 25 above the keyboard's top, and the
            // content reaches 2 × client height − keyboard top + 25.
            QCOMPARE(s.bottomOf("baixo"), double(keyboard.top() - 25));
            QVERIFY(s.box->property("contentHeight").toDouble() >= 2 * 541 - keyboard.top() + 25);
        } else {
            QCOMPARE(s.box->property("contentHeight").toDouble(), 541.0);
        }
    }

    void keyboardAtTheTopKeepsTheContentSize()
    {
        KeyboardScreen s(QRect(20, 0, 200, 40));
        s.focus("baixo");
        s.form->FormVirtualKeyboardShown(s.toScreen(QRect(0, 0, 296, 93)));
        QVERIFY(s.form->keyboard().FNeedOffset());
        QCOMPARE(s.box->property("contentHeight").toDouble(), 541.0);
    }

    void hidingResetsEvenWhenNothingWasShifted_data()
    {
        QTest::addColumn<QRect>("field");
        QTest::newRow("shifted") << QRect(20, 480, 200, 40);
        QTest::newRow("not shifted") << QRect(20, 100, 200, 40);
    }
    void hidingResetsEvenWhenNothingWasShifted()
    {
        QFETCH(QRect, field);
        KeyboardScreen s(field);
        s.focus("baixo");
        s.form->FormVirtualKeyboardShown(s.toScreen(QRect(0, 448, 296, 93)));
        s.form->FormVirtualKeyboardHidden();
        QVERIFY(!s.form->keyboard().FNeedOffset());
        QCOMPARE(s.form->keyboard().FKBBounds(), KeyboardAvoidance::Bounds{});
        QCOMPARE(s.viewportY(), 0.0);
        QCOMPARE(s.layout->height(), s.box->height());
        QCOMPARE(s.box->property("contentHeight").toDouble(), 541.0);
    }

    void focusMovingAboveTheKeyboardResets()
    {
        KeyboardScreen s(QRect(20, 480, 200, 40));
        s.focus("baixo");
        s.form->FormVirtualKeyboardShown(s.toScreen(QRect(0, 448, 296, 93)));
        QCOMPARE(s.viewportY(), 97.0);
        s.focus("alto"); // the window reports the focus change to the screen
        QVERIFY(!s.form->keyboard().FNeedOffset());
        QCOMPARE(s.viewportY(), 0.0);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
