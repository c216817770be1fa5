#pragma once

#include "data/modulo.h"
#include "shell/dialogs.h"
#include "shell/form.h"
#include "shell/zavi.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class RemoteAccount;

// The account's calls to the server. Each runs on the data module's remote worker, so
// that the window never waits: the activity dialog shows while it waits, and its answer
// is handled on the screen's thread inside the error boundary. One call at a time: a
// tap that would start another while one waits runs once that one has been answered,
// as it would have after a call that held the window; a tap on the control whose call
// waits, or on one whose tap already waits its turn, is dropped.
class AccountCalls : public QObject
{
    Q_OBJECT

public:
    explicit AccountCalls(TForm *form);

    // The handler of the tap on `control`: run now, later, or never, as said above.
    void tap(const QString &control, std::function<void()> handler);
    // Starts the call of `control`'s tap: `job` runs on the worker with the account's side
    // of the server, `answered` then gets its outcome (Outcome::take throws the job's
    // error). `activity` is the activity dialog's text meanwhile.
    template <typename T, typename Job>
    void call(const QString &control, const QString &activity, Job job,
              std::function<void(Outcome<T>)> answered)
    {
        begin(control, activity);
        m_form->app()->DModulo()->remote<T>(
            this, std::move(job),
            [this, call = m_calls, answered = std::move(answered)](Outcome<T> outcome) {
                // The user cancelled this call: its answer changes nothing.
                if (call != m_calls || !waiting())
                    return;
                m_form->guarded([&] {
                    end();
                    answered(std::move(outcome));
                });
                next();
            });
    }
    // Whether a call waits for its answer.
    [[nodiscard]] bool waiting() const { return !m_waiting.isEmpty(); }

private:
    void begin(const QString &control, const QString &activity);
    void end();
    // "Cancelar": the call that waits is answered by nobody.
    void cancel();
    // Runs the taps that wait their turn, while no call waits.
    void next();

    TForm *m_form;
    QString m_waiting;   // the control whose call waits
    quint64 m_calls = 0; // calls begun, which tells an answer to a cancelled one
    QList<std::pair<QString, std::function<void()>>> m_queued;
};
