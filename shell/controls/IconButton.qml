import QtQuick

// A 30 × 30 picture that answers a tap.
Image {
    signal tapped
    width: 30
    height: 30
    sourceSize: Qt.size(60, 60)
    TapHandler {
        onTapped: parent.tapped()
    }
}
