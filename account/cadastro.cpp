// The main screen's registration and profile page.

#include "connection.h"
#include "dataset.h"
#include "errors.h"
#include "login.h"
#include "modulo.h"
#include "settings.h"
#include "tabcontrol.h"
#include "zavi.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

namespace {
int validIndex(int index, qsizetype count)
{
    return index >= 0 && index < count ? index : -1;
}

// The server's records of an e-mail, in uqryRemotoUsuario.
Dataset *openRemoteUser(TDModulo *dm, const QString &email)
{
    Dataset *usuario = dm->uqryRemotoUsuario();
    usuario->close();
    usuario->setParam(0, email);
    usuario->open();
    return usuario;
}
} // namespace

void TfrmLogin::setEdEmail(const QString &text)
{
    if (store(m_edEmail, text.left(emailLength)))
        emit registrationChanged();
}

void TfrmLogin::setEdNomeUsuario(const QString &text)
{
    if (store(m_edNomeUsuario, text.left(nameLength)))
        emit registrationChanged();
}

void TfrmLogin::setCbPerfil(int index)
{
    if (store(m_cbPerfil, validIndex(index, perfis().size())))
        cbPerfilChange();
}

void TfrmLogin::setCbUF(int index)
{
    if (store(m_cbUF, validIndex(index, estados().size())))
        cbUFChange();
}

void TfrmLogin::cbPerfilChange()
{
    m_lbPerfil = false;
    emit registrationChanged();
}

void TfrmLogin::cbUFChange()
{
    m_lbUF = false;
    emit registrationChanged();
}

void TfrmLogin::enableDetails()
{
    m_detailsEnabled = true;
    emit registrationChanged();
}

void TfrmLogin::setProfileMode()
{
    if (m_layVoltar)
        return;
    m_layVoltar = true;
    emit profileModeChanged();
}

bool TfrmLogin::EmailValido(const QString &text)
{
    // QString::trimmed() would keep control characters other than blanks.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    const QStringView email = QStringView(text).sliced(begin, end - begin);
    const qsizetype at = email.indexOf(u'@');
    if (at <= 0)
        return false;
    const QStringView domain = email.sliced(at + 1);
    return !domain.isEmpty() && domain.indexOf(u'.') >= 2;
}

void TfrmLogin::SpeedButton3Click()
{
    Dialogs *activity = dialogs();
    activity->setActivityText(tr("Aguarde..."));
    activity->showActivity();
    try {
        activity->setActivityText(tr("Conectando a base de dados do Zavi..."));
        QCoreApplication::processEvents(); // let the dialog show before the wait
        QThread::msleep(100);
        m_dm->uniConnRemoto()->open();
        m_tmAtualizar->stop();
        m_tcLogin->goToPage(ti_2Cadastrar);
        setFocus(QStringLiteral("edEmail"));
        activity->hideActivity();
    } catch (const std::exception &) {
        activity->hideActivity();
        activity->showMessage(tr("Sem conexão com a Internet."));
    }
}

void TfrmLogin::prcVerificarEmail()
{
    // Moving the focus below makes the field report its exit: one check at a time.
    if (m_checkingEmail)
        return;
    m_checkingEmail = true;
    const auto done = qScopeGuard([this] { m_checkingEmail = false; });

    if (!EmailValido(m_edEmail)) {
        dialogs()->showMessage(tr("Email inválido"));
        return;
    }
    enableDetails();
    m_dm->reconnectRemote();
    Dataset *usuario = openRemoteUser(m_dm, m_edEmail);
    if (usuario->recordCount() > 0) {
        setEdNomeUsuario(usuario->asString(QStringLiteral("nome")));
        setCbPerfil(int(usuario->asInteger(QStringLiteral("PerfilProfissional"))));
        setCbUF(int(usuario->asInteger(QStringLiteral("UF"))));
    } else {
        setEdNomeUsuario({});
        setCbPerfil(-1);
        setCbUF(-1);
    }
    setFocus(QStringLiteral("edNomeUsuario"));
}

void TfrmLogin::edEmailExit()
{
    guarded([this] { prcVerificarEmail(); });
}

void TfrmLogin::edEmailKeyUp(int key)
{
    if (isReturn(key))
        guarded([this] { prcVerificarEmail(); });
}

void TfrmLogin::edNomeUsuarioKeyUp(int key)
{
    if (isReturn(key))
        setFocus(QStringLiteral("cbPerfil"));
}

void TfrmLogin::cbPerfilKeyUp(int key)
{
    if (isReturn(key))
        setFocus(QStringLiteral("cbUF"));
}

void TfrmLogin::cbUFKeyUp(int key)
{
    if (isReturn(key))
        setFocus(QStringLiteral("btCadastro"));
}

void TfrmLogin::btCadastroClick()
{
    guarded([this] {
        const struct
        {
            bool failed;
            const char *control;
            QString message;
        } checks[] = {
            {m_edEmail.isEmpty(), "edEmail", tr("Favor preencher seu e-mail.")},
            {m_edNomeUsuario.isEmpty(), "edNomeUsuario", tr("Favor preencher com seu nome.")},
            {m_cbPerfil < 0, "cbPerfil", tr("Escolha o Perfil mais adequado para você.")},
            {m_cbUF < 0, "cbUF", tr("Favor selecionar seu Estado")},
        };
        for (const auto &check : checks) {
            if (check.failed) {
                setFocus(QString::fromLatin1(check.control));
                dialogs()->showMessage(check.message);
                return;
            }
        }
        const int uf = m_cbUF;

        m_dm->reconnectRemote();
        Dataset *usuario = openRemoteUser(m_dm, m_edEmail);
        if (usuario->recordCount() > 0) {
            usuario->edit();
            usuario->setValue(QStringLiteral("nome"), m_edNomeUsuario);
            usuario->setValue(QStringLiteral("email"), m_edEmail);
            usuario->setValue(QStringLiteral("PerfilProfissional"), m_cbPerfil);
            usuario->setValue(QStringLiteral("UF"), uf);
        } else {
            // The password stored for new users is a deployment setting, never a constant.
            const QString password = app()->settings().newUserPassword();
            if (password.isEmpty())
                throw AppError(tr("Não foi possível concluir o cadastro: o Zavi não está "
                                  "configurado para receber novos usuários."));
            usuario->append();
            usuario->setValue(QStringLiteral("nome"), m_edNomeUsuario);
            usuario->setValue(QStringLiteral("email"), m_edEmail);
            usuario->setValue(QStringLiteral("data_cadastro"),
                              QDateTime(app()->now().date(), QTime(0, 0)));
            usuario->setValue(QStringLiteral("PerfilProfissional"), m_cbPerfil);
            usuario->setValue(QStringLiteral("UF"), uf);
            usuario->setValue(QStringLiteral("senha"), password);
        }
        usuario->post();

        m_dm->reconnectLocal();
        m_dm->executeLocal(
            QStringLiteral("UPDATE usuarios_tb SET usuario_id=?, nome=?, email=?, UF=?"),
            {usuario->asInteger(QStringLiteral("usuario_id")),
             usuario->asString(QStringLiteral("nome")), usuario->asString(QStringLiteral("email")),
             estados().at(uf)});
        Dataset *local = m_dm->uqryLocalUsuario();
        local->close();
        local->open();
        m_tcLogin->goToPage(ti_0Menu);
        if (!m_tmAtualizar->isActive())
            m_tmAtualizar->start();
    });
}

void TfrmLogin::callPerfilClick()
{
    guarded([this] {
        Dataset *usuario =
            openRemoteUser(m_dm, m_dm->uqryLocalUsuario()->asString(QStringLiteral("email")));
        setEdEmail(usuario->asString(QStringLiteral("email")));
        setEdNomeUsuario(usuario->asString(QStringLiteral("nome")));
        setCbPerfil(int(usuario->asInteger(QStringLiteral("PerfilProfissional"))));
        setCbUF(int(usuario->asInteger(QStringLiteral("UF"))));
        enableDetails();
        setProfileMode();
        m_tcLogin->goToPage(ti_2Cadastrar);
    });
}
