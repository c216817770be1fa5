#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <functional>

class QSqlError;

// One database connection, opened on demand and left open. Closing it closes every
// dataset that runs on it. Failures throw DbError with the database's message.
class Connection : public QObject
{
    Q_OBJECT

public:
    // `label` names the database in messages ("local", "remoto").
    Connection(const QString &driver, const QString &label, QObject *parent = nullptr);
    ~Connection() override;

    void setDatabaseName(const QString &name);
    void setHost(const QString &host, int port);
    void setCredentials(const QString &user, const QString &password);
    void setConnectOptions(const QString &options);
    // Runs right after every successful open; may throw to refuse the database.
    void setOpenCheck(std::function<void(QSqlDatabase &)> check);

    void open();
    // Closes every dataset; the database itself stays open while a transaction is
    // under way, since closing it would silently roll the transaction back.
    void close();
    [[nodiscard]] bool isConnected() const { return m_db.isOpen(); }

    // One transaction at a time on the open connection.
    void begin();
    void commit();
    // Never throws: it runs where a failure is already on its way.
    void rollback();
    [[nodiscard]] bool inTransaction() const { return m_inTransaction; }
    [[nodiscard]] QSqlDatabase database() const { return m_db; }
    [[nodiscard]] const QString &label() const { return m_label; }

    // The text shown for a failure of this database.
    [[nodiscard]] QString message(const QSqlError &error) const;
    [[noreturn]] void fail(const QSqlError &error) const;
    // The same, with `otherwise` as the text of a failure the app has no words of its own for.
    [[noreturn]] void fail(const QSqlError &error, const QString &otherwise) const;

signals:
    void aboutToClose();

private:
    QString m_name;
    QString m_label;
    QSqlDatabase m_db;
    std::function<void(QSqlDatabase &)> m_check;
    bool m_inTransaction = false;
};
