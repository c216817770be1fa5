import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material

// The contacts directory's design: the title bar, and the four pages of tcAdicionais.
ScreenWindow {
    id: window
    required property TfrmAdicionais screen
    backButton: pages.currentPage?.backButton ?? btMenu

    fixedTop: topBar.height

    ToolBar {
        id: topBar
        parent: window.frame
        z: 1
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        Label {
            objectName: "lbAdicionais"
            anchors { fill: parent; leftMargin: 48; rightMargin: 48 }
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: window.screen.lbAdicionais
            font.pixelSize: 20
            font.bold: true
            font.italic: true
            color: "white"
        }
        BarButton {
            id: btMenu
            objectName: "btMenu"
            name: "Menu principal"
            onPrimary: true
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            icon.source: "images/menu.svg"
            onClicked: window.screen.btMenuClick()
        }
    }

    PageStack {
        id: pages
        objectName: "tcAdicionais"
        anchors { fill: parent; topMargin: topBar.height }
        tab: window.screen.tcAdicionais

        AdicionaisMenu {
            form: window.screen
        }
        AdicionaisEsferas {
            form: window.screen
        }
        AdicionaisContatos {
            form: window.screen
        }
        AdicionaisDetalhes {
            form: window.screen
        }
    }
}
