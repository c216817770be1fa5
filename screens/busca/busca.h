#pragma once

#include "data/searchindex.h"
#include "shell/padrao.h"

#include <QAbstractListModel>

// The search's results as the list shows them: grouped by kind under the kind's name
// (role "grupo"), each with its title ("titulo") and, where the words matched inside a
// longer text, a line of that text ("contexto", rich text).
class BuscaResultados : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists belong to their screen.")
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY noMatchChanged)

public:
    explicit BuscaResultados(QObject *parent) : QAbstractListModel(parent) {}

    void setHits(QList<SearchIndex::Hit> hits, bool searched);
    [[nodiscard]] const QList<SearchIndex::Hit> &hits() const { return m_hits; }
    // True while a search is given and nothing matches it.
    [[nodiscard]] bool noMatch() const { return m_searched && m_hits.isEmpty(); }
    // The header of a kind's group ("Glossário").
    static QString groupName(SearchIndex::Kind kind);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void noMatchChanged();
    // New results took the place of the old ones (the rows are changed in place, not
    // reset, so the list keeps its delegates).
    void replaced();

private:
    QList<SearchIndex::Hit> m_hits;
    bool m_searched = false;
};

// One search over all the content, opened from the menu's search field: the results
// appear as the user types, and each opens where it lives (a glossary term, a dictionary
// of the powers or one of its entries, a link item's web page, a contact's card), whose
// back button returns here with the search as it was.
class TfrmBusca : public TfrmPadrao
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by the app.")
    Q_PROPERTY(BuscaResultados *lboxResultados READ lboxResultados CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    static constexpr auto design = "Busca";
    // The results shown of each kind, the best first.
    static constexpr int perKind = 25;

    explicit TfrmBusca(Zavi *app);

    [[nodiscard]] BuscaResultados *lboxResultados() const { return m_lboxResultados; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    // Searches as the text changes.
    void setSearchText(const QString &text);

    // Opens the search from `caller` with `text` typed, the search field in focus.
    void openFrom(TForm *caller, const QString &text);

    // A tap on the result at `itemIndex`.
    Q_INVOKABLE void lboxResultadosItemClick(int itemIndex);

signals:
    void searchTextChanged();

protected:
    // Back from a result: the search runs again on the content as it now is.
    void FormShow() override;

private:
    void runSearch();

    BuscaResultados *m_lboxResultados;
    QString m_searchText;
};
