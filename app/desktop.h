#pragma once

#include "app/desktopshare.h"
#include "shell/platform.h"

#include <optional>

class QProcess;

// Whether the desktop has an application for links of one scheme (tel:, mailto:,
// https:). The desktop takes a while to say (a second on a busy machine), so a tap uses
// its last answer and asks again in the background: an application installed meanwhile
// is found at the next tap. Only a tap before the first answer waits for it.
class DesktopProgram
{
public:
    explicit DesktopProgram(const QString &scheme);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram &) = delete;
    DesktopProgram &operator=(const DesktopProgram &) = delete;
    [[nodiscard]] bool available();

private:
    void ask();

    QString m_scheme;
    QProcess *m_query = nullptr;
    std::optional<bool> m_answer;
};

// The desktop's phone dialer: the application the desktop hands tel: links to (a
// phone-link or softphone app), where one is registered.
class DesktopDialer : public PhoneDialer
{
public:
    [[nodiscard]] bool available() { return m_program.available(); }
    // Hands tel:<number> to that application.
    void call(const QString &number) override;

private:
    DesktopProgram m_program{QStringLiteral("tel")};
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
    [[nodiscard]] bool hasProgramFor(const QString &scheme) override;
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    DesktopShareSheet m_share;
    DesktopDialer m_dialer;
    DesktopProgram m_mail{QStringLiteral("mailto")};
    DesktopProgram m_web{QStringLiteral("https")};
};
