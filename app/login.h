#pragma once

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
    [[nodiscard]] const QString &memMsg() const { return m_memMsg; }
    void setMemMsg(const QString &text);
    [[nodiscard]] const QString &lbAtualizando() const { return m_lbAtualizando; }
    [[nodiscard]] double progressMinimum() const { return m_progressMinimum; }
    [[nodiscard]] double progressMaximum() const { return m_progressMaximum; }
    [[nodiscard]] double progressValue() const { return m_progressValue; }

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
    void FormClose() override;

signals:
    // The main screen was closed: the application ends.
    void closed();
    void calloutsChanged();
    void profileModeChanged();
    void memMsgChanged();
    void progressChanged();

protected:
    void FormShow() override;

private:
    void setCallouts(bool fale, bool perfil, bool amigos);

    TDModulo *m_dm;
    TabControl *m_tcLogin;
    QTimer *m_tmAtualizar;
    int m_contactTaps = 0;
    int m_profileTaps = 0;
    bool m_callFale = false;
    bool m_callPerfil = false;
    bool m_callAmigos = false;
    bool m_layVoltar = false;
    QString m_memMsg;
    QString m_lbAtualizando;
    double m_progressMinimum = 0;
    double m_progressMaximum = 100;
    double m_progressValue = 0;
};
