#pragma once

#include <QObject>
#include <QQueue>
#include <QRectF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QTimer;

// The message box, the activity dialog, the Yes/No question, and the app's own share
// sheet with its short notices. Handlers call it; the designs show whatever it holds;
// tests read what was shown.
class Dialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Dialogs are created at start-up.")
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool messageOpen READ messageOpen NOTIFY messageChanged)
    Q_PROPERTY(QString messageDetail READ messageDetail NOTIFY messageChanged)
    Q_PROPERTY(bool messageDetailShown READ messageDetailShown NOTIFY messageChanged)
    Q_PROPERTY(QString messageAction READ messageAction NOTIFY messageChanged)
    Q_PROPERTY(QString activityText READ activityText NOTIFY activityChanged)
    Q_PROPERTY(bool activityVisible READ activityVisible NOTIFY activityChanged)
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)
    Q_PROPERTY(bool questionOpen READ questionOpen NOTIFY questionChanged)
    Q_PROPERTY(bool shareOpen READ shareOpen NOTIFY shareChanged)
    Q_PROPERTY(QRectF shareAnchor READ shareAnchor NOTIFY shareChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    explicit Dialogs(QObject *parent = nullptr);

    // A button of a message box beside OK: its caption and what it does, after which
    // the box closes.
    struct Action
    {
        QString caption;
        std::function<void()> run;
    };

    // A message box with one OK button (and `action`'s, when given). The caller goes on
    // at once; messages shown while one is open wait their turn. A detail (the
    // database's own words) shows only when the user asks for it.
    void showMessage(const QString &text, const QString &detail = {}, Action action = {});
    // The default error report's box: the error's text, its detail, and for a damaged
    // local file the way to restore it (see setRestore).
    void showError(const std::exception &error);
    // What "Restaurar" does for a damaged local file.
    void setRestore(std::function<void()> restore) { m_restore = std::move(restore); }
    [[nodiscard]] QString message() const
    {
        return m_queue.isEmpty() ? QString() : m_queue.head().text;
    }
    [[nodiscard]] QString messageDetail() const
    {
        return m_queue.isEmpty() ? QString() : m_queue.head().detail;
    }
    [[nodiscard]] bool messageOpen() const { return !m_queue.isEmpty(); }
    [[nodiscard]] bool messageDetailShown() const { return m_detailShown; }
    [[nodiscard]] QString messageAction() const
    {
        return m_queue.isEmpty() ? QString() : m_queue.head().action.caption;
    }
    Q_INVOKABLE void showMessageDetail();
    Q_INVOKABLE void runMessageAction();
    Q_INVOKABLE void closeMessage();
    // Every message shown so far, oldest first.
    [[nodiscard]] const QStringList &shownMessages() const { return m_shown; }

    void setActivityText(const QString &text);
    void showActivity();
    void hideActivity();
    // "Cancelar" on the activity dialog: whoever showed it drops what it waits for.
    Q_INVOKABLE void cancelActivity();
    [[nodiscard]] QString activityText() const { return m_activityText; }
    [[nodiscard]] bool activityVisible() const { return m_activityVisible; }

    // A Yes/No question; `done` receives true for Yes, false for No or a dismissal.
    void ask(const QString &question, std::function<void(bool)> done);
    [[nodiscard]] QString question() const { return m_question; }
    [[nodiscard]] bool questionOpen() const { return bool(m_answer); }
    Q_INVOKABLE void answer(bool yes);

    // The ways the share sheet offers to pass a text on.
    enum ShareWay { Copiar, Email, WhatsApp };
    Q_ENUM(ShareWay)
    // Opens the share sheet anchored at the control tapped (its rectangle in the window;
    // empty: no anchor); `chosen` receives the way the user picks. Dismissing the sheet
    // chooses nothing.
    void offerShare(const QRectF &anchor, std::function<void(ShareWay)> chosen);
    [[nodiscard]] bool shareOpen() const { return bool(m_shareChosen); }
    [[nodiscard]] QRectF shareAnchor() const { return m_shareAnchor; }
    Q_INVOKABLE void chooseShare(Dialogs::ShareWay way);
    Q_INVOKABLE void dismissShare();

    // A short notice at the foot of the window, gone by itself after a moment.
    void showNotice(const QString &text);
    [[nodiscard]] const QString &notice() const { return m_notice; }

signals:
    void messageChanged();
    void activityChanged();
    void activityCancelled();
    void questionChanged();
    void shareChanged();
    void noticeChanged();

private:
    struct Message
    {
        QString text, detail;
        Action action;
    };
    QQueue<Message> m_queue;
    bool m_detailShown = false;
    std::function<void()> m_restore;
    QStringList m_shown;
    QString m_activityText;
    bool m_activityVisible = false;
    QString m_question;
    std::function<void(bool)> m_answer;
    QRectF m_shareAnchor;
    std::function<void(ShareWay)> m_shareChosen;
    QString m_notice;
    QTimer *m_noticeTimer;
};
