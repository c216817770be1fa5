#pragma once

#include "shell/platform.h"

#include <QUrl>

// The desktop's share sheet, which the app draws itself next to the control tapped: the
// text goes to the clipboard, to the desktop's e-mail program, or to WhatsApp on the web.
class DesktopShareSheet : public ShareService
{
public:
    void share(const QString &text, const ShareTarget &target) override;

    // A new e-mail with the text's first line as subject and the whole text as body.
    [[nodiscard]] static QUrl emailUrl(const QString &text);
    // WhatsApp's link that opens a message holding the text.
    [[nodiscard]] static QUrl whatsAppUrl(const QString &text);
};
