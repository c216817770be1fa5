// A helper of tst_atualizacao: one content update run of the app as deployed by the
// environment (ZAVI_LOCAL_DB, ZAVI_REMOTE_*). Prints "ready" just before the run; the
// test kills it at some moment after that.

#include "data/settings.h"
#include "screens/login/login.h"
#include "shell/dialogs.h"
#include "shell/zavi.h"
#include "tests/fixtures.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestServices services;
    Zavi zavi(Settings::fromEnvironment(), &services);
    zavi.start(zavi.screen<TfrmLogin>());
    std::puts("ready");
    std::fflush(stdout);
    zavi.screen<TfrmLogin>()->tmAtualizarTimer();
    const QStringList messages = zavi.dialogs()->shownMessages();
    for (const QString &message : messages)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    return messages.isEmpty() ? 0 : 1;
}
