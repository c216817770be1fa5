// The main screen's suggestions page.

#include "dataset.h"
#include "login.h"
#include "modulo.h"
#include "tabcontrol.h"
#include "zavi.h"

void TfrmLogin::Button4Click()
{
    guarded([this] {
        if (m_memMsg.isEmpty()) {
            setFocus(QStringLiteral("memMsg"));
            dialogs()->showMessage(tr("Escreava sua mensagem."));
            return;
        }
        Dataset *sugestoes = m_dm->uqryRemotoSugestoes();
        sugestoes->close();
        sugestoes->setParam(0, m_dm->uqryLocalUsuario()->asInteger(QStringLiteral("usuario_id")));
        sugestoes->open();
        sugestoes->append();
        const QDate date = app()->now().date();
        const QTime time = app()->now().time();
        sugestoes->setValue(QStringLiteral("IdUser"),
                            m_dm->uqryLocalUsuario()->asInteger(QStringLiteral("usuario_id")));
        sugestoes->setValue(QStringLiteral("Mensagm"), m_memMsg);
        sugestoes->setValue(QStringLiteral("Data"), date);
        sugestoes->setValue(QStringLiteral("Hora"), time);
        sugestoes->post();
        dialogs()->showMessage(tr("Mensagem enviada! Analisaremos com atenção. Muito Obrigado!"));
        m_tcLogin->goToPage(ti_0Menu);
    });
}
