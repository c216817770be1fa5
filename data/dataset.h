#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class Connection;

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
    void close();
    // Runs the SQL as a statement that returns no rows.
    void execute();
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
    [[nodiscard]] QVariantMap current() const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void activeChanged();
    void currentChanged();

private:
    [[nodiscard]] int column(const QString &field) const;
    [[nodiscard]] QVariant cell(int row, const QString &field) const;
    void bindAndRun(class QSqlQuery &query);
    void setRow(int row, bool eof);

    Connection *m_connection;
    QString m_sql;
    QVariantList m_params;
    QStringList m_fields;
    QHash<QString, int> m_columns; // lower-case column name -> column
    QList<QVariantList> m_rows;
    int m_row = -1;
    bool m_eof = true;
    bool m_active = false;
};
