#include "app/windowgone.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

bool WindowGone::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    bool shownGone = false;
    bool otherShown = false;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // Only a window on screen has a native window to compare.
        if (!window->isVisible())
            continue;
        if (window->winId() == destroyed->window)
            shownGone = true;
        else
            otherShown = true;
    }
    if (shownGone && !otherShown)
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return false;
}
