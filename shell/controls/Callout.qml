import QtQuick
import QtQuick.Controls
import Zavi

// A panel with a pointer on its top edge, pointing up at the icon it belongs to. It acts
// as a button: a screen reader reads its text, and its "press", Return, Enter and Space
// do what a tap does.
Item {
    id: callout
    property alias text: label.text
    // Horizontal centre of the pointer.
    property real pointerX: width / 2
    signal clicked

    readonly property real pointerLength: 11
    readonly property color fill: AppPalette.primary

    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.ignored: !visible
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()

    Rectangle {
        id: panel
        anchors.fill: parent
        anchors.topMargin: callout.pointerLength
        radius: 6
        color: callout.fill
        FocusRing {
            shown: callout.activeFocus
        }
    }
    Rectangle {
        // A square turned 45°, half of it showing: 23 wide at the base, 11 high.
        width: 16
        height: 16
        rotation: 45
        color: callout.fill
        x: callout.pointerX - width / 2
        y: callout.pointerLength - height / 2 + 2
    }
    Label {
        id: label
        anchors.fill: parent
        anchors.topMargin: callout.pointerLength
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "white"
        font.pixelSize: 13
        font.bold: true
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    // Callouts may lie on top of each other: the topmost visible one takes the press for
    // itself (a passive grab would let the press through to every callout beneath).
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: callout.clicked()
    }
}
