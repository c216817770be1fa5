#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A list of a query's rows as a screen shows it: filtered by a search text (trimmed,
// contained, without regard to case or accents; empty shows all) and grouped under the
// folded initial of its text field (role "inicial"), so that each letter heads one group.
class ListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists belong to their screen.")
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY noMatchChanged)

public:
    ListFilter(QAbstractItemModel *source, const QByteArray &textRole, QObject *parent);

    void setSearchText(const QString &text);
    // The text of the item at `row` of the filtered list; empty when out of range.
    [[nodiscard]] QString textAt(int row) const;
    // True while a search is given and no item matches it.
    [[nodiscard]] bool noMatch() const { return !m_search.isEmpty() && rowCount() == 0; }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void noMatchChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    [[nodiscard]] int initialRole() const;
    void foldKeys() const;

    int m_textRole = -1;
    QString m_search;           // folded
    mutable QStringList m_keys; // folded text of every source row
    mutable bool m_keysStale = true;
};
