#include "screens/browser/browser.h"

#include "shell/zavi.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <algorithm>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {
// How long an attempt of "Tentar novamente" shows at least, to be seen.
constexpr int retryShownMs = 800;

// Chromium, under the desktop's web view, refuses to start as root while its sandbox
// is on, and takes the whole process with it. Switching the sandbox off is left to
// whoever runs the app as root on purpose.
bool engineCanStart()
{
#ifdef Q_OS_LINUX
    if (geteuid() == 0)
        return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
               qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
#endif
    return true;
}

// The web address that `address` names, or an empty one when it names none: only
// absolute http and https addresses with a host load in the embedded browser.
QUrl webAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

// The web engine starts ahead in three steps, each where it costs the window least:
// 1. its libraries (its QML module, which brings in over 100 MB of code to map and
//    relocate) load on a worker thread, once per process;
// 2. once the page that offers a web page has slid in and settled, the engine itself
//    starts (its default profile): one call that only the window's thread may make;
// 3. at the next turn of the event loop, the screen is made, hidden, with its web view.
enum class Libraries { NotLoaded, Loading, Loaded };
Libraries libraries = Libraries::NotLoaded;
bool engineStarted = false;
// The steps run one after the other, or stop where the user has gone on.
bool underWay = false;
// The screen that offers a web page, and since when.
QPointer<TForm> offering;
QElapsedTimer offeredFor;
// The page slides in for 250 ms: the engine starts after that.
constexpr int settleMs = 400;

bool stillOffered(const TForm *caller)
{
    // The user may have gone on meanwhile.
    underWay = caller && caller == offering && caller->isVisible() &&
               !caller->app()->existing<TfrmBrowser>();
    return underWay;
}

void makeScreen(QPointer<TForm> caller)
{
    if (stillOffered(caller))
        caller->app()->screen<TfrmBrowser>();
    underWay = false;
}

void startEngine(QPointer<TForm> caller)
{
    if (!stillOffered(caller))
        return;
    if (!engineStarted) {
        engineStarted = true;
        QQmlComponent component(qmlEngine(caller->app()->window(caller)));
        component.setData(
            "import QtQml\nimport QtWebEngine\n"
            "QtObject { readonly property QtObject profile: WebEngine.defaultProfile }",
            QUrl());
        delete component.create();
    }
    QTimer::singleShot(0, caller, [caller] { makeScreen(caller); });
}

void afterLibraries()
{
    TForm *caller = offering;
    if (!stillOffered(caller))
        return;
    const int wait = std::max(0, settleMs - int(offeredFor.elapsed()));
    QTimer::singleShot(wait, caller, [caller = QPointer<TForm>(caller)] { startEngine(caller); });
}
} // namespace

TfrmBrowser::TfrmBrowser(Zavi *app)
    : TfrmPadrao(app, QStringLiteral("frmBrowser"), QStringLiteral("Navegador")),
      m_engineUsable(engineCanStart()), m_retryShown(new QTimer(this)), m_share(this)
{
    m_retryShown->setSingleShot(true);
    m_retryShown->setInterval(retryShownMs);
    connect(m_retryShown, &QTimer::timeout, this, [this] {
        if (!m_loading)
            setRetrying(false);
    });
    m_share.OnBeforeExecute = [this] {
        m_share.TextMessage = ShareText::join(
            {m_lbURL, QString(), m_pageAddress, QString(), ShareText::signatureLine()});
    };
}

void TfrmBrowser::open(TForm *caller, const QString &address, const QString &title,
                       const QString &origin)
{
    caller->guarded([&] {
        auto *browser = caller->app()->screen<TfrmBrowser>();
        browser->m_pageAddress = address;
        browser->m_origin = origin;
        browser->m_lbURL = title;
        emit browser->pageChanged();
        // Showing it loads the address.
        caller->moveTo(browser);
    });
}

void TfrmBrowser::startAhead(TForm *caller)
{
    Zavi *app = caller->app();
    if (app->existing<TfrmBrowser>() || !app->window(caller) || !engineCanStart() ||
        !QFile::exists(QStringLiteral(":/Zavi/%1.qml").arg(QLatin1String(design))))
        return;
    if (!offering)
        underWay = false; // its screen went, with the steps it had scheduled
    if (caller != offering || !underWay)
        offeredFor.start();
    offering = caller;
    if (underWay)
        return;
    underWay = true;
    switch (libraries) {
    case Libraries::Loaded:
        afterLibraries();
        break;
    case Libraries::Loading:
        break;
    case Libraries::NotLoaded: {
        libraries = Libraries::Loading;
        QThread *loader = QThread::create([] {
            // Left loaded: the design's import finds it in place.
            QLibrary module(QLibraryInfo::path(QLibraryInfo::QmlImportsPath) +
                            QStringLiteral("/QtWebEngine/libqtwebenginequickplugin.so"));
            module.load();
        });
        QObject::connect(loader, &QThread::finished, loader, [loader] {
            libraries = Libraries::Loaded;
            loader->deleteLater();
            afterLibraries();
        });
        loader->start(QThread::LowPriority);
        break;
    }
    }
}

QString TfrmBrowser::failureText() const
{
    switch (m_failure) {
    case Failure::None:
        break;
    case Failure::Address:
        return tr("O endereço desta página não é um endereço da web válido.");
    case Failure::Load:
        return tr("Verifique sua conexão com a Internet e tente novamente. Se o problema "
                  "continuar, o site pode estar fora do ar.");
    case Failure::Engine:
        return tr("O navegador do Zavi não funciona quando o aplicativo é executado como "
                  "administrador (root). Abra a página no navegador do computador.");
    }
    return {};
}

void TfrmBrowser::FormShow()
{
    // An empty address starts nothing: the page shown before stays.
    if (!m_pageAddress.trimmed().isEmpty())
        navigate(false);
}

void TfrmBrowser::navigate(bool retry)
{
    if (!retry && store(m_shownAddress, m_pageAddress))
        emit shownAddressChanged();
    const QUrl url = webAddress(m_shownAddress);
    if (url.isEmpty()) {
        setFailure(Failure::Address);
        emit stopRequested();
        return;
    }
    if (!m_engineUsable) {
        setFailure(Failure::Engine);
        return;
    }
    // A new page hides the last one's failure; a retry keeps it until the outcome.
    if (!retry) {
        setFailure(Failure::None);
        setRetrying(false);
    } else {
        setRetrying(true);
        m_retryShown->start();
    }
    emit navigationRequested(url);
}

void TfrmBrowser::setLoading(bool loading)
{
    if (store(m_loading, loading))
        emit loadingChanged();
}

void TfrmBrowser::setRetrying(bool retrying)
{
    if (store(m_retrying, retrying))
        emit retryingChanged();
}

void TfrmBrowser::setFailure(Failure failure)
{
    if (store(m_failure, failure))
        emit failureChanged();
}

void TfrmBrowser::FWebBrowserLoadingChanged(int status)
{
    guarded([this, status] {
        setLoading(status == LoadStarted);
        if (!m_loading && !m_retryShown->isActive())
            setRetrying(false);
        // A failure of the address or of the engine stays until the next page: a load
        // that ends after it belongs to the page before.
        if (status == LoadSucceeded && m_failure == Failure::Load)
            setFailure(Failure::None);
        else if (status == LoadFailed && m_failure == Failure::None)
            setFailure(Failure::Load);
    });
}

void TfrmBrowser::SpeedButton1Click()
{
    guarded([this] {
        // Only these screens open web pages; any other origin has nothing to return to.
        TForm *origin = nullptr;
        if (m_origin == QLatin1String("frmPoderes") || m_origin == QLatin1String("frmAdicionais") ||
            m_origin == QLatin1String("frmBusca"))
            origin = app()->screenNamed(m_origin);
        if (origin)
            moveTo(origin);
        else
            hide();
    });
}

void TfrmBrowser::Image1Click()
{
    guarded([this] { m_share.Execute(QStringLiteral("Image1")); });
}

void TfrmBrowser::btTentarNovamenteClick()
{
    guarded([this] {
        if (canRetry())
            navigate(true);
    });
}

void TfrmBrowser::btAbrirNavegadorClick()
{
    guarded([this] {
        const QUrl url = webAddress(m_shownAddress);
        if (canOpenOutside() && !url.isEmpty())
            openOutside(url,
                        tr("Não há um navegador neste computador para abrir a página. Copie o "
                           "endereço e abra-o onde quiser."),
                        url.toString());
    });
}
