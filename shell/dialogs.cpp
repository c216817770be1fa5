#include "shell/dialogs.h"

#include "shell/guard.h"

#include <QTimer>

namespace {
// How long a notice stays.
constexpr int noticeMs = 2500;
} // namespace

Dialogs::Dialogs(QObject *parent) : QObject(parent), m_noticeTimer(new QTimer(this))
{
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(noticeMs);
    connect(m_noticeTimer, &QTimer::timeout, this, [this] {
        m_notice.clear();
        emit noticeChanged();
    });
}

void Dialogs::showMessage(const QString &text, const QString &detail, Action action)
{
    m_shown.append(text);
    m_queue.enqueue({text, detail, std::move(action)});
    if (m_queue.size() == 1)
        emit messageChanged();
}

void Dialogs::showError(const std::exception &error)
{
    const auto *app = dynamic_cast<const AppError *>(&error);
    if (!app) {
        showMessage(QString::fromLocal8Bit(error.what()));
        return;
    }
    const auto *db = dynamic_cast<const DbError *>(&error);
    Action action;
    if (db && db->kind() == DbError::Kind::DamagedFile && m_restore)
        action = {tr("Restaurar"), m_restore};
    showMessage(app->text(), app->detail(), std::move(action));
}

void Dialogs::runMessageAction()
{
    if (m_queue.isEmpty() || !m_queue.head().action.run)
        return;
    const std::function<void()> run = m_queue.head().action.run;
    closeMessage();
    runGuarded(this, run);
}

void Dialogs::showMessageDetail()
{
    if (messageDetail().isEmpty() || m_detailShown)
        return;
    m_detailShown = true;
    emit messageChanged();
}

void Dialogs::closeMessage()
{
    if (m_queue.isEmpty())
        return;
    m_queue.dequeue();
    m_detailShown = false;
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

void Dialogs::cancelActivity()
{
    if (m_activityVisible)
        emit activityCancelled();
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
    // The answer goes on with the handler that asked: inside the error boundary.
    if (done)
        runGuarded(this, [&] { done(yes); });
}

void Dialogs::offerShare(const QRectF &anchor, std::function<void(ShareWay)> chosen)
{
    m_shareAnchor = anchor;
    m_shareChosen = std::move(chosen);
    emit shareChanged();
}

void Dialogs::chooseShare(ShareWay way)
{
    auto chosen = std::exchange(m_shareChosen, nullptr);
    emit shareChanged();
    if (chosen)
        runGuarded(this, [&] { chosen(way); });
}

void Dialogs::dismissShare()
{
    if (!m_shareChosen)
        return;
    m_shareChosen = nullptr;
    emit shareChanged();
}

void Dialogs::showNotice(const QString &text)
{
    m_notice = text;
    emit noticeChanged();
    m_noticeTimer->start();
}
