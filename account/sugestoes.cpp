// Suggestions (the main screen's page 5).

#include "account/sugestoes.h"

#include "account/calls.h"
#include "data/dataset.h"
#include "data/modulo.h"
#include "data/remoteaccount.h"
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
    m_form->guarded([this] { m_pages.calls->tap(QStringLiteral("Button4"), [this] { send(); }); });
}

void TSugestoes::send()
{
    if (m_memMsg.isEmpty()) {
        m_form->setFocus(QStringLiteral("memMsg"));
        m_form->dialogs()->showMessage(tr("Escreva sua mensagem."));
        return;
    }
    const qint64 user =
        m_form->app()->DModulo()->uqryLocalUsuario()->asInteger(QStringLiteral("usuario_id"));
    // One reading of the clock: read twice, the date and the time could straddle midnight.
    const QDateTime now = m_form->services()->now();
    m_pages.calls->call<bool>(
        QStringLiteral("Button4"), tr("Aguarde..."),
        [user, message = m_memMsg, now](RemoteAccount &account) {
            Dataset *sugestoes = account.uqryRemotoSugestoes();
            sugestoes->requery(user);
            sugestoes->append();
            sugestoes->setValue(QStringLiteral("IdUser"), user);
            sugestoes->setValue(QStringLiteral("Mensagm"), message);
            sugestoes->setValue(QStringLiteral("Data"), now.date());
            sugestoes->setValue(QStringLiteral("Hora"), now.time());
            sugestoes->post();
            return true;
        },
        [this](Outcome<bool> sent) {
            sent.take();
            m_form->dialogs()->showMessage(
                tr("Mensagem enviada! Analisaremos com atenção. Muito Obrigado!"));
            m_pages.showMenu();
        });
}
