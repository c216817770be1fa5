// Registration and profile (the main screen's page 2).

#include "account/cadastro.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/errors.h"
#include "data/modulo.h"
#include "data/settings.h"
#include "shell/dialogs.h"
#include "shell/form.h"
#include "shell/platform.h"
#include "shell/zavi.h"

#include <QCoreApplication>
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
Dataset *openRemoteUser(TDModulo *dm, const QString &email)
{
    Dataset *usuario = dm->uqryRemotoUsuario();
    usuario->requery(email);
    return usuario;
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
        Dialogs *activity = m_form->dialogs();
        activity->setActivityText(tr("Aguarde..."));
        activity->showActivity();
        try {
            activity->setActivityText(tr("Conectando a base de dados do Zavi..."));
            QCoreApplication::processEvents(); // let the dialog show before the wait
            QThread::msleep(100);
            dm()->uniConnRemoto()->open();
            m_pages.switchUpdates(false);
            m_pages.showForm();
            m_form->setFocus(QStringLiteral("edEmail"));
            activity->hideActivity();
        } catch (const std::exception &) {
            activity->hideActivity();
            activity->showMessage(tr("Sem conexão com a Internet."));
        }
    });
}

void TCadastro::prcVerificarEmail()
{
    // Moving the focus below makes the field report its exit: one check at a time.
    if (m_checkingEmail)
        return;
    m_checkingEmail = true;
    const auto done = qScopeGuard([this] { m_checkingEmail = false; });

    if (!EmailValido(m_edEmail)) {
        m_form->dialogs()->showMessage(tr("Email inválido"));
        return;
    }
    enableDetails();
    dm()->reconnectRemote();
    Dataset *usuario = openRemoteUser(dm(), m_edEmail);
    if (usuario->recordCount() > 0) {
        setEdNomeUsuario(usuario->asString(QStringLiteral("nome")));
        setCbPerfil(int(usuario->asInteger(QStringLiteral("PerfilProfissional"))));
        setCbUF(int(usuario->asInteger(QStringLiteral("UF"))));
    } else {
        setEdNomeUsuario({});
        setCbPerfil(-1);
        setCbUF(-1);
    }
    m_form->setFocus(QStringLiteral("edNomeUsuario"));
}

void TCadastro::edEmailExit()
{
    guarded([this] { prcVerificarEmail(); });
}

void TCadastro::edEmailKeyUp(int key)
{
    if (isReturn(key))
        guarded([this] { prcVerificarEmail(); });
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
                m_form->setFocus(QString::fromLatin1(check.control));
                m_form->dialogs()->showMessage(check.message);
                return;
            }
        }
        const int uf = m_cbUF;

        dm()->reconnectRemote();
        Dataset *usuario = openRemoteUser(dm(), m_edEmail);
        try {
            postRemoteUser(usuario, uf);
        } catch (const DbError &e) {
            // Another device registered the e-mail since the look-up: that record is this
            // user's, and the save edits it as it edits one found at once.
            if (e.kind() != DbError::Kind::DuplicateKey ||
                usuario->state() != Dataset::State::Insert)
                throw;
            usuario = openRemoteUser(dm(), m_edEmail);
            postRemoteUser(usuario, uf);
        }

        dm()->reconnectLocal();
        const QVariantList user = {usuario->asInteger(QStringLiteral("usuario_id")),
                                   usuario->asString(QStringLiteral("nome")),
                                   usuario->asString(QStringLiteral("email")), estados().at(uf)};
        // The file holds one user row; a file that has lost it gets it back.
        if (dm()->executeLocal(
                QStringLiteral("UPDATE usuarios_tb SET usuario_id=?, nome=?, email=?, UF=?"),
                user) == 0)
            dm()->executeLocal(QStringLiteral("INSERT INTO usuarios_tb (usuario_id, nome, email, "
                                              "UF) VALUES (?, ?, ?, ?)"),
                               user);
        Dataset *local = dm()->uqryLocalUsuario();
        local->close();
        local->open();
        m_pages.showMenu();
        m_pages.switchUpdates(true);
    });
}

void TCadastro::postRemoteUser(Dataset *usuario, int uf)
{
    if (usuario->recordCount() > 0) {
        usuario->edit();
        usuario->setValue(QStringLiteral("nome"), m_edNomeUsuario);
        usuario->setValue(QStringLiteral("email"), m_edEmail);
        usuario->setValue(QStringLiteral("PerfilProfissional"), m_cbPerfil);
        usuario->setValue(QStringLiteral("UF"), uf);
    } else {
        // The password stored for new users is a deployment setting, never a constant.
        const QString password = m_form->app()->settings().newUserPassword();
        if (password.isEmpty())
            throw AppError(tr("Não foi possível concluir o cadastro: o Zavi não está "
                              "configurado para receber novos usuários."));
        usuario->append();
        usuario->setValue(QStringLiteral("nome"), m_edNomeUsuario);
        usuario->setValue(QStringLiteral("email"), m_edEmail);
        usuario->setValue(QStringLiteral("data_cadastro"),
                          QDateTime(m_form->services()->now().date(), QTime(0, 0)));
        usuario->setValue(QStringLiteral("PerfilProfissional"), m_cbPerfil);
        usuario->setValue(QStringLiteral("UF"), uf);
        usuario->setValue(QStringLiteral("senha"), password);
    }
    usuario->post();
}

void TCadastro::callPerfilClick()
{
    guarded([this] {
        Dataset *usuario =
            openRemoteUser(dm(), dm()->uqryLocalUsuario()->asString(QStringLiteral("email")));
        setEdEmail(usuario->asString(QStringLiteral("email")));
        setEdNomeUsuario(usuario->asString(QStringLiteral("nome")));
        setCbPerfil(int(usuario->asInteger(QStringLiteral("PerfilProfissional"))));
        setCbUF(int(usuario->asInteger(QStringLiteral("UF"))));
        enableDetails();
        setProfileMode();
        m_pages.showForm();
    });
}
