#include "app/desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace {
// How long the desktop may take to name its application for a kind of link.
constexpr int queryTimeoutMs = 3000;
// The first question waits until the window is up: it costs as much as a start.
constexpr int firstQueryDelayMs = 2000;
} // namespace

DesktopProgram::DesktopProgram(const QString &scheme) : m_scheme(scheme)
{
#ifdef Q_OS_LINUX
    m_query = new QProcess;
    QObject::connect(m_query, &QProcess::finished, m_query,
                     [this](int exitCode, QProcess::ExitStatus status) {
                         m_answer = status == QProcess::NormalExit && exitCode == 0 &&
                                    !m_query->readAllStandardOutput().trimmed().isEmpty();
                     });
    QObject::connect(m_query, &QProcess::errorOccurred, m_query,
                     [this](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             m_answer = false;
                     });
    QTimer::singleShot(firstQueryDelayMs, m_query, [this] { ask(); });
#endif
}

DesktopProgram::~DesktopProgram()
{
    delete m_query;
}

void DesktopProgram::ask()
{
    // Asking again while the desktop still answers the last question changes nothing.
    if (m_query->state() != QProcess::NotRunning)
        return;
    m_query->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                QStringLiteral("x-scheme-handler/") + m_scheme});
}

bool DesktopProgram::available()
{
    if (!m_query)
        return false;
    if (m_answer) {
        const bool known = *m_answer;
        ask();
        return known;
    }
    ask();
    if (!m_query->waitForFinished(queryTimeoutMs)) {
        m_query->kill();
        m_query->waitForFinished();
    }
    return m_answer.value_or(false);
}

bool DesktopServices::hasProgramFor(const QString &scheme)
{
    if (scheme == QLatin1String("tel"))
        return m_dialer.available();
    if (scheme == QLatin1String("mailto"))
        return m_mail.available();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return m_web.available();
    return false;
}

void DesktopDialer::call(const QString &number)
{
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(number);
    // A number that makes no link (one that starts with "//") is not handed over.
    if (url.isValid())
        QDesktopServices::openUrl(url);
}
