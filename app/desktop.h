#pragma once

#include "app/desktopshare.h"
#include "shell/platform.h"

// What a desktop offers the app: its clock, and the share sheet the app draws itself. It
// has no phone dialer.
class DesktopServices : public PlatformServices
{
public:
    [[nodiscard]] ShareService *shareService() override { return &m_share; }
    [[nodiscard]] PhoneDialer *phoneDialer() override { return nullptr; }
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    DesktopShareSheet m_share;
};
