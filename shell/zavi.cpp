#include "shell/zavi.h"

#include "data/connection.h"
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
{
    m_dialogs->setRestore([this] { restoreLocalDatabase(); });
}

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

void Zavi::restoreLocalDatabase()
{
    if (!m_main)
        return;
    m_dmodulo->uniConnLocal()->close();
    const QString aside =
        LocalDatabase::restore(m_settings.localDatabasePath(), QDateTime::currentDateTime());
    m_dialogs->showMessage(
        tr("Pronto: o Zavi instalou uma cópia nova dos seus dados e guardou o arquivo "
           "danificado como \"%1\". Faça o cadastro outra vez com o mesmo e-mail.")
            .arg(aside));
    // The screen on display showed the damaged file's rows: the main screen starts over.
    TForm *shown = nullptr;
    for (TForm *form : std::as_const(m_screens)) {
        if (form != m_main && form->isVisible())
            shown = form;
    }
    if (shown)
        shown->moveTo(m_main);
    else
        m_main->showAgain();
}

namespace {
// What a failed start shows: the bare frame every screen shares, under the message box
// that says why. Closing the window gives up, as closing the box does.
class StartFailure : public TForm
{
public:
    explicit StartFailure(Zavi *app)
        : TForm(app, QStringLiteral("frmFalhaInicio"), QStringLiteral("Zavi"))
    {}
    void FormClose() override { emit app()->startFailed(); }
};
} // namespace

void Zavi::start(TForm *main)
{
    m_main = main;
    bool installed = false;
    runGuarded(m_dialogs, [this, &installed] {
        LocalDatabase::installIfMissing(m_settings.localDatabasePath());
        installed = true;
    });
    if (!installed) {
        showStartFailure();
        return;
    }
    runGuarded(m_dialogs, [main] { main->show(); });
}

void Zavi::showStartFailure()
{
    auto *failure = new StartFailure(this);
    if (m_engine)
        m_windows.insert(failure,
                         createScreenWindow(m_engine, failure, QStringLiteral("ScreenWindow")));
    connect(m_dialogs, &Dialogs::messageChanged, failure, [this] {
        if (!m_dialogs->messageOpen())
            emit startFailed();
    });
    failure->show();
}
