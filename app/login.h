#pragma once

#include "atualizacao.h"
#include "form.h"

#include <QStringList>

class QTimer;
class TDModulo;
class TabControl;

// The main screen: the menu, the welcome page, registration and profile, about, the
// progress of the content update and suggestions, as the six pages of tcLogin.
class TfrmLogin : public TForm
{
    Q_OBJECT
    Q_MOC_INCLUDE("tabcontrol.h")
    Q_MOC_INCLUDE("modulo.h")
    QML_ELEMENT
    QML_UNCREATABLE("The main screen is created at start-up.")
    Q_PROPERTY(TabControl *tcLogin READ tcLogin CONSTANT)
    Q_PROPERTY(TDModulo *dm READ dm CONSTANT)
    Q_PROPERTY(bool callFaleVisible READ callFaleVisible NOTIFY calloutsChanged)
    Q_PROPERTY(bool callPerfilVisible READ callPerfilVisible NOTIFY calloutsChanged)
    Q_PROPERTY(bool callAmigosVisible READ callAmigosVisible NOTIFY calloutsChanged)
    Q_PROPERTY(bool layVoltarVisible READ layVoltarVisible NOTIFY profileModeChanged)
    Q_PROPERTY(QString btCadastroText READ btCadastroText NOTIFY profileModeChanged)
    Q_PROPERTY(QStringList perfis READ perfis CONSTANT)
    Q_PROPERTY(QStringList estados READ estados CONSTANT)
    Q_PROPERTY(QString edEmail READ edEmail WRITE setEdEmail NOTIFY registrationChanged)
    Q_PROPERTY(
        QString edNomeUsuario READ edNomeUsuario WRITE setEdNomeUsuario NOTIFY registrationChanged)
    Q_PROPERTY(bool detailsEnabled READ detailsEnabled NOTIFY registrationChanged)
    Q_PROPERTY(int cbPerfil READ cbPerfil WRITE setCbPerfil NOTIFY registrationChanged)
    Q_PROPERTY(int cbUF READ cbUF WRITE setCbUF NOTIFY registrationChanged)
    Q_PROPERTY(bool lbPerfilVisible READ lbPerfilVisible NOTIFY registrationChanged)
    Q_PROPERTY(bool lbUFVisible READ lbUFVisible NOTIFY registrationChanged)
    Q_PROPERTY(QString memMsg READ memMsg WRITE setMemMsg NOTIFY memMsgChanged)
    Q_PROPERTY(QString lbAtualizando READ lbAtualizando NOTIFY progressChanged)
    Q_PROPERTY(double progressMinimum READ progressMinimum NOTIFY progressChanged)
    Q_PROPERTY(double progressMaximum READ progressMaximum NOTIFY progressChanged)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY progressChanged)

public:
    enum Page { ti_0Menu, ti_1BoasVindas, ti_2Cadastrar, ti_3Sobre, ti_4Atualizar, ti_5Sugestoes };
    Q_ENUM(Page)

    explicit TfrmLogin(Zavi *app);

    [[nodiscard]] TabControl *tcLogin() const { return m_tcLogin; }
    [[nodiscard]] TDModulo *dm() const { return m_dm; }
    [[nodiscard]] QTimer *tmAtualizar() const { return m_tmAtualizar; }
    [[nodiscard]] int contactTaps() const { return m_contactTaps; }
    [[nodiscard]] int profileTaps() const { return m_profileTaps; }
    [[nodiscard]] bool callFaleVisible() const { return m_callFale; }
    [[nodiscard]] bool callPerfilVisible() const { return m_callPerfil; }
    [[nodiscard]] bool callAmigosVisible() const { return m_callAmigos; }
    [[nodiscard]] bool layVoltarVisible() const { return m_layVoltar; }
    [[nodiscard]] QString btCadastroText() const;
    [[nodiscard]] static QStringList perfis();
    [[nodiscard]] static QStringList estados();
    // The registration page. The texts keep to what the server's columns hold.
    static constexpr int nameLength = 50;
    static constexpr int emailLength = 100;
    [[nodiscard]] const QString &edEmail() const { return m_edEmail; }
    void setEdEmail(const QString &text);
    [[nodiscard]] const QString &edNomeUsuario() const { return m_edNomeUsuario; }
    void setEdNomeUsuario(const QString &text);
    // Whether edNomeUsuario, cbPerfil and cbUF are enabled.
    [[nodiscard]] bool detailsEnabled() const { return m_detailsEnabled; }
    // The selected positions of the two lists; -1 when nothing is selected.
    [[nodiscard]] int cbPerfil() const { return m_cbPerfil; }
    void setCbPerfil(int index);
    [[nodiscard]] int cbUF() const { return m_cbUF; }
    void setCbUF(int index);
    [[nodiscard]] bool lbPerfilVisible() const { return m_lbPerfil; }
    [[nodiscard]] bool lbUFVisible() const { return m_lbUF; }
    // The e-mail format rule of the registration.
    [[nodiscard]] static bool EmailValido(const QString &text);

    [[nodiscard]] const QString &memMsg() const { return m_memMsg; }
    void setMemMsg(const QString &text);
    [[nodiscard]] const QString &lbAtualizando() const { return m_lbAtualizando; }
    [[nodiscard]] double progressMinimum() const { return m_progressMinimum; }
    [[nodiscard]] double progressMaximum() const { return m_progressMaximum; }
    [[nodiscard]] double progressValue() const { return m_progressValue; }
    void setLbAtualizando(const QString &text);
    void setProgressMinimum(double value);
    void setProgressMaximum(double value);
    void setProgressValue(double value);
    // One content update run; tmAtualizar calls it.
    void tmAtualizarTimer();
    [[nodiscard]] const ContentUpdate &atualizacao() const { return m_atualizacao; }

    Q_INVOKABLE void Button1Click();
    Q_INVOKABLE void Button2Click();
    Q_INVOKABLE void Button3Click();
    Q_INVOKABLE void SpeedButton1Click();
    Q_INVOKABLE void btSairClick();
    Q_INVOKABLE void SpeedButton4Click();
    Q_INVOKABLE void Image4Click();
    Q_INVOKABLE void Image5Click();
    Q_INVOKABLE void Image3Click();
    Q_INVOKABLE void callFaleClick();
    Q_INVOKABLE void callPerfilClick();
    Q_INVOKABLE void SpeedButton3Click();
    Q_INVOKABLE void btCadastroClick();
    Q_INVOKABLE void edEmailExit();
    // Key handlers take Qt key codes; Return and Enter move on.
    Q_INVOKABLE void edEmailKeyUp(int key);
    Q_INVOKABLE void edNomeUsuarioKeyUp(int key);
    Q_INVOKABLE void cbPerfilKeyUp(int key);
    Q_INVOKABLE void cbUFKeyUp(int key);
    Q_INVOKABLE void Button4Click();
    void FormClose() override;

signals:
    // The main screen was closed: the application ends.
    void closed();
    void calloutsChanged();
    void profileModeChanged();
    void memMsgChanged();
    void registrationChanged();
    void progressChanged();

protected:
    void FormShow() override;

private:
    void setCallouts(bool fale, bool perfil, bool amigos);
    void prcVerificarEmail();
    void cbPerfilChange();
    void cbUFChange();
    void enableDetails();
    void setProfileMode();

    TDModulo *m_dm;
    TabControl *m_tcLogin;
    QTimer *m_tmAtualizar;
    int m_contactTaps = 0;
    int m_profileTaps = 0;
    bool m_callFale = false;
    bool m_callPerfil = false;
    bool m_callAmigos = false;
    bool m_layVoltar = false;
    QString m_edEmail;
    QString m_edNomeUsuario;
    bool m_detailsEnabled = false;
    int m_cbPerfil = -1;
    int m_cbUF = -1;
    bool m_lbPerfil = true;
    bool m_lbUF = true;
    bool m_checkingEmail = false;
    QString m_memMsg;
    QString m_lbAtualizando;
    double m_progressMinimum = 0;
    double m_progressMaximum = 100;
    double m_progressValue = 0;
    ContentUpdate m_atualizacao;
};
