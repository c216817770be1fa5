#pragma once

#include "shell/form.h"

// The base of the secondary screens: the shared frame (its design is ScreenWindow.qml),
// the keyboard avoidance of every screen, and the way back to the main screen.
class TfrmPadrao : public TForm
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by the app.")

public:
    TfrmPadrao(Zavi *app, const QString &name,
               const QString &caption = QStringLiteral("Zavi - Pautalex"));

    // Shows the main screen, then hides this one (the menu button).
    Q_INVOKABLE void btMenuClick();
    // The window's close control: shows the main screen; the closing hides this one.
    void FormClose() override;
};
