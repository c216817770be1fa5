import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zavi

// The big buttons of the menus.
Button {
    implicitWidth: 224
    implicitHeight: 50
    topInset: 0
    bottomInset: 0
    font.pixelSize: 20
    font.bold: true
    font.capitalization: Font.MixedCase
    // A screen reader reads the caption, and its "press", Return, Enter and Space do
    // what a tap does.
    Accessible.name: text
    // Out of the tree while it does not show.
    Accessible.ignored: !visible
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    highlighted: true
    Material.elevation: 2
    contentItem: Label {
        text: parent.text
        font: parent.font
        color: "white"
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    FocusRing {}
}
