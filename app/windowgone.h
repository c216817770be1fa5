#pragma once

#include <QAbstractNativeEventFilter>

// Ends the app when the window on screen is destroyed without a close request (xkill,
// `xdotool windowclose`): nothing is left to use it by or to leave it with.
class WindowGone : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};
