#include "dataset.h"

#include "connection.h"
#include "errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

Dataset::Dataset(Connection *connection, const QString &sql, QObject *parent)
    : QAbstractListModel(parent), m_connection(connection), m_sql(sql)
{
    connect(connection, &Connection::aboutToClose, this, &Dataset::close);
}

void Dataset::setFields(const QStringList &names)
{
    beginResetModel();
    m_fields = names;
    endResetModel();
}

void Dataset::setSql(const QString &sql)
{
    m_sql = sql;
    m_params.clear();
}

void Dataset::setParam(int position, const QVariant &value)
{
    if (position >= m_params.size())
        m_params.resize(position + 1);
    m_params[position] = value;
}

void Dataset::bindAndRun(QSqlQuery &query)
{
    query.setForwardOnly(true);
    if (!query.prepare(m_sql))
        m_connection->fail(query.lastError());
    for (int i = 0; i < m_params.size(); ++i)
        query.bindValue(i, m_params.at(i));
    if (!query.exec())
        m_connection->fail(query.lastError());
}

void Dataset::open()
{
    if (m_active)
        return;
    m_connection->open();
    QSqlQuery query(m_connection->database());
    bindAndRun(query);

    const QSqlRecord record = query.record();
    QHash<QString, int> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.insert(record.fieldName(i).toLower(), i);
    for (const QString &field : std::as_const(m_fields)) {
        if (!columns.contains(field.toLower()))
            throw DbError(tr("Erro no banco de dados %1: o campo \"%2\" não foi encontrado.")
                              .arg(m_connection->label(), field));
    }
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.append(query.value(i));
        rows.append(std::move(row));
    }
    if (query.lastError().isValid())
        m_connection->fail(query.lastError());

    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_active = true;
    endResetModel();
    setRow(m_rows.isEmpty() ? -1 : 0, m_rows.isEmpty());
    emit activeChanged();
}

void Dataset::close()
{
    if (!m_active)
        return;
    beginResetModel();
    m_active = false;
    m_rows.clear();
    m_columns.clear();
    endResetModel();
    setRow(-1, true);
    emit activeChanged();
}

void Dataset::execute()
{
    m_connection->open();
    QSqlQuery query(m_connection->database());
    bindAndRun(query);
}

void Dataset::setRow(int row, bool eof)
{
    const bool changed = row != m_row;
    m_row = row;
    m_eof = eof;
    if (changed)
        emit currentChanged();
}

void Dataset::first()
{
    setRow(m_rows.isEmpty() ? -1 : 0, m_rows.isEmpty());
}

void Dataset::next()
{
    if (m_row + 1 < m_rows.size())
        setRow(m_row + 1, false);
    else
        m_eof = true;
}

void Dataset::setCurrentRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        setRow(row, false);
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const int col = column(field);
    if (col < 0 || value.isNull())
        return false;
    const bool text = value.typeId() == QMetaType::QString;
    for (int row = 0; row < m_rows.size(); ++row) {
        const QVariant &cellValue = m_rows.at(row).at(col);
        if (cellValue.isNull())
            continue;
        const bool equal = text ? cellValue.toString() == value.toString()
                                : cellValue.toLongLong() == value.toLongLong();
        if (equal) {
            setRow(row, false);
            return true;
        }
    }
    return false;
}

int Dataset::column(const QString &field) const
{
    return m_columns.value(field.toLower(), -1);
}

QVariant Dataset::cell(int row, const QString &field) const
{
    const int col = column(field);
    if (row < 0 || row >= m_rows.size() || col < 0)
        return {};
    return m_rows.at(row).at(col);
}

QVariant Dataset::value(const QString &field) const
{
    return cell(m_row, field);
}

qint64 Dataset::asInteger(const QString &field) const
{
    return value(field).toLongLong();
}

QString Dataset::asString(const QString &field) const
{
    return value(field).toString();
}

QVariantMap Dataset::current() const
{
    QVariantMap map;
    if (m_row < 0)
        return map;
    for (const QString &field : m_fields)
        map.insert(field, value(field));
    return map;
}

int Dataset::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

QVariant Dataset::data(const QModelIndex &index, int role) const
{
    const int field = role - Qt::UserRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        field < 0 || field >= m_fields.size())
        return {};
    return cell(index.row(), m_fields.at(field));
}

QHash<int, QByteArray> Dataset::roleNames() const
{
    QHash<int, QByteArray> roles;
    for (int i = 0; i < m_fields.size(); ++i)
        roles.insert(Qt::UserRole + i, m_fields.at(i).toUtf8());
    return roles;
}
