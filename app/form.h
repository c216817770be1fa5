#pragma once

#include "guard.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Dialogs;

// A screen: its own phone-sized window whose design binds to this object. Showing a
// hidden screen runs its FormShow; the design shows the window while `visible` is true.
class TForm : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("dialogs.h")
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by the app.")
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(Dialogs *dialogs READ dialogs CONSTANT)
    Q_PROPERTY(QString focusedControl READ focusedControl WRITE setFocusedControl NOTIFY
                   focusedControlChanged)

public:
    static constexpr int clientWidth = 296;
    static constexpr int clientHeight = 541;

    TForm(const QString &caption, Dialogs *dialogs, QObject *parent);

    [[nodiscard]] const QString &caption() const { return m_caption; }
    [[nodiscard]] bool isVisible() const { return m_visible; }
    [[nodiscard]] Dialogs *dialogs() const { return m_dialogs; }

    // Shows the screen; when it was hidden, its FormShow runs (and may throw).
    void show();
    void hide();
    // The window's close control.
    Q_INVOKABLE virtual void FormClose() {}

    // The control that has the focus, by object name; the design reports changes.
    [[nodiscard]] const QString &focusedControl() const { return m_focusedControl; }
    void setFocusedControl(const QString &name);
    // Puts the focus in a control of the design.
    void setFocus(const QString &name);

signals:
    void visibleChanged();
    void focusedControlChanged();
    void focusRequested(const QString &name);

protected:
    virtual void FormShow() {}
    template <typename Body> void guarded(Body &&body) { runGuarded(m_dialogs, body); }

private:
    QString m_caption;
    Dialogs *m_dialogs;
    bool m_visible = false;
    QString m_focusedControl;
};
