#pragma once

#include <QDateTime>
#include <QString>

class TForm;

// The control a share started from, which anchors the share sheet.
struct ShareTarget
{
    TForm *form = nullptr;
    QString control;
};

// The platform's share facility: takes a plain text.
class ShareService
{
public:
    virtual ~ShareService() = default;
    virtual void share(const QString &text, const ShareTarget &target) = 0;
};

// The platform's phone dialer: places a call to a number as given.
class PhoneDialer
{
public:
    virtual ~PhoneDialer() = default;
    virtual void call(const QString &number) = 0;
};

// The services the platform offers the app. The app asks for a service each time it
// needs one, never keeping it: where the platform has none, the answer is null.
class PlatformServices
{
public:
    virtual ~PlatformServices() = default;
    [[nodiscard]] virtual ShareService *shareService() = 0;
    [[nodiscard]] virtual PhoneDialer *phoneDialer() = 0;
    // Whether the platform has a program that opens links of `scheme` ("mailto",
    // "https"): handing it a link then does something the user sees.
    [[nodiscard]] virtual bool hasProgramFor(const QString &scheme) = 0;
    // The clock of the registration and the suggestions.
    [[nodiscard]] virtual QDateTime now() const = 0;
};
