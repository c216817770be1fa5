#include "form.h"

TForm::TForm(const QString &caption, Dialogs *dialogs, QObject *parent)
    : QObject(parent), m_caption(caption), m_dialogs(dialogs)
{}

void TForm::show()
{
    if (m_visible)
        return;
    m_visible = true;
    emit visibleChanged();
    FormShow();
}

void TForm::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    emit visibleChanged();
}

void TForm::setFocusedControl(const QString &name)
{
    if (m_focusedControl == name)
        return;
    m_focusedControl = name;
    emit focusedControlChanged();
}

void TForm::setFocus(const QString &name)
{
    setFocusedControl(name);
    emit focusRequested(name);
}
