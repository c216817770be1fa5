import QtQuick
import QtQuick.Controls

// A drop-down list with a caption laid over it while nothing is selected.
ComboBox {
    id: combo
    property alias placeholder: caption.text
    property alias placeholderVisible: caption.visible
    currentIndex: -1
    Label {
        id: caption
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        color: "#757575"
        font.pixelSize: 15
    }
}
