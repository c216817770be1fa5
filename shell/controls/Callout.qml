import QtQuick
import QtQuick.Controls

// A panel with a pointer on its top edge, pointing up at the icon it belongs to.
Item {
    id: callout
    property alias text: label.text
    // Horizontal centre of the pointer.
    property real pointerX: width / 2
    signal clicked

    readonly property real pointerLength: 11
    readonly property color fill: "#00695C"

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: callout.pointerLength
        radius: 6
        color: callout.fill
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
    }
    // Callouts may lie on top of each other: the topmost visible one takes the press for
    // itself (a passive grab would let the press through to every callout beneath).
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: callout.clicked()
    }
}
