// Registration and profile (the main screen's page 2).

#include "account/cadastro.h"

#include "account/calls.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/modulo.h"
#include "data/remoteaccount.h"
#include "data/settings.h"
#include "shell/dialogs.h"
#include "shell/form.h"
#include "shell/platform.h"
#include "shell/zavi.h"

#include <QScopeGuard>
#include <QThread>

namespace {
bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

int validIndex(int index, qsizetype count)
{
    return index >= 0 && index < count ? index : -1;
}

// The server's records of an e-mail, in uqryRemotoUsuario.
Dataset *openRemoteUser(RemoteAccount &account, const QString &email)
{
    Dataset *usuario = account.uqryRemotoUsuario();
    usuario->requery(email);
    return usuario;
}

// The current record of uqryRemotoUsuario; empty texts and zeros when there is none.
UserRecord readUser(const Dataset *usuario)
{
    return {usuario->recordCount() > 0,
            usuario->asInteger(QStringLiteral("usuario_id")),
            usuario->asString(QStringLiteral("nome")),
            usuario->asString(QStringLiteral("email")),
            int(usuario->asInteger(QStringLiteral("PerfilProfissional"))),
            int(usuario->asInteger(QStringLiteral("UF")))};
}
} // namespace

TCadastro::TCadastro(TForm *form, AccountPages pages)
    : QObject(form), m_form(form), m_pages(std::move(pages))
{}

template <typename Body> void TCadastro::guarded(Body &&body)
{
    m_form->guarded(std::forward<Body>(body));
}

TDModulo *TCadastro::dm() const
{
    return m_form->app()->DModulo();
}

QString TCadastro::btCadastroText() const
{
    return m_layVoltar ? tr("Salvar") : tr("Começar Agora!");
}

QStringList TCadastro::perfis()
{
    return {tr("Jornalista"), tr("Profissional do Direito"), tr("Estudante de Jornalismo"),
            tr("Estudante de Direito"), tr("Outros")};
}

QStringList TCadastro::estados()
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

void TCadastro::setEdEmail(const QString &text)
{
    if (store(m_edEmail, text.left(emailLength)))
        emit changed();
}

void TCadastro::setEdNomeUsuario(const QString &text)
{
    if (store(m_edNomeUsuario, text.left(nameLength)))
        emit changed();
}

void TCadastro::setCbPerfil(int index)
{
    if (store(m_cbPerfil, validIndex(index, perfis().size())))
        cbPerfilChange();
}

void TCadastro::setCbUF(int index)
{
    if (store(m_cbUF, validIndex(index, estados().size())))
        cbUFChange();
}

void TCadastro::cbPerfilChange()
{
    m_lbPerfil = false;
    emit changed();
}

void TCadastro::cbUFChange()
{
    m_lbUF = false;
    emit changed();
}

void TCadastro::enableDetails()
{
    m_detailsEnabled = true;
    emit changed();
}

void TCadastro::setProfileMode()
{
    if (m_layVoltar)
        return;
    m_layVoltar = true;
    emit profileModeChanged();
}

bool TCadastro::EmailValido(const QString &text)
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

void TCadastro::SpeedButton3Click()
{
    guarded([this] {
        m_pages.calls->tap(QStringLiteral("SpeedButton3"), [this] {
            m_pages.calls->call<bool>(
                QStringLiteral("SpeedButton3"), tr("Conectando a base de dados do Zavi..."),
                [](RemoteAccount &account) {
                    QThread::msleep(100);
                    account.uniConnRemoto()->open();
                    return true;
                },
                [this](Outcome<bool> connected) {
                    try {
                        connected.take();
                    } catch (const std::exception &) {
                        m_form->dialogs()->showMessage(tr("Sem conexão com a Internet."));
                        return;
                    }
                    m_pages.switchUpdates(false);
                    m_pages.showForm();
                    m_form->setFocus(QStringLiteral("edEmail"));
                });
        });
    });
}

void TCadastro::prcVerificarEmail()
{
    // Moving the focus at the end makes the field report its exit: one check at a time.
    if (m_checkingEmail)
        return;
    m_checkingEmail = true;
    auto checked = qScopeGuard([this] { m_checkingEmail = false; });
    if (!EmailValido(m_edEmail)) {
        m_form->dialogs()->showMessage(tr("Email inválido"));
        return;
    }
    enableDetails();
    checked.dismiss(); // the answer's handler ends the check
    m_pages.calls->call<UserRecord>(
        QStringLiteral("edEmail"), tr("Aguarde..."),
        [email = m_edEmail](RemoteAccount &account) {
            account.reconnectRemote();
            return readUser(openRemoteUser(account, email));
        },
        [this](Outcome<UserRecord> outcome) {
            const auto checked = qScopeGuard([this] { m_checkingEmail = false; });
            const UserRecord user = outcome.take();
            if (user.found) {
                setEdNomeUsuario(user.nome);
                setCbPerfil(user.perfil);
                setCbUF(user.uf);
            } else {
                setEdNomeUsuario({});
                setCbPerfil(-1);
                setCbUF(-1);
            }
            m_form->setFocus(QStringLiteral("edNomeUsuario"));
        });
}

void TCadastro::edEmailExit()
{
    guarded(
        [this] { m_pages.calls->tap(QStringLiteral("edEmail"), [this] { prcVerificarEmail(); }); });
}

void TCadastro::edEmailKeyUp(int key)
{
    if (isReturn(key))
        edEmailExit();
}

// Return moves the focus on, in the page's tab order.
void TCadastro::edNomeUsuarioKeyUp(int key)
{
    if (isReturn(key))
        guarded([this] { m_form->setFocus(QStringLiteral("cbPerfil")); });
}

void TCadastro::cbPerfilKeyUp(int key)
{
    if (isReturn(key))
        guarded([this] { m_form->setFocus(QStringLiteral("cbUF")); });
}

void TCadastro::cbUFKeyUp(int key)
{
    if (isReturn(key))
        guarded([this] { m_form->setFocus(QStringLiteral("btCadastro")); });
}

void TCadastro::btCadastroClick()
{
    guarded([this] { m_pages.calls->tap(QStringLiteral("btCadastro"), [this] { save(); }); });
}

void TCadastro::save()
{
    // The tap moved the focus off the e-mail field, whose check may already have said
    // what is wrong: one tap, one message.
    if (m_form->dialogs()->messageOpen())
        return;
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
            m_form->setFocus(QString::fromLatin1(check.control));
            m_form->dialogs()->showMessage(check.message);
            return;
        }
    }
    const int uf = m_cbUF;
    // What the save writes, read here: the job runs on the worker's thread.
    const UserRecord form{false, 0, m_edNomeUsuario, m_edEmail, m_cbPerfil, uf};
    const QString password = m_form->app()->settings().newUserPassword();
    const QDateTime registered(m_form->services()->now().date(), QTime(0, 0));

    m_pages.calls->call<UserRecord>(
        QStringLiteral("btCadastro"), tr("Aguarde..."),
        [form, password, registered](RemoteAccount &account) {
            account.reconnectRemote();
            Dataset *usuario = openRemoteUser(account, form.email);
            try {
                postRemoteUser(usuario, form, password, registered);
            } catch (const DbError &e) {
                // Another device registered the e-mail since the look-up: that record is
                // this user's, and the save edits it as it edits one found at once.
                if (e.kind() != DbError::Kind::DuplicateKey ||
                    usuario->state() != Dataset::State::Insert)
                    throw;
                usuario = openRemoteUser(account, form.email);
                postRemoteUser(usuario, form, password, registered);
            }
            return readUser(usuario);
        },
        [this, uf](Outcome<UserRecord> outcome) {
            const UserRecord posted = outcome.take();
            dm()->reconnectLocal();
            const QVariantList user = {posted.id, posted.nome, posted.email, estados().at(uf)};
            // The file holds one user row; a file that has lost it gets it back.
            if (dm()->executeLocal(
                    QStringLiteral("UPDATE usuarios_tb SET usuario_id=?, nome=?, email=?, UF=?"),
                    user) == 0)
                dm()->executeLocal(QStringLiteral("INSERT INTO usuarios_tb (usuario_id, nome, "
                                                  "email, UF) VALUES (?, ?, ?, ?)"),
                                   user);
            Dataset *local = dm()->uqryLocalUsuario();
            local->close();
            local->open();
            m_pages.showMenu();
            m_pages.switchUpdates(true);
        });
}

void TCadastro::postRemoteUser(Dataset *usuario, const UserRecord &form, const QString &password,
                               const QDateTime &registered)
{
    if (usuario->recordCount() > 0) {
        usuario->edit();
        usuario->setValue(QStringLiteral("nome"), form.nome);
        usuario->setValue(QStringLiteral("email"), form.email);
        usuario->setValue(QStringLiteral("PerfilProfissional"), form.perfil);
        usuario->setValue(QStringLiteral("UF"), form.uf);
    } else {
        // The password stored for new users is a deployment setting, never a constant.
        if (password.isEmpty())
            throw AppError(tr("Não foi possível concluir o cadastro: o Zavi não está "
                              "configurado para receber novos usuários."));
        usuario->append();
        usuario->setValue(QStringLiteral("nome"), form.nome);
        usuario->setValue(QStringLiteral("email"), form.email);
        usuario->setValue(QStringLiteral("data_cadastro"), registered);
        usuario->setValue(QStringLiteral("PerfilProfissional"), form.perfil);
        usuario->setValue(QStringLiteral("UF"), form.uf);
        usuario->setValue(QStringLiteral("senha"), password);
    }
    usuario->post();
}

void TCadastro::callPerfilClick()
{
    guarded([this] {
        m_pages.calls->tap(QStringLiteral("callPerfil"), [this] {
            m_pages.calls->call<UserRecord>(
                QStringLiteral("callPerfil"), tr("Aguarde..."),
                [email = dm()->uqryLocalUsuario()->asString(QStringLiteral("email"))](
                    RemoteAccount &account) { return readUser(openRemoteUser(account, email)); },
                [this](Outcome<UserRecord> outcome) {
                    const UserRecord user = outcome.take();
                    setEdEmail(user.email);
                    setEdNomeUsuario(user.nome);
                    setCbPerfil(user.perfil);
                    setCbUF(user.uf);
                    enableDetails();
                    setProfileMode();
                    m_pages.showForm();
                });
        });
    });
}
