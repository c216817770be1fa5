#pragma once

#include "shell/platform.h"

// What a desktop offers the app: its clock. It has no phone dialer and no share sheet.
class DesktopServices : public PlatformServices
{
public:
    [[nodiscard]] ShareService *shareService() override { return nullptr; }
    [[nodiscard]] PhoneDialer *phoneDialer() override { return nullptr; }
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
};
