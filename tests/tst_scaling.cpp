// The windows on a screen with less room than the phone-sized design: ctest runs this at
// 200% on a 1920×1080 screen and with a large system font (175%) on a 1366×768 one. Every
// window fits the screen's available height and keeps the design's layout, and every part
// of every page comes into view: dragged there with the scroll bar, or where the focus goes.

#include "shell/dialogs.h"
#include "shell/tabcontrol.h"
#include "tests/designedapp.h"
#include "tests/fixtures.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <algorithm>

namespace {
constexpr qreal designHeight = 541;

// The shown window other than `menu`, once there is one.
QQuickWindow *otherWindow(QQuickWindow *menu)
{
    QQuickWindow *shown = nullptr;
    const bool found = QTest::qWaitFor([&] {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window != menu && window->isExposed())
                shown = qobject_cast<QQuickWindow *>(window);
        return shown != nullptr;
    });
    return found ? shown : nullptr;
}

// Within a list or an inner box, which scroll their own rows.
bool inInnerScroller(const QQuickItem *item, const QQuickItem *page)
{
    for (const QQuickItem *up = item->parentItem(); up && up != page; up = up->parentItem())
        if (up->inherits("QQuickFlickable"))
            return true;
    return false;
}

// The controls of a page that take the focus from the keyboard.
QList<QQuickItem *> focusableControls(QQuickItem *page)
{
    QList<QQuickItem *> controls;
    QList<QQuickItem *> pending = page->childItems();
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item->isVisible() || inInnerScroller(item, page))
            continue;
        if (item->activeFocusOnTab() && item->isEnabled())
            controls.append(item);
        pending.append(item->childItems());
    }
    return controls;
}

// The bottom of the lowest part of the page, in the window.
qreal lowestBottom(QQuickItem *page)
{
    qreal bottom = 0;
    for (const QQuickItem *part : page->childItems())
        if (part->isVisible() && part->height() > 0)
            bottom = std::max(bottom, part->mapToScene(QPointF(0, part->height())).y());
    return bottom;
}

// Whether a popup of the window shows, or still fades out and takes the taps.
bool popupShown(QQuickWindow *window)
{
    const QList<QObject *> objects = window->findChildren<QObject *>();
    return std::any_of(objects.begin(), objects.end(), [](const QObject *object) {
        if (!object->inherits("QQuickPopup"))
            return false;
        const auto *content = object->property("contentItem").value<QQuickItem *>();
        return content && content->parentItem() && content->parentItem()->isVisible();
    });
}

// Drags the scroll bar's handle to the window's top (`down` false) or bottom edge.
void dragScrollBar(QQuickWindow *window, bool down)
{
    QQuickItem *bar = findItem(window, QStringLiteral("barraRolagem"));
    const auto *handle = bar->property("contentItem").value<QQuickItem *>();
    QVERIFY(handle);
    const QPoint from =
        handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint to(from.x(), down ? window->height() - 1 : 0);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 4);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}
} // namespace

class TestScaling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY2(screen->availableGeometry().height() < designHeight,
                 "the screen must be too short for the design");
    }

    void everyPageComesIntoView_data()
    {
        QTest::addColumn<QString>("opener"); // what the menu's user taps; none: the menu
        QTest::addColumn<QString>("pages");  // the page stack, or the one page
        QTest::newRow("menu") << QString() << "tcLogin";
        QTest::newRow("glossary") << "Button1"
                                  << "tcGlossario";
        QTest::newRow("powers") << "Button2"
                                << "tcPoderes";
        QTest::newRow("contacts") << "Button3"
                                  << "tcAdicionais";
        QTest::newRow("search") << "edBuscar"
                                << "tiBusca";
    }
    void everyPageComesIntoView()
    {
        QFETCH(QString, opener);
        QFETCH(QString, pages);
        LocalDbFixture db;
        db.registerUser(1, QStringLiteral("Ana Souza"));
        DesignedApp app(db.settings());
        QQuickWindow *window = app.shownMenu();
        QVERIFY(window);
        if (!opener.isEmpty()) {
            clickItem(window, opener);
            window = otherWindow(window);
            QVERIFY(window);
        }

        // The window fits, and can be made shorter still for a window manager's frame.
        const QRect available = window->screen()->availableGeometry();
        QVERIFY(available.contains(window->frameGeometry()));
        QVERIFY(window->minimumHeight() < window->height());
        // The design keeps its layout, which the box scrolls.
        QQuickItem *box = findItem(window, QStringLiteral("VertScrollBox1"));
        QQuickItem *layout = findItem(window, QStringLiteral("mainLayPadrao"));
        QCOMPARE(layout->height(), designHeight);
        QCOMPARE(layout->width(), qreal(window->width()));
        const qreal end = box->property("contentHeight").toReal() - window->height();
        QVERIFY(end > 0);
        const qreal fixedTop = window->property("fixedTop").toReal();
        // Answers whatever a form says (the e-mail's check when the focus leaves it, after
        // its call) until it says no more.
        Dialogs *dialogs = app.zavi.dialogs();
        const auto settle = [window, dialogs, &app] {
            for (bool said = true; said;) {
                QTest::qWait(20);
                QVERIFY(callsAnswered(app.zavi));
                said = dialogs->messageOpen();
                while (dialogs->messageOpen())
                    dialogs->closeMessage();
                QVERIFY(QTest::qWaitFor([window] { return !popupShown(window); }));
            }
        };

        QQuickItem *stack = findItem(window, pages);
        auto *tab = stack->property("tab").value<TabControl *>();
        for (int index = 0; index < (tab ? tab->pageCount() : 1); ++index) {
            if (tab)
                tab->setPage(index);
            QQuickItem *page = tab ? stack->property("currentPage").value<QQuickItem *>() : stack;
            QVERIFY(page->isVisible());
            const QString name = page->objectName();

            dragScrollBar(window, false);
            QCOMPARE(box->property("contentY").toReal(), 0.0);
            dragScrollBar(window, true);
            QCOMPARE(box->property("contentY").toReal(), end);
            QVERIFY2(lowestBottom(page) <= window->height(), qPrintable(name));

            // From either end, the focus moving to a control brings into view the control
            // that then has it (the form may send it elsewhere, as the e-mail's check does).
            for (QQuickItem *control : focusableControls(page)) {
                for (const bool down : {false, true}) {
                    settle();
                    if (control->hasActiveFocus())
                        continue;
                    dragScrollBar(window, down);
                    QCOMPARE(box->property("contentY").toReal(), down ? end : 0.0);
                    control->forceActiveFocus(Qt::TabFocusReason);
                    settle();
                    const QQuickItem *focused = window->activeFocusItem();
                    if (!focused || !layout->isAncestorOf(focused))
                        continue;
                    const QRectF rect =
                        focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
                    QVERIFY2(rect.top() >= fixedTop && rect.bottom() <= window->height(),
                             qPrintable(name + QLatin1Char(' ') + focused->objectName()));
                }
            }
        }
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
