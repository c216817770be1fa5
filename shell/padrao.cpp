#include "shell/padrao.h"

#include "shell/zavi.h"

TfrmPadrao::TfrmPadrao(Zavi *app, const QString &name, const QString &caption)
    : TForm(app, name, caption)
{}

void TfrmPadrao::btMenuClick()
{
    moveTo(app()->mainScreen());
}

void TfrmPadrao::FormClose()
{
    guarded([this] { app()->mainScreen()->show(); });
    hide();
}
