import QtQuick
import Zavi

// The frame around the control that has the keyboard's focus, drawn just outside it
// (inside it with a negative inset, for list rows that fill their list). Material's own
// focus tint is too faint to see.
Rectangle {
    property bool shown: parent.visualFocus === true
    property real inset: -3
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: inset
    visible: shown
    color: "transparent"
    radius: 4
    border.width: 2
    border.color: AppPalette.focusRing
    Accessible.ignored: true
}
