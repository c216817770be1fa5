import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A page's bottom bar: the back button at the left and, when it has a name, the share
// icon at the right. The page hands the back button to its window, whose Escape and
// Alt+Left press it.
ToolBar {
    id: bar
    property alias backName: backButton.objectName
    property alias shareName: shareButton.objectName
    readonly property alias backButton: backButton
    signal back
    signal share

    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
    Material.background: "white"
    BarButton {
        id: backButton
        name: "Voltar"
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        icon.source: "images/voltar.svg"
        onClicked: bar.back()
    }
    BarButton {
        id: shareButton
        name: "Compartilhar"
        visible: objectName !== ""
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        icon.source: "images/compartilhar.svg"
        onClicked: bar.share()
    }
}
