#include "shell/tabcontrol.h"

TabControl::TabControl(int pageCount, QObject *parent) : QObject(parent), m_pageCount(pageCount) {}

void TabControl::goToPage(int page)
{
    change(page, true);
}

void TabControl::setPage(int page)
{
    change(page, false);
}

void TabControl::change(int page, bool slide)
{
    if (page < 0 || page >= m_pageCount)
        return;
    if (m_sliding != slide) {
        m_sliding = slide;
        emit slidingChanged();
    }
    if (m_page != page) {
        m_page = page;
        emit pageChanged();
    }
}
