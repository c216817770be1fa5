#pragma once

#include "data/settings.h"

#include <QHash>
#include <QObject>

class Dialogs;
class PlatformServices;
class QQmlEngine;
class QQuickWindow;
class TDModulo;
class TForm;

// The application: the data module, the dialogs, the platform's services and every
// screen, each created once and kept until the end. With a QML engine each screen gets
// its window from its design; without one (tests of behaviour) the screens run headless.
class Zavi : public QObject
{
    Q_OBJECT

public:
    // `services` outlives the application.
    Zavi(const Settings &settings, PlatformServices *services, QQmlEngine *engine = nullptr,
         QObject *parent = nullptr);
    ~Zavi() override;

    [[nodiscard]] const Settings &settings() const { return m_settings; }
    [[nodiscard]] TDModulo *DModulo() const { return m_dmodulo; }
    [[nodiscard]] Dialogs *dialogs() const { return m_dialogs; }
    [[nodiscard]] PlatformServices *services() const { return m_services; }

    // The screen of class S, created on first use with its window (its design is
    // S::design) and kept until the application ends.
    template <class S> S *screen();
    // The screen of class S when it has been created; null otherwise.
    template <class S> [[nodiscard]] S *existing() const
    {
        return static_cast<S *>(m_screens.value(&S::staticMetaObject));
    }
    // The screen whose object name is `name` ("frmLogin"), when it has been created.
    [[nodiscard]] TForm *screenNamed(const QString &name) const;
    [[nodiscard]] QQuickWindow *window(const TForm *form) const { return m_windows.value(form); }

    // The main screen, which the secondary screens return to.
    [[nodiscard]] TForm *mainScreen() const { return m_main; }
    // Installs the shipped local database when the device has none, then shows `main`,
    // which becomes the main screen. Failures are reported in the message box; when the
    // database cannot be installed, the box shows in a window of its own instead of the
    // main screen, and startFailed follows once the user has closed either.
    void start(TForm *main);

signals:
    // The app could not start, and the user has read why: it ends.
    void startFailed();

private:
    void add(TForm *form, const char *design);
    // "Restaurar": the damaged local file goes aside, the shipped copy takes its place and
    // the main screen starts over on it.
    void restoreLocalDatabase();
    void showStartFailure();

    Settings m_settings;
    PlatformServices *m_services;
    QQmlEngine *m_engine;
    Dialogs *m_dialogs;
    TDModulo *m_dmodulo;
    TForm *m_main = nullptr;
    QHash<const QMetaObject *, TForm *> m_screens;
    QHash<const TForm *, QQuickWindow *> m_windows;
};

template <class S> S *Zavi::screen()
{
    if (S *created = existing<S>())
        return created;
    auto *created = new S(this);
    add(created, S::design);
    return created;
}
