import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zavi

// An icon button of a title bar or a bottom bar ("Voltar", "Compartilhar", "Menu
// principal"): a screen reader reads its name, and its "press", Return, Enter and Space
// do what a tap does.
ToolButton {
    id: button
    required property string name
    property bool onPrimary: false
    Accessible.name: name
    // Out of the tree while it does not show.
    Accessible.ignored: !visible
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    icon.color: onPrimary ? "white" : AppPalette.primary
    FocusRing {
        inset: 2
        border.color: button.onPrimary ? AppPalette.focusRingOnPrimary : AppPalette.focusRing
    }
}
