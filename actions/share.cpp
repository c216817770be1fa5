#include "actions/share.h"

#include "shell/form.h"
#include "shell/platform.h"

void TShowShareSheetAction::Execute(const QString &target)
{
    if (OnBeforeExecute)
        OnBeforeExecute();
    if (ShareService *service = m_form->services()->shareService())
        service->share(TextMessage, {m_form, target});
}
