#include "shell/listfilter.h"

#include "data/collation.h"

ListFilter::ListFilter(QAbstractItemModel *source, const QByteArray &textRole, QObject *parent)
    : QSortFilterProxyModel(parent)
{
    m_textRole = source->roleNames().key(textRole, -1);
    // Before the proxy maps the new rows, so that their keys are folded afresh.
    const auto stale = [this] { m_keysStale = true; };
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, stale);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, stale);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, stale);
    connect(source, &QAbstractItemModel::dataChanged, this, stale);
    setSourceModel(source);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &ListFilter::noMatchChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ListFilter::noMatchChanged);
    // Folded when the rows arrive, so that no keystroke pays for it.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        if (m_keysStale)
            foldKeys();
    });
}

void ListFilter::setSearchText(const QString &text)
{
    const QString folded = Collation::fold(text.trimmed());
    if (folded == m_search)
        return;
    m_search = folded;
    invalidateRowsFilter();
    emit noMatchChanged();
}

QString ListFilter::textAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return data(index(row, 0), m_textRole).toString();
}

int ListFilter::initialRole() const
{
    return Qt::UserRole + 1000;
}

QVariant ListFilter::data(const QModelIndex &index, int role) const
{
    if (role == initialRole()) {
        return Collation::initial(QSortFilterProxyModel::data(index, m_textRole).toString());
    }
    return QSortFilterProxyModel::data(index, role);
}

QHash<int, QByteArray> ListFilter::roleNames() const
{
    QHash<int, QByteArray> roles = QSortFilterProxyModel::roleNames();
    roles.insert(initialRole(), "inicial");
    return roles;
}

void ListFilter::foldKeys() const
{
    const QAbstractItemModel *source = sourceModel();
    const int rows = source->rowCount();
    m_keys.clear();
    m_keys.reserve(rows);
    for (int row = 0; row < rows; ++row)
        m_keys.append(Collation::fold(source->index(row, 0).data(m_textRole).toString()));
    m_keysStale = false;
}

bool ListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_search.isEmpty() || sourceParent.isValid())
        return true;
    if (m_keysStale || m_keys.size() != sourceModel()->rowCount())
        foldKeys();
    return m_keys.at(sourceRow).contains(m_search);
}
