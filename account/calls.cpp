#include "account/calls.h"

#include <algorithm>

AccountCalls::AccountCalls(TForm *form) : QObject(form), m_form(form)
{
    connect(form->dialogs(), &Dialogs::activityCancelled, this, &AccountCalls::cancel);
}

void AccountCalls::tap(const QString &control, std::function<void()> handler)
{
    if (!waiting()) {
        handler();
        return;
    }
    if (control == m_waiting ||
        std::any_of(m_queued.cbegin(), m_queued.cend(),
                    [&](const auto &queued) { return queued.first == control; }))
        return;
    m_queued.append({control, std::move(handler)});
}

void AccountCalls::begin(const QString &control, const QString &activity)
{
    ++m_calls;
    m_waiting = control;
    Dialogs *dialogs = m_form->dialogs();
    dialogs->setActivityText(activity);
    dialogs->showActivity();
}

void AccountCalls::end()
{
    m_waiting.clear();
    m_form->dialogs()->hideActivity();
}

void AccountCalls::cancel()
{
    if (!waiting())
        return;
    ++m_calls;
    end();
    next();
}

void AccountCalls::next()
{
    while (!waiting() && !m_queued.isEmpty()) {
        const std::function<void()> handler = m_queued.takeFirst().second;
        m_form->guarded(handler);
    }
}
