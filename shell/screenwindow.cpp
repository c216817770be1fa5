#include "shell/screenwindow.h"

#include "shell/form.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace {

// The frame of a QML design: a Flickable named VertScrollBox1 holding an Item named
// mainLayPadrao.
class QuickScrollFrame : public ScrollFrame
{
public:
    explicit QuickScrollFrame(QQuickWindow *window)
        : m_window(window),
          m_box(window->findChild<QQuickItem *>(QStringLiteral("VertScrollBox1"))),
          m_layout(window->findChild<QQuickItem *>(QStringLiteral("mainLayPadrao")))
    {
        if (!m_box || !m_layout)
            qFatal("a screen's design lacks VertScrollBox1 or mainLayPadrao");
    }

    std::optional<QRectF> focusedControlRect() const override
    {
        // Only controls the user can focus count: the window's own focus scopes and
        // containers holding the focus on their behalf do not.
        const QQuickItem *item = m_window ? m_window->activeFocusItem() : nullptr;
        if (!item || !item->activeFocusOnTab() || !item->isVisible())
            return std::nullopt;
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    QPointF viewportPosition() const override
    {
        return {m_box->property("contentX").toReal(), m_box->property("contentY").toReal()};
    }
    void setViewportPosition(const QPointF &position) override
    {
        m_box->setProperty("contentX", position.x());
        m_box->setProperty("contentY", position.y());
    }
    void setLayoutAlign(Align align) override
    {
        // Horizontal keeps the layout's own height; Client ties it to the box again, never
        // shorter than the design (a window shorter than the design scrolls it).
        m_layout->setWidth(m_box->width());
        if (align == Align::Client)
            m_layout->setHeight(
                std::max(m_box->height(), m_window->property("designHeight").toReal()));
    }
    void realignContent() override
    {
        QRectF bounds(0, 0, m_layout->width(), m_layout->height());
        if (m_handler)
            m_handler(bounds);
        m_box->setProperty("contentHeight", bounds.bottom());
    }
    void scrollToRest() override
    {
        if (!m_window)
            return;
        const qreal height = m_box->height();
        const qreal room = std::max(0.0, m_box->property("contentHeight").toReal() - height);
        // A bar the design keeps at the top hides what scrolls under it.
        const qreal top = m_window->property("fixedTop").toReal();
        qreal y = m_box->property("contentY").toReal();
        const QQuickItem *item = m_window->activeFocusItem();
        if (item && item->isVisible() && m_layout->isAncestorOf(item)) {
            const QRectF rect =
                item->mapRectToItem(m_box, QRectF(0, 0, item->width(), item->height()));
            qreal shift = 0;
            if (rect.bottom() > height)
                shift = rect.bottom() - height;
            if (rect.top() - shift < top)
                shift = rect.top() - top;
            y += shift;
        }
        m_box->setProperty("contentY", std::clamp(y, 0.0, room));
    }
    void setContentBoundsHandler(std::function<void(QRectF &)> handler) override
    {
        m_handler = std::move(handler);
        realignContent();
    }
    int clientHeight() const override { return m_window->height(); }
    QPointF screenToClient(const QPointF &point) const override
    {
        return m_window->mapFromGlobal(point);
    }

private:
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_box;
    QPointer<QQuickItem> m_layout;
    std::function<void(QRectF &)> m_handler;
};

void followKeyboard(QQuickWindow *window, TForm *form)
{
    QInputMethod *im = QGuiApplication::inputMethod();
    const auto update = [window, form, im] {
        if (!window->isVisible())
            return;
        if (im->isVisible()) {
            const QRect local = im->keyboardRectangle().toRect();
            form->FormVirtualKeyboardShown(
                QRect(window->mapToGlobal(local.topLeft()), local.size()));
        } else {
            form->FormVirtualKeyboardHidden();
        }
    };
    QObject::connect(im, &QInputMethod::visibleChanged, form, update);
    QObject::connect(im, &QInputMethod::keyboardRectangleChanged, form, [im, update] {
        if (im->isVisible())
            update();
    });
}

// Whether the user works the app from the keyboard: a key press says so, a press of the
// mouse or a touch says not. Every window's design reads it as `keyboardInUse`: the focus
// ring shows only then, so that a tap leaves no ring behind on the control it focused.
class InputTracker : public QObject
{
public:
    static InputTracker *instance()
    {
        static InputTracker *tracker = [] {
            auto *created = new InputTracker(qApp);
            qApp->installEventFilter(created);
            return created;
        }();
        return tracker;
    }
    [[nodiscard]] bool keyboardInUse() const { return m_keys; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            set(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            set(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;
    void set(bool keys)
    {
        if (m_keys == keys)
            return;
        m_keys = keys;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (qobject_cast<QQuickWindow *>(window))
                window->setProperty("keyboardInUse", keys);
        }
    }

    bool m_keys = false;
};

} // namespace

QQuickWindow *createScreenWindow(QQmlEngine *engine, TForm *form, const QString &design)
{
    return createScreenWindow(engine, form, QUrl(QStringLiteral("qrc:/Zavi/%1.qml").arg(design)));
}

QQuickWindow *createScreenWindow(QQmlEngine *engine, TForm *form, const QUrl &design)
{
    QQmlComponent component(engine, design);
    if (component.isError())
        qFatal("cannot load the design %s: %s", qPrintable(design.toString()),
               qPrintable(component.errorString()));
    // The frame takes the screen as `form`; a screen's own design takes it again, typed
    // with the screen's class, as `screen`.
    QObject *object = component.beginCreate(engine->rootContext());
    if (object) {
        QVariantMap properties{{QStringLiteral("form"), QVariant::fromValue(form)}};
        if (object->metaObject()->indexOfProperty("screen") >= 0)
            properties.insert(QStringLiteral("screen"), QVariant::fromValue(form));
        component.setInitialProperties(object, properties);
        component.completeCreate();
    }
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window)
        qFatal("cannot create the window %s: %s", qPrintable(design.toString()),
               qPrintable(component.errorString()));

    QObject::connect(form, &TForm::focusRequested, window, [window](const QString &name) {
        if (auto *item = window->findChild<QQuickItem *>(name))
            item->forceActiveFocus();
    });
    QObject::connect(window, &QQuickWindow::activeFocusItemChanged, form, [window, form] {
        const QQuickItem *item = window->activeFocusItem();
        form->setFocusedControl(item ? item->objectName() : QString());
        form->FormFocusChanged();
    });
    window->setProperty("keyboardInUse", InputTracker::instance()->keyboardInUse());
    followKeyboard(window, form);
    form->FormCreate(std::make_unique<QuickScrollFrame>(window));
    return window;
}
