#include "screens/busca/busca.h"

#include "data/connection.h"
#include "data/modulo.h"
#include "screens/adicionais/adicionais.h"
#include "screens/browser/browser.h"
#include "screens/glossario/glossario.h"
#include "screens/poderes/poderes.h"
#include "shell/zavi.h"

#include <QQuickWindow>

namespace {
enum Role { Titulo = Qt::UserRole + 1, Contexto, Grupo };
} // namespace

void BuscaResultados::setHits(QList<SearchIndex::Hit> hits, bool searched)
{
    const bool noMatchBefore = noMatch();
    // The rows the list already shows take the new results in place: a reset would have
    // the list make all its rows afresh at every key.
    const int before = int(m_hits.size());
    const int after = int(hits.size());
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_hits.resize(after);
        endRemoveRows();
    }
    const int kept = std::min(before, after);
    for (int i = 0; i < kept; ++i)
        m_hits[i] = hits.at(i);
    if (kept > 0)
        emit dataChanged(index(0), index(kept - 1));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_hits.append(hits.mid(before));
        endInsertRows();
    }
    m_searched = searched;
    emit replaced();
    if (noMatch() != noMatchBefore)
        emit noMatchChanged();
}

QString BuscaResultados::groupName(SearchIndex::Kind kind)
{
    switch (kind) {
    case SearchIndex::Kind::Glossario:
        return tr("Glossário");
    case SearchIndex::Kind::Poderes:
        return tr("Poderes");
    case SearchIndex::Kind::Dicionarios:
        return tr("Dicionários");
    case SearchIndex::Kind::Contatos:
        return tr("Contatos");
    }
    return {};
}

int BuscaResultados::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant BuscaResultados::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const SearchIndex::Hit &hit = m_hits.at(index.row());
    switch (role) {
    case Titulo:
        return hit.title;
    case Contexto:
        return hit.context;
    case Grupo:
        return groupName(hit.kind);
    default:
        return {};
    }
}

QHash<int, QByteArray> BuscaResultados::roleNames() const
{
    return {{Titulo, "titulo"}, {Contexto, "contexto"}, {Grupo, "grupo"}};
}

TfrmBusca::TfrmBusca(Zavi *app)
    : TfrmPadrao(app, QStringLiteral("frmBusca"), QStringLiteral("Busca")),
      m_lboxResultados(new BuscaResultados(this))
{}

void TfrmBusca::setSearchText(const QString &text)
{
    if (!store(m_searchText, text))
        return;
    emit searchTextChanged();
    guarded([this] { runSearch(); });
}

void TfrmBusca::runSearch()
{
    if (SearchIndex::matchExpression(m_searchText).isEmpty()) {
        m_lboxResultados->setHits({}, false);
        return;
    }
    Connection *local = app()->DModulo()->uniConnLocal();
    local->open();
    m_lboxResultados->setHits(SearchIndex::search(local->database(), m_searchText, perKind), true);
}

void TfrmBusca::openFrom(TForm *caller, const QString &text)
{
    caller->guarded([&] {
        setSearchText(text);
        // Keys typed before this window has the keyboard still reach the caller's field,
        // which hands them on (see TfrmLogin).
        caller->lingerUntilActive(app()->window(this));
        caller->moveTo(this);
        setFocus(QStringLiteral("edBuscar"));
    });
}

void TfrmBusca::FormShow()
{
    runSearch();
}

void TfrmBusca::lboxResultadosItemClick(int itemIndex)
{
    guarded([this, itemIndex] {
        const QList<SearchIndex::Hit> &hits = m_lboxResultados->hits();
        if (itemIndex < 0 || itemIndex >= hits.size())
            return;
        const SearchIndex::Hit hit = hits.at(itemIndex);
        switch (hit.kind) {
        case SearchIndex::Kind::Glossario:
            app()->screen<TfrmGlossario>()->showTerm(this, hit.id);
            break;
        case SearchIndex::Kind::Poderes:
            if (hit.link)
                TfrmBrowser::open(this, hit.address, hit.title, objectName());
            else
                app()->screen<TfrmPoderes>()->showDictionary(this, hit.power, hit.id, {});
            break;
        case SearchIndex::Kind::Dicionarios:
            app()->screen<TfrmPoderes>()->showDictionary(this, hit.power, hit.item, hit.id);
            break;
        case SearchIndex::Kind::Contatos:
            app()->screen<TfrmAdicionais>()->showContact(this, hit.sphere, hit.id);
            break;
        }
    });
}
