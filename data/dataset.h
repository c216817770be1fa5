#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class Connection;
class QSqlQuery;

// A query with fixed SQL text and at most one positional parameter. Opening it runs
// the query and caches every row; a current record moves over them. It is also the
// list model that screens bind to: one role per declared field.
class Dataset : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Datasets belong to the data module.")
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY activeChanged)
    Q_PROPERTY(int recNo READ recNo NOTIFY currentChanged)
    Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)

public:
    Dataset(Connection *connection, const QString &sql, QObject *parent = nullptr);

    // The fields the program reads; opening fails when the result lacks one of them.
    void setFields(const QStringList &names);
    [[nodiscard]] const QStringList &fields() const { return m_fields; }

    [[nodiscard]] const QString &sql() const { return m_sql; }
    // New SQL text forgets the parameters given for the old one.
    void setSql(const QString &sql);
    // The value takes the parameter's type; `position` counts from 0.
    void setParam(int position, const QVariant &value);

    void open();
    // Runs the query again with a new value for its one parameter: close, set, open.
    void requery(const QVariant &parameter);
    // Also drops a record being appended or edited.
    void close();
    // Runs the SQL as a statement that returns no rows; returns how many rows it wrote.
    int execute();
    [[nodiscard]] bool active() const { return m_active; }

    [[nodiscard]] int recordCount() const { return m_active ? int(m_rows.size()) : 0; }
    // Number of the current record, from 1; 0 when there is none.
    [[nodiscard]] int recNo() const { return m_row + 1; }
    [[nodiscard]] bool eof() const { return m_eof; }
    void first();
    void next();
    // Moves to the row at `row` (from 0), as a list kept in step with the query does.
    Q_INVOKABLE void setCurrentRow(int row);
    // The first row, in query order, whose field equals `value` exactly. Returns false
    // and keeps the current record when there is none.
    bool locate(const QString &field, const QVariant &value);

    // Reads of the current record; a null (or no record) reads as 0 or "".
    [[nodiscard]] QVariant value(const QString &field) const;
    [[nodiscard]] qint64 asInteger(const QString &field) const;
    [[nodiscard]] QString asString(const QString &field) const;
    // An invalid date for a null.
    [[nodiscard]] QDate asDate(const QString &field) const;
    [[nodiscard]] QVariantMap current() const;

    // Writing records: the table the query reads and its key column, which the
    // database fills on insert. Without it the query is read-only.
    void setUpdateTable(const QString &table, const QString &keyField);
    // Fields that must hold a value before a record is posted.
    void setRequired(const QStringList &fields);
    // Fields a record may be given though the query does not read them: a column the
    // account may write but not read. Rows read back hold none of them (reads give null).
    void setWriteOnly(const QStringList &fields);

    enum class State { Browse, Insert, Edit };
    [[nodiscard]] State state() const { return m_state; }
    // Starts a new record with every field null, or edits the current one; the query
    // must be open. Until post or cancel, reads return the record being written and
    // the current record cannot move.
    void append();
    void edit();
    void setValue(const QString &field, const QVariant &value);
    // Sends the record with bound values: an INSERT of the fields set, reading the key
    // back, or an UPDATE of them by key. A required field left empty is refused before
    // anything is sent. On failure the record stays as it was, ready to post again.
    void post();
    void cancel();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void activeChanged();
    void currentChanged();

private:
    [[nodiscard]] int column(const QString &field) const;
    [[nodiscard]] QVariant cell(int row, const QString &field) const;
    void setRow(int row, bool eof);
    void requireBrowse() const;
    [[noreturn]] void refuse(const QString &reason) const;
    void insertRecord();
    void updateRecord();
    // Runs an INSERT or UPDATE with the assigned values bound in column order, then
    // `key` when given.
    QSqlQuery writeAssigned(const QString &sql, const QVariant &key = {});
    Connection *m_connection;
    QString m_sql;
    QVariantList m_params;
    QStringList m_fields;
    QHash<QString, int> m_columns; // lower-case column name -> column
    QList<QVariantList> m_rows;
    int m_row = -1;
    bool m_eof = true;
    bool m_active = false;

    QString m_updateTable;
    QString m_keyField;
    QStringList m_required;
    QStringList m_writeOnly;
    int m_width = 0; // the columns the query reads; write-only ones follow
    State m_state = State::Browse;
    QVariantList m_buffer;         // the record being written, one value per column
    QMap<int, QString> m_assigned; // columns given a value since append or edit
};
