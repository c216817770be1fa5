// A helper of tst_atualizacao: one content update run of the app as deployed by the
// environment (ZAVI_LOCAL_DB, ZAVI_REMOTE_*). Prints "ready" just before the run; the
// test kills it at some moment after that.

#include "dialogs.h"
#include "login.h"
#include "settings.h"
#include "zavi.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    Zavi zavi(Settings::fromEnvironment());
    zavi.start();
    std::puts("ready");
    std::fflush(stdout);
    zavi.frmLogin()->tmAtualizarTimer();
    const QStringList messages = zavi.dialogs()->shownMessages();
    for (const QString &message : messages)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    return messages.isEmpty() ? 0 : 1;
}
