import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A page's bottom bar: the back button at the left and, when it has a name, the share
// icon at the right.
ToolBar {
    id: bar
    property alias backName: backButton.objectName
    property alias shareName: shareButton.objectName
    signal back
    signal share

    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
    Material.background: "white"
    ToolButton {
        id: backButton
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        icon.source: "images/voltar.svg"
        icon.color: Material.primary
        onClicked: bar.back()
    }
    ToolButton {
        id: shareButton
        visible: objectName !== ""
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        icon.source: "images/compartilhar.svg"
        icon.color: Material.primary
        onClicked: bar.share()
    }
}
