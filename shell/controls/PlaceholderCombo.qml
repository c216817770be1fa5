import QtQuick
import QtQuick.Controls
import Zavi

// A drop-down list with a caption laid over it while nothing is selected.
ComboBox {
    id: combo
    property alias placeholder: caption.text
    property alias placeholderVisible: caption.visible
    currentIndex: -1
    // A screen reader reads the caption, then the choice.
    Accessible.name: placeholder
    Label {
        id: caption
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        color: AppPalette.secondaryText
        Accessible.ignored: true
        font.pixelSize: 15
    }
}
