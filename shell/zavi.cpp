#include "shell/zavi.h"

#include "data/localdb.h"
#include "data/modulo.h"
#include "shell/dialogs.h"
#include "shell/form.h"
#include "shell/guard.h"
#include "shell/screenwindow.h"

#include <QQuickWindow>

Zavi::Zavi(const Settings &settings, PlatformServices *services, QQmlEngine *engine,
           QObject *parent)
    : QObject(parent), m_settings(settings), m_services(services), m_engine(engine),
      m_dialogs(new Dialogs(this)), m_dmodulo(new TDModulo(settings, this))
{}

Zavi::~Zavi()
{
    // Windows bind to the screens: they go first.
    qDeleteAll(m_windows);
}

TForm *Zavi::screenNamed(const QString &name) const
{
    for (TForm *form : m_screens) {
        if (form->objectName() == name)
            return form;
    }
    return nullptr;
}

void Zavi::add(TForm *form, const char *design)
{
    m_screens.insert(form->metaObject(), form);
    if (m_engine)
        m_windows.insert(form, createScreenWindow(m_engine, form, QString::fromLatin1(design)));
}

void Zavi::start(TForm *main)
{
    m_main = main;
    runGuarded(m_dialogs, [main, this] {
        LocalDatabase::installIfMissing(m_settings.localDatabasePath());
        main->show();
    });
}
