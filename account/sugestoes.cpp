// Suggestions (the main screen's page 5).

#include "account/sugestoes.h"

#include "data/dataset.h"
#include "data/modulo.h"
#include "shell/dialogs.h"
#include "shell/form.h"
#include "shell/platform.h"
#include "shell/zavi.h"

TSugestoes::TSugestoes(TForm *form, AccountPages pages)
    : QObject(form), m_form(form), m_pages(std::move(pages))
{}

void TSugestoes::setMemMsg(const QString &text)
{
    if (m_memMsg == text)
        return;
    m_memMsg = text;
    emit memMsgChanged();
}

void TSugestoes::Button4Click()
{
    m_form->guarded([this] {
        if (m_memMsg.isEmpty()) {
            m_form->setFocus(QStringLiteral("memMsg"));
            m_form->dialogs()->showMessage(tr("Escreava sua mensagem."));
            return;
        }
        TDModulo *dm = m_form->app()->DModulo();
        const qint64 user = dm->uqryLocalUsuario()->asInteger(QStringLiteral("usuario_id"));
        Dataset *sugestoes = dm->uqryRemotoSugestoes();
        sugestoes->requery(user);
        sugestoes->append();
        // One reading of the clock: read twice, the date and the time could straddle
        // midnight.
        const QDateTime now = m_form->services()->now();
        sugestoes->setValue(QStringLiteral("IdUser"), user);
        sugestoes->setValue(QStringLiteral("Mensagm"), m_memMsg);
        sugestoes->setValue(QStringLiteral("Data"), now.date());
        sugestoes->setValue(QStringLiteral("Hora"), now.time());
        sugestoes->post();
        m_form->dialogs()->showMessage(
            tr("Mensagem enviada! Analisaremos com atenção. Muito Obrigado!"));
        m_pages.showMenu();
    });
}
