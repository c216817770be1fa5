#include "app/desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {
// How long the desktop may take to name its application for tel: links.
constexpr int queryTimeoutMs = 3000;
} // namespace

bool DesktopDialer::available() const
{
#ifdef Q_OS_LINUX
    // Handing over the link says nothing: the desktop takes it even when no application
    // will. So ask the desktop first which application it would start.
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/tel")});
    if (!query.waitForFinished(queryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
#else
    return false;
#endif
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
