import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The glossary's design: the list of terms with its search field, and a term's page.
ScreenWindow {
    id: window
    required property TfrmGlossario screen

    fixedTop: topBar.height

    ToolBar {
        id: topBar
        parent: window.contentItem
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
        ToolButton {
            objectName: "btMenu"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            icon.source: "images/menu.svg"
            icon.color: "white"
            onClicked: window.screen.btMenuClick()
        }
    }

    PageStack {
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
