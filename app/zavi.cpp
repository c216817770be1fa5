#include "zavi.h"

#include "dialogs.h"
#include "form.h"
#include "glossario.h"
#include "guard.h"
#include "localdb.h"
#include "login.h"
#include "modulo.h"
#include "screenwindow.h"
#include "settings.h"

#include <QQmlEngine>
#include <QQuickWindow>

Zavi::Zavi(const Settings &settings, QQmlEngine *engine, QObject *parent)
    : QObject(parent), m_settings(settings), m_engine(engine), m_dialogs(new Dialogs(this)),
      m_dmodulo(new TDModulo(settings, this)), m_frmLogin(new TfrmLogin(this))
{
    createWindow(m_frmLogin, QStringLiteral("Login"));
}

Zavi::~Zavi()
{
    // Windows bind to the screens: they go first.
    qDeleteAll(m_windows);
}

TfrmGlossario *Zavi::frmGlossario()
{
    if (!m_frmGlossario) {
        m_frmGlossario = new TfrmGlossario(this);
        createWindow(m_frmGlossario, QStringLiteral("Glossario"));
    }
    return m_frmGlossario;
}

void Zavi::start()
{
    runGuarded(m_dialogs, [this] {
        LocalDatabase::installIfMissing(m_settings.localDatabasePath());
        m_frmLogin->show();
    });
}

void Zavi::createWindow(TForm *form, const QString &design)
{
    if (m_engine)
        m_windows.insert(form, createScreenWindow(m_engine, form, design));
}
