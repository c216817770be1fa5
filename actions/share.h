#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TForm;

// A screen's share action: just before it runs, the screen composes TextMessage; the
// text then goes to the platform's share facility, asked for at that moment. Where the
// platform has none, the text is composed and nothing is shown.
class TShowShareSheetAction
{
public:
    explicit TShowShareSheetAction(TForm *form) : m_form(form) {}

    std::function<void()> OnBeforeExecute;
    QString TextMessage;

    // Runs the share from the control the user tapped (its object name).
    void Execute(const QString &target);

private:
    TForm *m_form;
};

namespace ShareText {
// The product's web address, which ends the signature line.
inline constexpr auto productAddress = "https://zavi.app.br";
// The last line of the shared term, entry, contact and page.
QString signatureLine();
// The invitation to the app, which ends with the product's address and no signature.
QString invitation();
// The lines joined by the platform's line break, with none after the last; a line may
// hold line breaks of its own.
QString join(const QStringList &lines);
} // namespace ShareText
