#pragma once

#include "data/errors.h"
#include "shell/dialogs.h"

#include <QCoreApplication>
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
    } catch (const AppError &e) {
        dialogs->showMessage(e.text());
    } catch (const std::exception &e) {
        dialogs->showMessage(QString::fromLocal8Bit(e.what()));
    }
}

// Handles the pending events from inside a guarded body: the handlers they run are
// entry points of their own and report their own errors, instead of throwing them
// through the event loop into the body.
inline void processEventsGuarded()
{
    const int depth = ErrorReport::depth;
    ErrorReport::depth = 0;
    QCoreApplication::processEvents();
    ErrorReport::depth = depth;
}
