#pragma once

#include "actions/share.h"
#include "shell/padrao.h"

#include <QTimer>
#include <QUrl>

// The web page screen: a page of the content's links inside the app, under its title,
// with the way back to the screen that opened it. Only http and https addresses load;
// any other address, and a page that cannot load, show a page that says so.
class TfrmBrowser : public TfrmPadrao
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by the app.")
    Q_PROPERTY(QString lbURL READ lbURL NOTIFY pageChanged)
    Q_PROPERTY(QString pageAddress READ pageAddress NOTIFY pageChanged)
    Q_PROPERTY(QString shownAddress READ shownAddress NOTIFY shownAddressChanged)
    Q_PROPERTY(bool retrying READ retrying NOTIFY retryingChanged)
    Q_PROPERTY(bool engineUsable READ engineUsable CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool cannotOpen READ cannotOpen NOTIFY failureChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY failureChanged)
    Q_PROPERTY(bool canOpenOutside READ canOpenOutside NOTIFY failureChanged)

public:
    // The web page screen's design lives in a module of its own (Zavi.Browser), with
    // the web view: only the programs that link it load the web engine.
    static constexpr auto design = "Browser/Browser";

    // A load's progress as the web view reports it (the values of WebEngineLoadingInfo.LoadStatus).
    enum LoadStatus { LoadStarted, LoadStopped, LoadSucceeded, LoadFailed };

    explicit TfrmBrowser(Zavi *app);

    // Opens the web page screen from `caller`: the page at `address` under `title`; the
    // back button returns to `origin` ("frmPoderes", "frmAdicionais" or "frmBusca").
    static void open(TForm *caller, const QString &address, const QString &title,
                     const QString &origin);
    // Starts the web engine ahead of a web page that `caller`, on display, offers: the
    // engine's libraries load on a worker thread, then the screen is made, hidden, with its
    // web view. Only in a program with the screen's design and windows, where the engine
    // can run; nothing once the screen exists.
    static void startAhead(TForm *caller);

    [[nodiscard]] const QString &lbURL() const { return m_lbURL; }
    [[nodiscard]] const QString &pageAddress() const { return m_pageAddress; }
    [[nodiscard]] const QString &origin() const { return m_origin; }
    // The address of the page on display (or of its failure): an opening with an empty
    // address leaves it.
    [[nodiscard]] const QString &shownAddress() const { return m_shownAddress; }
    // "Tentar novamente" runs: shown for a moment at least, also when it fails at once.
    [[nodiscard]] bool retrying() const { return m_retrying; }
    // False where the embedded browser cannot run (as root, Chromium's sandbox refuses
    // to start unless it is switched off on purpose).
    [[nodiscard]] bool engineUsable() const { return m_engineUsable; }
    [[nodiscard]] bool loading() const { return m_loading; }
    // The "cannot open" page: shown, what it says, and which of its buttons apply.
    [[nodiscard]] bool cannotOpen() const { return m_failure != Failure::None; }
    [[nodiscard]] QString failureText() const;
    [[nodiscard]] bool canRetry() const { return m_failure == Failure::Load; }
    [[nodiscard]] bool canOpenOutside() const
    {
        return m_failure == Failure::Load || m_failure == Failure::Engine;
    }
    [[nodiscard]] TShowShareSheetAction &ShowShareSheetAction1() { return m_share; }

    Q_INVOKABLE void SpeedButton1Click();
    Q_INVOKABLE void Image1Click();
    // The web view's reports: a load started or ended (a LoadStatus).
    Q_INVOKABLE void FWebBrowserLoadingChanged(int status);
    // The "cannot open" page's buttons.
    Q_INVOKABLE void btTentarNovamenteClick();
    Q_INVOKABLE void btAbrirNavegadorClick();

signals:
    void pageChanged();
    void shownAddressChanged();
    void retryingChanged();
    void loadingChanged();
    void failureChanged();
    // The design's web view goes to `url` (also when it shows it already: a reload).
    void navigationRequested(const QUrl &url);
    // The design's web view drops the load under way.
    void stopRequested();

protected:
    void FormShow() override;

private:
    // Why the page cannot be shown: none; the address is not a web address; the page
    // did not load; the embedded browser cannot run here.
    enum class Failure { None, Address, Load, Engine };

    void navigate(bool retry);
    void setLoading(bool loading);
    void setFailure(Failure failure);
    void setRetrying(bool retrying);

    QString m_lbURL;
    QString m_pageAddress;
    QString m_origin;
    QString m_shownAddress;
    bool m_engineUsable;
    bool m_retrying = false;
    QTimer *m_retryShown;
    bool m_loading = false;
    Failure m_failure = Failure::None;
    TShowShareSheetAction m_share;
};
