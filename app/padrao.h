#pragma once

#include "form.h"

// The base of the secondary screens: the shared frame (its design is ScreenWindow.qml)
// and the keyboard avoidance of every screen.
class TfrmPadrao : public TForm
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are created by the app.")

public:
    explicit TfrmPadrao(Zavi *app, const QString &caption = QStringLiteral("Zavi - Pautalex"))
        : TForm(caption, app)
    {}
};
