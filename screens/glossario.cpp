#include "glossario.h"

#include "dataset.h"
#include "listfilter.h"
#include "login.h"
#include "modulo.h"
#include "tabcontrol.h"
#include "zavi.h"

TfrmGlossario::TfrmGlossario(Zavi *app)
    : TfrmPadrao(app, QStringLiteral("Glossário")), m_query(app->DModulo()->uqryLocalGlossario()),
      m_tcGlossario(new TabControl(2, this)),
      m_lboxGlossario(new ListFilter(m_query, "termo", this)), m_share(app->shareService())
{}

void TfrmGlossario::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    m_lboxGlossario->setSearchText(text);
    emit searchTextChanged();
}

void TfrmGlossario::lboxGlossarioItemClick(int itemIndex)
{
    // The list goes one way: find the tapped term's record in the query.
    m_query->locate(QStringLiteral("termo"), m_lboxGlossario->textAt(itemIndex));
    m_lbTermo = m_query->asString(QStringLiteral("termo"));
    m_memDefinicao = m_query->asString(QStringLiteral("definicao"));
    emit termChanged();
    m_tcGlossario->goToPage(1);
}

void TfrmGlossario::SpeedButton1Click()
{
    m_tcGlossario->goToPage(0);
}

void TfrmGlossario::btMenuClick()
{
    guarded([this] {
        app()->frmLogin()->show();
        hide();
    });
}

void TfrmGlossario::FormClose()
{
    guarded([this] { app()->frmLogin()->show(); });
    hide();
}

void TfrmGlossario::Image1Click()
{
    m_share.Execute();
}
