#include "data/dataset.h"

#include "data/connection.h"
#include "data/errors.h"

#include <QSqlDriver>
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

void Dataset::open()
{
    if (m_active)
        return;
    QSqlQuery query = m_connection->exec(m_sql, m_params, Connection::Effect::Reads);

    const QSqlRecord record = query.record();
    QHash<QString, int> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.insert(record.fieldName(i).toLower(), i);
    for (const QString &field : std::as_const(m_writeOnly)) {
        if (!columns.contains(field.toLower()))
            columns.insert(field.toLower(), int(columns.size()));
    }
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
    m_width = record.count();
    m_rows = std::move(rows);
    m_active = true;
    endResetModel();
    setRow(m_rows.isEmpty() ? -1 : 0, m_rows.isEmpty());
    emit activeChanged();
}

void Dataset::requery(const QVariant &parameter)
{
    close();
    setParam(0, parameter);
    open();
}

void Dataset::close()
{
    if (!m_active)
        return;
    beginResetModel();
    m_state = State::Browse;
    m_buffer.clear();
    m_assigned.clear();
    m_active = false;
    m_rows.clear();
    m_columns.clear();
    endResetModel();
    setRow(-1, true);
    emit activeChanged();
}

int Dataset::execute()
{
    return m_connection->exec(m_sql, m_params).numRowsAffected();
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
    requireBrowse();
    setRow(m_rows.isEmpty() ? -1 : 0, m_rows.isEmpty());
}

void Dataset::next()
{
    requireBrowse();
    if (m_row + 1 < m_rows.size())
        setRow(m_row + 1, false);
    else
        m_eof = true;
}

void Dataset::setCurrentRow(int row)
{
    // A list in step with the query must not move it off a record being written.
    if (m_state != State::Browse)
        return;
    if (row >= 0 && row < m_rows.size())
        setRow(row, false);
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    requireBrowse();
    const int col = column(field);
    if (col < 0 || col >= m_width || value.isNull())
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
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_width)
        return {};
    return m_rows.at(row).at(col);
}

QVariant Dataset::value(const QString &field) const
{
    if (m_state != State::Browse) {
        const int col = column(field);
        return col < 0 ? QVariant() : m_buffer.at(col);
    }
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

QDate Dataset::asDate(const QString &field) const
{
    return value(field).toDate();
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

namespace {
// A value that does not count as given for a required field.
bool isBlank(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isEmpty();
    case QMetaType::QByteArray:
        return v.toByteArray().isEmpty();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}
} // namespace

void Dataset::setUpdateTable(const QString &table, const QString &keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

void Dataset::setRequired(const QStringList &fields)
{
    m_required = fields;
}

void Dataset::setWriteOnly(const QStringList &fields)
{
    m_writeOnly = fields;
}

void Dataset::refuse(const QString &reason) const
{
    throw DbError(tr("Erro no banco de dados %1: %2").arg(m_connection->label(), reason));
}

void Dataset::requireBrowse() const
{
    if (m_state != State::Browse)
        refuse(tr("grave ou cancele o registro em edição antes de mudar de registro."));
}

void Dataset::append()
{
    requireBrowse();
    if (!m_active)
        refuse(tr("a consulta não está aberta."));
    m_buffer = QVariantList(m_columns.size());
    m_assigned.clear();
    m_state = State::Insert;
    emit currentChanged();
}

void Dataset::edit()
{
    requireBrowse();
    if (!m_active || m_row < 0)
        refuse(tr("não há registro para editar."));
    m_buffer = m_rows.at(m_row);
    m_buffer.resize(m_columns.size());
    m_assigned.clear();
    m_state = State::Edit;
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    if (m_state == State::Browse)
        refuse(tr("o registro não está em edição."));
    const int col = column(field);
    if (col < 0)
        refuse(tr("o campo \"%1\" não foi encontrado.").arg(field));
    m_buffer[col] = value;
    m_assigned.insert(col, field);
    emit currentChanged();
}

void Dataset::cancel()
{
    if (m_state == State::Browse)
        return;
    m_state = State::Browse;
    m_buffer.clear();
    m_assigned.clear();
    emit currentChanged();
}

void Dataset::post()
{
    if (m_state == State::Browse)
        return;
    if (m_updateTable.isEmpty())
        refuse(tr("esta consulta não grava registros."));
    for (const QString &field : std::as_const(m_required)) {
        const int col = column(field);
        // An edit leaves a field the query does not read as the database holds it.
        if (m_state == State::Edit && col >= m_width && !m_assigned.contains(col))
            continue;
        if (col < 0 || isBlank(m_buffer.at(col)))
            throw DbError(tr("O campo %1 é obrigatório.").arg(field));
    }
    m_connection->open();
    if (m_state == State::Insert)
        insertRecord();
    else
        updateRecord();
}

void Dataset::insertRecord()
{
    const QSqlDriver *driver = m_connection->database().driver();
    QStringList names;
    QStringList marks;
    for (const QString &name : std::as_const(m_assigned)) {
        names.append(driver->escapeIdentifier(name, QSqlDriver::FieldName));
        marks.append(QStringLiteral("?"));
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(driver->escapeIdentifier(m_updateTable, QSqlDriver::TableName),
                 names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const QSqlQuery query = writeAssigned(sql);

    const int key = column(m_keyField);
    const QVariant newKey = query.lastInsertId();
    if (key >= 0 && !m_assigned.contains(key) && newKey.isValid())
        m_buffer[key] = newKey.toLongLong();

    const int row = int(m_rows.size());
    m_buffer.resize(m_width); // what the query would read back
    beginInsertRows({}, row, row);
    m_rows.append(m_buffer);
    endInsertRows();
    m_state = State::Browse;
    m_buffer.clear();
    m_assigned.clear();
    setRow(row, false);
    emit activeChanged(); // the record count changed
    emit currentChanged();
}

QSqlQuery Dataset::writeAssigned(const QString &sql, const QVariant &key)
{
    QVariantList values;
    for (auto it = m_assigned.cbegin(); it != m_assigned.cend(); ++it)
        values.append(m_buffer.at(it.key()));
    if (key.isValid())
        values.append(key);
    return m_connection->exec(sql, values);
}

void Dataset::updateRecord()
{
    const int key = column(m_keyField);
    const QVariant keyValue = key < 0 ? QVariant() : m_rows.at(m_row).at(key);
    if (keyValue.isNull())
        refuse(tr("o registro não tem o campo chave \"%1\".").arg(m_keyField));
    if (!m_assigned.isEmpty()) {
        const QSqlDriver *driver = m_connection->database().driver();
        QStringList sets;
        for (const QString &name : std::as_const(m_assigned))
            sets.append(driver->escapeIdentifier(name, QSqlDriver::FieldName) +
                        QStringLiteral(" = ?"));
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(driver->escapeIdentifier(m_updateTable, QSqlDriver::TableName),
                                     sets.join(QStringLiteral(", ")),
                                     driver->escapeIdentifier(m_keyField, QSqlDriver::FieldName));
        const QSqlQuery query = writeAssigned(sql, keyValue);
        // Counts matched rows (not only changed ones): 0 means the row is gone.
        if (query.numRowsAffected() == 0)
            refuse(tr("o registro não existe mais no banco de dados."));
    }
    m_buffer.resize(m_width);
    m_rows[m_row] = m_buffer;
    m_state = State::Browse;
    m_buffer.clear();
    m_assigned.clear();
    emit dataChanged(index(m_row), index(m_row));
    emit currentChanged();
}
