#include "zavi.h"

#include "dialogs.h"
#include "form.h"
#include "guard.h"
#include "localdb.h"
#include "login.h"
#include "modulo.h"
#include "settings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

Zavi::Zavi(const Settings &settings, QQmlEngine *engine, QObject *parent)
    : QObject(parent), m_localPath(settings.localDatabasePath()), m_engine(engine),
      m_dialogs(new Dialogs(this)), m_dmodulo(new TDModulo(settings, this)),
      m_frmLogin(new TfrmLogin(m_dmodulo, m_dialogs, this))
{
    createWindow(m_frmLogin, QStringLiteral("Login"));
}

Zavi::~Zavi()
{
    // Windows bind to the screens: they go first.
    qDeleteAll(m_windows);
}

void Zavi::start()
{
    runGuarded(m_dialogs, [this] {
        LocalDatabase::installIfMissing(m_localPath);
        m_frmLogin->show();
    });
}

void Zavi::createWindow(TForm *form, const QString &design)
{
    if (!m_engine)
        return;
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/Zavi/%1.qml").arg(design)));
    if (component.isError())
        qFatal("cannot load the design %s: %s", qPrintable(design),
               qPrintable(component.errorString()));
    QObject *object = component.createWithInitialProperties({{"form", QVariant::fromValue(form)}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window)
        qFatal("cannot create the window %s: %s", qPrintable(design),
               qPrintable(component.errorString()));
    m_windows.insert(form, window);

    // Focus by name: the screen asks for a control, the window reports where focus went.
    connect(form, &TForm::focusRequested, window, [window](const QString &name) {
        if (auto *item = window->findChild<QQuickItem *>(name))
            item->forceActiveFocus();
    });
    connect(window, &QQuickWindow::activeFocusItemChanged, form, [window, form] {
        const QQuickItem *item = window->activeFocusItem();
        form->setFocusedControl(item ? item->objectName() : QString());
    });
}
