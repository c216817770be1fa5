import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zavi

// A value of the contact card, after its icon when it has one: its text, or a grey
// "não informado" in its place when it has none. A link looks like one; a tappable link
// answers a tap, but only while it has a value, and then Tab reaches it and Return, Enter
// or Space act as a tap. A screen reader reads the value after its caption ("Telefone do
// Órgão: (79) …") and presses a link.
Item {
    id: field
    // The value as the card holds it; empty when there is none.
    property string text
    // The value as the card writes it (a phone the Brazilian way).
    property string written: text
    // What the card shows for it.
    readonly property string shownText: value.text
    // The caption above it on the card, read before it.
    property string caption
    property url icon
    property alias iconName: picture.objectName
    property bool link: false
    property bool tappable: false
    property alias font: value.font
    property alias horizontalAlignment: value.horizontalAlignment
    readonly property bool acts: tappable && text !== ""
    signal tapped

    Layout.fillWidth: true
    implicitHeight: Math.max(value.implicitHeight, picture.visible ? 22 : 0)

    activeFocusOnTab: acts
    Accessible.role: acts ? Accessible.Link : Accessible.StaticText
    Accessible.name: caption !== "" ? caption + ": " + shownText : shownText
    Accessible.focusable: acts
    Accessible.ignored: !visible
    Accessible.onPressAction: if (acts) tapped()
    Keys.onReturnPressed: if (acts) tapped()
    Keys.onEnterPressed: if (acts) tapped()
    Keys.onSpacePressed: if (acts) tapped()

    Image {
        id: picture
        visible: field.icon.toString() !== ""
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: 18
        height: 18
        sourceSize: Qt.size(36, 36)
        source: field.icon
    }
    Label {
        id: value
        readonly property bool empty: field.text === ""
        anchors {
            left: picture.visible ? picture.right : parent.left
            leftMargin: picture.visible ? 8 : 0
            right: parent.right
            verticalCenter: parent.verticalCenter
        }
        text: empty ? "não informado" : field.written
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.italic: empty
        font.underline: field.link && !empty
        color: empty ? AppPalette.secondaryText : field.link ? AppPalette.accent : Material.foreground
        Accessible.ignored: true
    }
    TapHandler {
        enabled: field.acts
        onTapped: field.tapped()
    }
    FocusRing {
        shown: field.activeFocus
        inset: -2
    }
}
