#include "login.h"

#include "dataset.h"
#include "glossario.h"
#include "modulo.h"
#include "tabcontrol.h"
#include "zavi.h"

#include <QTimer>

namespace {
// The interval of the content update timer after a run: hourly.
constexpr int updateEveryMs = 3600000;

// The progress page and the page moves, as the content update drives them.
UpdateScreen progressPage(TfrmLogin *form)
{
    return {[form] { form->tcLogin()->goToPage(TfrmLogin::ti_4Atualizar); },
            [form] { form->tcLogin()->goToPage(TfrmLogin::ti_0Menu); },
            [form](const QString &text) { form->setLbAtualizando(text); },
            [form](double minimum, double maximum) {
                form->setProgressMinimum(minimum);
                form->setProgressMaximum(maximum);
            },
            [form](double position) { form->setProgressValue(position); },
            [] { processEventsGuarded(); }};
}
} // namespace

TfrmLogin::TfrmLogin(Zavi *app)
    : TForm(QStringLiteral("Zavi"), app), m_dm(app->DModulo()), m_tcLogin(new TabControl(6, this)),
      m_tmAtualizar(new QTimer(this)), m_atualizacao(m_dm, progressPage(this))
{
    // Created disabled, with the platform's default first interval.
    m_tmAtualizar->setInterval(1000);
    connect(m_tmAtualizar, &QTimer::timeout, this, &TfrmLogin::tmAtualizarTimer);
}

QString TfrmLogin::btCadastroText() const
{
    return m_layVoltar ? tr("Salvar") : tr("Começar Agora!");
}

QStringList TfrmLogin::perfis()
{
    return {tr("Jornalista"), tr("Profissional do Direito"), tr("Estudante de Jornalismo"),
            tr("Estudante de Direito"), tr("Outros")};
}

QStringList TfrmLogin::estados()
{
    return {tr("Acre"),
            tr("Alagoas"),
            tr("Amapá"),
            tr("Amazonas"),
            tr("Bahia"),
            tr("Ceará"),
            tr("Distrito Federal"),
            tr("Espírito Santo"),
            tr("Goiás"),
            tr("Maranhão"),
            tr("Mato Grosso"),
            tr("Mato Grosso do Sul"),
            tr("Minas Gerais"),
            tr("Pará"),
            tr("Paraíba"),
            tr("Paraná"),
            tr("Pernambuco"),
            tr("Piauí"),
            tr("Rio de Janeiro"),
            tr("Rio Grande do Norte"),
            tr("Rio Grande do Sul"),
            tr("Rondônia"),
            tr("Roraima"),
            tr("Santa Catarina"),
            tr("São Paulo"),
            tr("Sergipe"),
            tr("Tocantins")};
}

void TfrmLogin::setMemMsg(const QString &text)
{
    if (store(m_memMsg, text))
        emit memMsgChanged();
}

void TfrmLogin::setLbAtualizando(const QString &text)
{
    if (store(m_lbAtualizando, text))
        emit progressChanged();
}

void TfrmLogin::setProgressMinimum(double value)
{
    if (store(m_progressMinimum, value))
        emit progressChanged();
}

void TfrmLogin::setProgressMaximum(double value)
{
    if (store(m_progressMaximum, value))
        emit progressChanged();
}

void TfrmLogin::setProgressValue(double value)
{
    if (store(m_progressValue, value))
        emit progressChanged();
}

void TfrmLogin::tmAtualizarTimer()
{
    // A run waiting at a yield keeps a second one from starting.
    if (m_atualizacao.isRunning())
        return;
    guarded([this] {
        const bool connected = m_atualizacao.connect();
        m_tmAtualizar->stop();
        // Without the server the run ends silently and tries again in an hour.
        if (connected)
            m_atualizacao.run();
        m_tmAtualizar->setInterval(updateEveryMs);
        m_tmAtualizar->start();
    });
    // The progress page has no way out: a run stopped by an error leaves it.
    if (m_tcLogin->page() == ti_4Atualizar)
        m_tcLogin->goToPage(ti_0Menu);
}

void TfrmLogin::FormShow()
{
    m_dm->reconnectLocal();
    Dataset *usuario = m_dm->uqryLocalUsuario();
    usuario->open();
    if (usuario->asInteger(QStringLiteral("usuario_id")) == 0) {
        m_tcLogin->setPage(ti_1BoasVindas);
        return;
    }
    m_tcLogin->setPage(ti_0Menu);
    // Enabling a running timer must not restart its interval.
    if (!m_tmAtualizar->isActive())
        m_tmAtualizar->start();
    m_contactTaps = 0;
    m_profileTaps = 0;
}

void TfrmLogin::Button1Click()
{
    guarded([this] {
        TfrmGlossario *glossario = app()->frmGlossario();
        glossario->show();
        glossario->tcGlossario()->setPage(0);
        hide();
        m_dm->uqryLocalGlossario()->open();
    });
}

void TfrmLogin::Button2Click()
{
    dialogs()->showMessage(tr("As Esferas de Poder estarão disponíveis em breve."));
}

void TfrmLogin::Button3Click()
{
    dialogs()->showMessage(tr("Os Adicionais estarão disponíveis em breve."));
}

void TfrmLogin::SpeedButton1Click()
{
    m_tcLogin->goToPage(ti_3Sobre);
}

void TfrmLogin::btSairClick()
{
    hide();
    emit closed();
}

void TfrmLogin::FormClose()
{
    btSairClick();
}

void TfrmLogin::SpeedButton4Click()
{
    m_tcLogin->goToPage(ti_0Menu);
}

void TfrmLogin::setCallouts(bool fale, bool perfil, bool amigos)
{
    if (m_callFale == fale && m_callPerfil == perfil && m_callAmigos == amigos)
        return;
    m_callFale = fale;
    m_callPerfil = perfil;
    m_callAmigos = amigos;
    emit calloutsChanged();
}

void TfrmLogin::Image4Click()
{
    guarded([this] {
        setCallouts(true, false, false);
        if (m_contactTaps == 1) {
            callFaleClick();
            m_contactTaps = 0;
            m_profileTaps = 0;
            setCallouts(false, m_callPerfil, m_callAmigos);
        } else {
            ++m_contactTaps;
        }
    });
}

void TfrmLogin::Image5Click()
{
    guarded([this] {
        setCallouts(false, true, false);
        if (m_profileTaps == 1) {
            callPerfilClick();
            m_contactTaps = 0;
            m_profileTaps = 0;
            setCallouts(m_callFale, false, m_callAmigos);
        } else {
            ++m_profileTaps;
        }
    });
}

void TfrmLogin::Image3Click()
{
    setCallouts(m_callFale, m_callPerfil, true);
    dialogs()->showMessage(tr("Recurso Indisponível nessa plataforma"));
}

void TfrmLogin::callFaleClick()
{
    m_tcLogin->goToPage(ti_5Sugestoes);
    setFocus(QStringLiteral("memMsg"));
}
