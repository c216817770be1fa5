#include "shell/dialogs.h"

void Dialogs::showMessage(const QString &text)
{
    m_shown.append(text);
    m_queue.enqueue(text);
    if (m_queue.size() == 1)
        emit messageChanged();
}

void Dialogs::closeMessage()
{
    if (m_queue.isEmpty())
        return;
    m_queue.dequeue();
    emit messageChanged();
}

void Dialogs::setActivityText(const QString &text)
{
    m_activityText = text;
    emit activityChanged();
}

void Dialogs::showActivity()
{
    m_activityVisible = true;
    emit activityChanged();
}

void Dialogs::hideActivity()
{
    m_activityVisible = false;
    emit activityChanged();
}

void Dialogs::ask(const QString &question, std::function<void(bool)> done)
{
    m_question = question;
    m_answer = std::move(done);
    emit questionChanged();
}

void Dialogs::answer(bool yes)
{
    auto done = std::exchange(m_answer, nullptr);
    emit questionChanged();
    if (done)
        done(yes);
}
