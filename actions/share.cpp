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

QString ShareText::signatureLine()
{
    return QStringLiteral("enviado através do ZAVI - Pautalex (%1)")
        .arg(QLatin1String(productAddress));
}

QString ShareText::join(const QStringList &lines)
{
#ifdef Q_OS_WIN
    return lines.join(QStringLiteral("\r\n"));
#else
    return lines.join(QLatin1Char('\n'));
#endif
}
