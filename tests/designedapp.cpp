#include "tests/designedapp.h"

#include "screens/login/login.h"

#include <QQuickWindow>
#include <QTest>

DesignedApp::DesignedApp(const Settings &settings, PlatformServices *platform)
    : zavi(settings, platform ? platform : &services, (prepareQml(engine), &engine))
{
    zavi.start(zavi.screen<TfrmLogin>());
}

QQuickWindow *DesignedApp::menu()
{
    return zavi.window(zavi.screen<TfrmLogin>());
}

QQuickWindow *DesignedApp::shownMenu()
{
    return QTest::qWaitForWindowExposed(menu()) ? menu() : nullptr;
}

QQuickWindow *DesignedApp::shownInsteadOf(QQuickWindow *menu, QQuickWindow *window)
{
    if (!QTest::qWaitForWindowExposed(window) ||
        !QTest::qWaitFor([menu] { return !menu->isVisible(); }))
        return nullptr;
    return window;
}
