#pragma once

#include <QString>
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
