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

QString ShareText::invitation()
{
    return join({QStringLiteral("Oi, baixe também o ZAVI - aplicativo em iOS, Android e Windows, "
                                "voltado para os profissionais do Jornalismo e do Direito. Com "
                                "expressões, Termos Jurídicos, Agenda de Contatos de Órgãos "
                                "Públicos e muito mais."),
                 QString(), QLatin1String(productAddress)});
}

QString ShareText::join(const QStringList &lines)
{
#ifdef Q_OS_WIN
    return lines.join(QStringLiteral("\r\n"));
#else
    return lines.join(QLatin1Char('\n'));
#endif
}
