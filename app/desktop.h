#pragma once

#include "app/desktopshare.h"
#include "shell/platform.h"

#include <optional>

class QProcess;

// The desktop's phone dialer: the application the desktop hands tel: links to (a
// phone-link or softphone app), where one is registered.
class DesktopDialer : public PhoneDialer
{
public:
    DesktopDialer();
    ~DesktopDialer() override;
    DesktopDialer(const DesktopDialer &) = delete;
    DesktopDialer &operator=(const DesktopDialer &) = delete;
    // Whether the desktop has an application for tel: links. The desktop takes a while
    // to say (a second on a busy machine), so a tap uses its last answer and asks again
    // in the background: a dialer installed meanwhile is found at the next tap. Only a
    // tap before the first answer waits for it.
    [[nodiscard]] bool available();
    // Hands tel:<number> to that application.
    void call(const QString &number) override;

private:
    void ask();

    QProcess *m_query = nullptr;
    std::optional<bool> m_answer;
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
