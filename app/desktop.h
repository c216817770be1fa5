#pragma once

#include "app/desktopshare.h"
#include "shell/platform.h"

// The desktop's phone dialer: the application the desktop hands tel: links to (a
// phone-link or softphone app), where one is registered.
class DesktopDialer : public PhoneDialer
{
public:
    // Whether the desktop has an application for tel: links, asked anew each time.
    [[nodiscard]] bool available() const;
    // Hands tel:<number> to that application.
    void call(const QString &number) override;
};

// What a desktop offers the app: its clock, the share sheet the app draws itself and,
// where one is registered, a phone dialer.
class DesktopServices : public PlatformServices
{
public:
    [[nodiscard]] ShareService *shareService() override { return &m_share; }
    [[nodiscard]] PhoneDialer *phoneDialer() override
    {
        return m_dialer.available() ? &m_dialer : nullptr;
    }
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    DesktopShareSheet m_share;
    DesktopDialer m_dialer;
};
