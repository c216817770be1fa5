#include "shell/padrao.h"

#include "shell/zavi.h"

#include <QScopeGuard>

TfrmPadrao::TfrmPadrao(Zavi *app, const QString &name, const QString &caption)
    : TForm(app, name, caption)
{}

void TfrmPadrao::btMenuClick()
{
    moveTo(app()->mainScreen());
}

void TfrmPadrao::FormClose()
{
    guarded([this] {
        // The window closes whatever happens to the main screen.
        const auto closing = qScopeGuard([this] { hide(); });
        app()->mainScreen()->show();
    });
}
