#include "screens/poderes/poderes.h"

#include "data/dataset.h"
#include "data/modulo.h"
#include "screens/browser/browser.h"
#include "shell/listfilter.h"
#include "shell/tabcontrol.h"
#include "shell/zavi.h"

#include <iterator>

namespace {
const QString menuTitle = QStringLiteral("Esferas de Poder");
// The titles of the powers, by power code.
const QString powerTitles[] = {QStringLiteral("Poder Executivo"),
                               QStringLiteral("Poder Legislativo"),
                               QStringLiteral("Poder Judiciário")};
// An item of this kind is a link; any other kind is a dictionary.
constexpr int linkItem = 0;
} // namespace

TfrmPoderes::TfrmPoderes(Zavi *app)
    : TfrmPadrao(app, QStringLiteral("frmPoderes"), QStringLiteral("Poderes")),
      m_poderes(app->DModulo()->uqryLocalPoderes()),
      m_dicionarios(app->DModulo()->uqryLocalDicionarios()), m_tcPoderes(new TabControl(4, this)),
      m_listView2(new ListFilter(m_poderes, "Descricao", this)),
      m_listView1(new ListFilter(m_dicionarios, "termo", this)), m_lbPoderes(menuTitle),
      m_share(this), m_return(m_tcPoderes, this)
{
    connect(m_dicionarios, &Dataset::currentChanged, this, &TfrmPoderes::entryChanged);
    connect(m_dicionarios, &Dataset::activeChanged, this, &TfrmPoderes::entryChanged);
    m_share.OnBeforeExecute = [this] {
        m_share.TextMessage = ShareText::join(
            {lbMateria(), QString(), memMateria(), QString(), ShareText::signatureLine()});
    };
    // A power's list offers web pages: the web engine starts while it is read.
    const auto offersPages = [this] {
        if (isVisible() && m_tcPoderes->page() == tiPoderes_1Lista)
            TfrmBrowser::startAhead(this);
    };
    connect(m_tcPoderes, &TabControl::pageChanged, this, offersPages);
    connect(this, &TForm::visibleChanged, this, offersPages);
}

void TfrmPoderes::setItemSearch(const QString &text)
{
    if (!store(m_itemSearch, text))
        return;
    m_listView2->setSearchText(text);
    emit itemSearchChanged();
}

void TfrmPoderes::setEntrySearch(const QString &text)
{
    if (!store(m_entrySearch, text))
        return;
    m_listView1->setSearchText(text);
    emit entrySearchChanged();
}

QString TfrmPoderes::lbMateria() const
{
    return m_dicionarios->asString(QStringLiteral("termo"));
}

QString TfrmPoderes::memMateria() const
{
    return m_dicionarios->asString(QStringLiteral("definicao"));
}

void TfrmPoderes::setLbPoderes(const QString &title)
{
    if (store(m_lbPoderes, title))
        emit lbPoderesChanged();
}

void TfrmPoderes::showPowers()
{
    m_tcPoderes->setPage(tiPoderes_0Menu);
    setLbPoderes(menuTitle);
}

void TfrmPoderes::choosePower(int code)
{
    guarded([this, code] {
        // Another power's items start unfiltered.
        setItemSearch(QString());
        m_poderes->requery(code);
        m_tcPoderes->goToPage(tiPoderes_1Lista);
        setLbPoderes(powerTitles[code]);
    });
}

void TfrmPoderes::showDictionary(TForm *caller, qint64 power, qint64 item,
                                 std::optional<qint64> entry)
{
    caller->guarded([&] {
        setItemSearch(QString());
        m_poderes->requery(power);
        setEntrySearch(QString());
        m_dicionarios->requery(item);
        if (!m_poderes->locate(QStringLiteral("Id"), item) ||
            (entry && !m_dicionarios->locate(QStringLiteral("Id"), *entry))) {
            dialogs()->showMessage(tr("Este conteúdo não está mais nas Esferas de Poder."));
            return;
        }
        setLbPoderes(power >= 0 && power < qint64(std::size(powerTitles)) ? powerTitles[power]
                                                                          : menuTitle);
        const Page page = entry ? tiPoderes_3Verbete : tiPoderes_2Dicionario;
        m_tcPoderes->setPage(page);
        m_return.set(caller, page);
        caller->moveTo(this);
    });
}

void TfrmPoderes::Button5Click()
{
    choosePower(0);
}

void TfrmPoderes::Button4Click()
{
    choosePower(1);
}

void TfrmPoderes::Button6Click()
{
    choosePower(2);
}

bool TfrmPoderes::selectItem(ListFilter *list, Dataset *query, int itemIndex)
{
    const QModelIndex item = list->index(itemIndex, 0);
    if (!item.isValid())
        return false;
    query->setCurrentRow(list->mapToSource(item).row());
    return true;
}

void TfrmPoderes::ListView2ItemClick(int itemIndex)
{
    guarded([this, itemIndex] {
        if (!selectItem(m_listView2, m_poderes, itemIndex))
            return;
        if (m_poderes->asInteger(QStringLiteral("Tipo")) == linkItem) {
            TfrmBrowser::open(this, m_poderes->asString(QStringLiteral("Link")),
                              m_poderes->asString(QStringLiteral("Descricao")),
                              QStringLiteral("frmPoderes"));
            return;
        }
        setEntrySearch(QString());
        m_dicionarios->requery(m_poderes->asInteger(QStringLiteral("Id")));
        m_tcPoderes->goToPage(tiPoderes_2Dicionario);
    });
}

void TfrmPoderes::ListView1ItemClick(int itemIndex)
{
    guarded([this, itemIndex] {
        if (selectItem(m_listView1, m_dicionarios, itemIndex))
            m_tcPoderes->goToPage(tiPoderes_3Verbete);
    });
}

void TfrmPoderes::SpeedButton1Click()
{
    guarded([this] {
        m_tcPoderes->goToPage(tiPoderes_0Menu);
        setLbPoderes(menuTitle);
    });
}

void TfrmPoderes::SpeedButton14Click()
{
    guarded([this] {
        if (TForm *origin = m_return.take(tiPoderes_2Dicionario))
            moveTo(origin);
        else
            m_tcPoderes->goToPage(tiPoderes_1Lista);
    });
}

void TfrmPoderes::SpeedButton15Click()
{
    guarded([this] {
        if (TForm *origin = m_return.take(tiPoderes_3Verbete))
            moveTo(origin);
        else
            m_tcPoderes->goToPage(tiPoderes_2Dicionario);
    });
}

void TfrmPoderes::Image1Click()
{
    guarded([this] { m_share.Execute(QStringLiteral("Image1")); });
}
