import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zavi

// A flat text button of a bottom strip ("Sobre", "Sair", "Voltar ao Menu Principal").
Button {
    flat: true
    font.capitalization: Font.MixedCase
    // A screen reader reads the caption, and its "press", Return, Enter and Space do
    // what a tap does.
    Accessible.name: text
    // Out of the tree while it does not show.
    Accessible.ignored: !visible
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    font.pixelSize: 12
    leftPadding: 4
    rightPadding: 4
    Material.foreground: AppPalette.primary
    FocusRing {}
}
