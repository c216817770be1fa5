#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The page state of a screen's tab control. Pages change only by code, in two ways:
// goToPage slides to the page, setPage switches at once. The design animates a change
// exactly when `sliding` is true.
class TabControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Tab controls belong to their screen.")
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(bool sliding READ sliding NOTIFY slidingChanged)

public:
    TabControl(int pageCount, QObject *parent);

    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] bool sliding() const { return m_sliding; }
    [[nodiscard]] int pageCount() const { return m_pageCount; }

    void goToPage(int page);
    void setPage(int page);

signals:
    // slidingChanged always comes first, so the design knows how to move before it moves.
    void slidingChanged();
    void pageChanged();

private:
    void change(int page, bool slide);

    int m_pageCount;
    int m_page = 0;
    bool m_sliding = false;
};
