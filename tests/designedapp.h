#pragma once

#include "shell/zavi.h"
#include "tests/fixtures.h"

#include <QQmlEngine>

// The app as a user meets it: its real design, started on the main screen. The platform
// services are the test's own (`services`) unless the test hands in others.
class DesignedApp
{
public:
    explicit DesignedApp(const Settings &settings, PlatformServices *platform = nullptr);

    // The main screen's window.
    [[nodiscard]] QQuickWindow *menu();
    // The same, once it shows; null when it never does.
    [[nodiscard]] QQuickWindow *shownMenu();
    // Taps `button` on the menu, then returns the window of the screen it opens once that
    // window shows and the menu has gone; null otherwise.
    template <typename Screen> QQuickWindow *open(const char *button)
    {
        QQuickWindow *menu = shownMenu();
        if (!menu)
            return nullptr;
        clickItem(menu, QLatin1String(button));
        return shownInsteadOf(menu, zavi.window(zavi.screen<Screen>()));
    }

    QQmlEngine engine;
    TestServices services;
    Zavi zavi;

private:
    static QQuickWindow *shownInsteadOf(QQuickWindow *menu, QQuickWindow *window);
};
