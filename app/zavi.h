#pragma once

#include "settings.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <functional>

class Dialogs;
class QQmlEngine;
class QQuickWindow;
class ShareService;
class TfrmGlossario;
class TDModulo;
class TForm;
class TfrmLogin;

// The application: the data module, the dialogs and every screen, each created once
// and kept until the end. With a QML engine each screen gets its window; without one
// (tests of behaviour) the screens run headless.
class Zavi : public QObject
{
    Q_OBJECT

public:
    explicit Zavi(const Settings &settings, QQmlEngine *engine = nullptr,
                  QObject *parent = nullptr);
    ~Zavi() override;

    [[nodiscard]] const Settings &settings() const { return m_settings; }
    [[nodiscard]] TDModulo *DModulo() const { return m_dmodulo; }
    // The clock of the registration and the suggestions; tests may hold it still.
    [[nodiscard]] QDateTime now() const { return m_clock(); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    [[nodiscard]] Dialogs *dialogs() const { return m_dialogs; }
    [[nodiscard]] TfrmLogin *frmLogin() const { return m_frmLogin; }
    // The glossary screen, created on first use.
    [[nodiscard]] TfrmGlossario *frmGlossario();

    // The platform's share sheet; none on the desktop.
    [[nodiscard]] ShareService *shareService() const { return m_shareService; }
    void setShareService(ShareService *service) { m_shareService = service; }
    [[nodiscard]] QQuickWindow *window(TForm *form) const { return m_windows.value(form); }

    // Installs the shipped local database when the device has none, then shows the
    // main screen. Failures are reported in the message box.
    void start();

private:
    void createWindow(TForm *form, const QString &design);

    Settings m_settings;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QQmlEngine *m_engine;
    Dialogs *m_dialogs;
    TDModulo *m_dmodulo;
    TfrmLogin *m_frmLogin;
    TfrmGlossario *m_frmGlossario = nullptr;
    ShareService *m_shareService = nullptr;
    QHash<TForm *, QQuickWindow *> m_windows;
};
