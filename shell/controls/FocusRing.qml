import QtQuick
import Zavi

// The frame around the control that has the keyboard's focus while the user works from
// the keyboard, drawn just outside it (inside it with a positive inset, for list rows
// that fill their list). Material's own focus tint is too faint to see. A control of Qt
// Quick Controls knows when its focus came from the keyboard (visualFocus); for a plain
// item, `shown` says when it has the focus, and the ring shows while keys are in use.
Rectangle {
    property bool shown: parent.visualFocus === true
    readonly property bool keys: Window.window !== null && Window.window.keyboardInUse === true
    property real inset: -3
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: inset
    visible: shown && keys
    color: "transparent"
    radius: 4
    border.width: 2
    border.color: AppPalette.focusRing
    Accessible.ignored: true
}
