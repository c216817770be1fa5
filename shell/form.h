#pragma once

#include "shell/guard.h"
#include "shell/keyboard.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Dialogs;
class PlatformServices;
class QWindow;
class Zavi;

// Stores a screen state's new value; true when it changed, so that the caller signals it.
template <typename T> bool store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A screen: its own phone-sized window whose design binds to this object. Showing a
// hidden screen runs its FormShow; the design shows the window while `visible` is true.
class TForm : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("shell/dialogs.h")
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by the app.")
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool lingering READ isLingering NOTIFY lingeringChanged)
    Q_PROPERTY(Dialogs *dialogs READ dialogs CONSTANT)
    Q_PROPERTY(QString focusedControl READ focusedControl WRITE setFocusedControl NOTIFY
                   focusedControlChanged)

public:
    static constexpr int clientWidth = 296;
    static constexpr int clientHeight = 541;

    // `name` is the screen's name in the app ("frmGlossario"), its object name.
    TForm(Zavi *app, const QString &name, const QString &caption);
    ~TForm() override;

    [[nodiscard]] Zavi *app() const { return m_app; }
    [[nodiscard]] PlatformServices *services() const;
    // Hands `url` to the platform's program for it. Where there is none (or it fails),
    // says `missing` and offers "Copiar", which puts `copy` on the clipboard.
    void openOutside(const QUrl &url, const QString &missing, const QString &copy);
    [[nodiscard]] const QString &caption() const { return m_caption; }
    [[nodiscard]] bool isVisible() const { return m_visible; }
    [[nodiscard]] Dialogs *dialogs() const { return m_dialogs; }

    // Shows the screen; when it was hidden, its FormShow runs (and may throw).
    void show();
    void hide();
    // Runs FormShow again when the screen is shown; shows it otherwise.
    void showAgain();
    // Moves to another screen: shows it, then hides this one. A failure of the other
    // screen's FormShow is reported and leaves this one shown.
    void moveTo(TForm *next);
    // Once the screen is hidden, its window stays shown until `next` has the keyboard, half
    // a second at most: the window system still sends it the keys typed meanwhile, which
    // would otherwise reach no window. Called before the screen hides.
    void lingerUntilActive(QWindow *next);
    [[nodiscard]] bool isLingering() const { return m_lingering; }
    // The window's close control.
    Q_INVOKABLE virtual void FormClose() {}

    // Runs a handler's body inside the error boundary.
    template <typename Body> void guarded(Body &&body) { runGuarded(m_dialogs, body); }

    // The control that has the focus, by object name; the design reports changes.
    [[nodiscard]] const QString &focusedControl() const { return m_focusedControl; }
    void setFocusedControl(const QString &name);
    // Puts the focus in a control of the design.
    void setFocus(const QString &name);

    // The screen's creation with its design's frame, and the frame's events: the focus
    // moved, the on-screen keyboard showed (its area in screen coordinates) or hid.
    void FormCreate(std::unique_ptr<ScrollFrame> frame);
    void FormFocusChanged() { m_keyboard.FormFocusChanged(); }
    void FormVirtualKeyboardShown(const QRect &bounds)
    {
        m_keyboard.FormVirtualKeyboardShown(bounds);
    }
    void FormVirtualKeyboardHidden() { m_keyboard.FormVirtualKeyboardHidden(); }
    [[nodiscard]] const KeyboardAvoidance &keyboard() const { return m_keyboard; }

signals:
    void visibleChanged();
    void lingeringChanged();
    void focusedControlChanged();
    void focusRequested(const QString &name);

protected:
    virtual void FormShow() {}

private:
    Zavi *m_app;
    QString m_caption;
    Dialogs *m_dialogs;
    std::unique_ptr<ScrollFrame> m_frame;
    KeyboardAvoidance m_keyboard;
    void setLingering(bool lingering);

    bool m_visible = false;
    bool m_lingering = false;
    QMetaObject::Connection m_lingerUntil;
    QString m_focusedControl;
};
