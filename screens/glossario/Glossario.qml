import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The glossary's design: the list of terms with its search field, and a term's page.
ScreenWindow {
    id: window
    required property TfrmGlossario screen
    backButton: pages.currentPage?.backButton ?? btMenu

    fixedTop: topBar.height

    ToolBar {
        id: topBar
        parent: window.frame
        z: 1
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        Label {
            objectName: "Label2"
            anchors.centerIn: parent
            text: "Glossário"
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
        objectName: "tcGlossario"
        anchors { fill: parent; topMargin: topBar.height }
        tab: window.screen.tcGlossario

        GlossarioLista {
            form: window.screen
        }
        GlossarioTermo {
            form: window.screen
        }
    }
}
