import QtQuick
import Zavi

// A 30 × 30 picture that answers a tap. A screen reader reads its name; its "press",
// Return, Enter and Space do what a tap does. Tab reaches it; a tap does not focus it.
Image {
    id: button
    required property string name
    signal tapped
    width: 30
    height: 30
    sourceSize: Qt.size(60, 60)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.focusable: true
    // Out of the tree while it does not show.
    Accessible.ignored: !visible
    Accessible.onPressAction: tapped()
    Keys.onReturnPressed: tapped()
    Keys.onEnterPressed: tapped()
    Keys.onSpacePressed: tapped()
    TapHandler {
        onTapped: button.tapped()
    }
    FocusRing {
        shown: button.activeFocus
    }
}
