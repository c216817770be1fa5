import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material

// The powers screen's design: the title bar, and the four pages of tcPoderes.
ScreenWindow {
    id: window
    required property TfrmPoderes screen
    backButton: pages.currentPage?.backButton ?? btMenu

    fixedTop: topBar.height

    ToolBar {
        id: topBar
        parent: window.frame
        z: 1
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        Label {
            objectName: "lbPoderes"
            anchors { fill: parent; leftMargin: 48; rightMargin: 48 }
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: window.screen.lbPoderes
            textFormat: Text.PlainText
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
        objectName: "tcPoderes"
        anchors { fill: parent; topMargin: topBar.height }
        tab: window.screen.tcPoderes

        PoderesMenu {
            form: window.screen
        }
        PoderesLista {
            form: window.screen
        }
        PoderesDicionario {
            form: window.screen
        }
        PoderesVerbete {
            form: window.screen
        }
    }
}
