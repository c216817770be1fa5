#pragma once

#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The message box, the activity dialog and the Yes/No question. Handlers call it; the
// designs show whatever it holds; tests read what was shown.
class Dialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Dialogs are created at start-up.")
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool messageOpen READ messageOpen NOTIFY messageChanged)
    Q_PROPERTY(QString activityText READ activityText NOTIFY activityChanged)
    Q_PROPERTY(bool activityVisible READ activityVisible NOTIFY activityChanged)
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)
    Q_PROPERTY(bool questionOpen READ questionOpen NOTIFY questionChanged)

public:
    using QObject::QObject;

    // A message box with one OK button. The caller goes on at once; messages shown
    // while one is open wait their turn.
    void showMessage(const QString &text);
    [[nodiscard]] QString message() const { return m_queue.isEmpty() ? QString() : m_queue.head(); }
    [[nodiscard]] bool messageOpen() const { return !m_queue.isEmpty(); }
    Q_INVOKABLE void closeMessage();
    // Every message shown so far, oldest first.
    [[nodiscard]] const QStringList &shownMessages() const { return m_shown; }

    void setActivityText(const QString &text);
    void showActivity();
    void hideActivity();
    [[nodiscard]] QString activityText() const { return m_activityText; }
    [[nodiscard]] bool activityVisible() const { return m_activityVisible; }

    // A Yes/No question; `done` receives true for Yes, false for No or a dismissal.
    void ask(const QString &question, std::function<void(bool)> done);
    [[nodiscard]] QString question() const { return m_question; }
    [[nodiscard]] bool questionOpen() const { return bool(m_answer); }
    Q_INVOKABLE void answer(bool yes);

signals:
    void messageChanged();
    void activityChanged();
    void questionChanged();

private:
    QQueue<QString> m_queue;
    QStringList m_shown;
    QString m_activityText;
    bool m_activityVisible = false;
    QString m_question;
    std::function<void(bool)> m_answer;
};
