#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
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

    // What a statement does to the database, which decides whether it may run twice.
    enum class Effect { Reads, Writes };
    // Opens the connection when needed, prepares `sql`, binds `values` in order and runs
    // it, forward only. When the server has dropped the connection (a restart, a network
    // change, an idle timeout) and no transaction is under way, connects afresh once and
    // runs the statement again: a read always, a write only when the server never got
    // it. Throws DbError.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {},
                   Effect effect = Effect::Writes);

    // One transaction at a time, begun with the driver's own statement or with
    // `statement`, a form of the server's own that says more (a snapshot to read from).
    void begin(const QString &statement = {});
    void commit();
    // Never throws: it runs where a failure is already on its way. Does nothing when no
    // transaction is under way.
    void rollback();
    [[nodiscard]] bool inTransaction() const { return m_inTransaction; }
    [[nodiscard]] QSqlDatabase database() const { return m_db; }
    [[nodiscard]] const QString &label() const { return m_label; }

    // The text shown for a failure of this database.
    [[nodiscard]] QString message(const QSqlError &error) const;
    [[noreturn]] void fail(const QSqlError &error) const;
    // The same, with `otherwise` as the text of a failure the app has no words of its own for.
    [[noreturn]] void fail(const QSqlError &error, const QString &otherwise) const;

private:
    // The server has closed the connection, or it broke on the way.
    [[nodiscard]] bool isLost(const QSqlError &error) const;

signals:
    void aboutToClose();

private:
    QString m_name;
    QString m_label;
    QSqlDatabase m_db;
    std::function<void(QSqlDatabase &)> m_check;
    bool m_inTransaction = false;
};
