#pragma once

#include "data/errors.h"
#include "shell/dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <exception>

// The app's default error report. Every entry point that QML or a timer calls runs its
// body through runGuarded: an error thrown from it ends the body at the failing step and
// is shown in the message box with its own text; the app goes on. Entry points called
// from inside another let the error through to the outermost one.
namespace ErrorReport {
inline int depth = 0;
}

template <typename Body> void runGuarded(Dialogs *dialogs, Body &&body)
{
    if (ErrorReport::depth > 0) {
        body();
        return;
    }
    struct Depth
    {
        Depth() { ++ErrorReport::depth; }
        ~Depth() { --ErrorReport::depth; }
    } depth;
    try {
        body();
    } catch (const std::exception &e) {
        dialogs->showError(e);
    }
}

// Runs the event loop from inside a guarded body: the handlers it runs are entry points
// of their own and report their own errors, instead of throwing them through the event
// loop into the body.
template <typename Loop> void runEventsGuarded(Loop &&loop)
{
    const int depth = ErrorReport::depth;
    ErrorReport::depth = 0;
    const auto restore = qScopeGuard([depth] { ErrorReport::depth = depth; });
    loop();
}

// Handles the pending events once, from inside a guarded body.
inline void processEventsGuarded()
{
    runEventsGuarded([] { QCoreApplication::processEvents(); });
}

// Runs `loop` until it quits, from inside a guarded body.
inline void execGuarded(QEventLoop &loop)
{
    runEventsGuarded([&loop] { loop.exec(); });
}
