import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material

// The powers screen's design: the title bar, and the four pages of tcPoderes.
ScreenWindow {
    id: window
    required property TfrmPoderes screen

    fixedTop: topBar.height

    ToolBar {
        id: topBar
        parent: window.contentItem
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
        ToolButton {
            objectName: "btMenu"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            icon.source: "images/menu.svg"
            icon.color: "white"
            onClicked: window.screen.btMenuClick()
        }
    }

    PageStack {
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
