import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The glossary's design: the list of terms with its search field, and a term's page.
ScreenWindow {
    id: window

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
            onClicked: window.form.btMenuClick()
        }
    }

    PageStack {
        objectName: "tcGlossario"
        anchors { fill: parent; topMargin: topBar.height }
        tab: window.form.tcGlossario

        // Page 0: the list
        Item {
            objectName: "TabItem1"
            TextField {
                id: searchBox
                objectName: "SearchBox1"
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                placeholderText: "Pesquisar"
                inputMethodHints: Qt.ImhNoPredictiveText
                text: window.form.searchText
                onTextChanged: window.form.searchText = text
            }
            ListView {
                id: list
                objectName: "lboxGlossario"
                anchors { left: parent.left; right: parent.right; top: searchBox.bottom; bottom: parent.bottom; topMargin: 4 }
                clip: true
                model: window.form.lboxGlossario
                reuseItems: true
                section.property: "inicial"
                section.delegate: Rectangle {
                    required property string section
                    width: ListView.view.width
                    height: 28
                    color: "#E0F2F1"
                    Label {
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        text: parent.section
                        font.bold: true
                        font.pixelSize: 15
                        color: Material.primary
                    }
                }
                delegate: ItemDelegate {
                    required property int index
                    required property string termo
                    width: ListView.view.width
                    height: 44
                    text: termo
                    font.pixelSize: 15
                    focusPolicy: Qt.NoFocus
                    background: Rectangle {
                        color: index % 2 ? "#FFFFFF" : "#F7FAF9"
                    }
                    onClicked: window.form.lboxGlossarioItemClick(index)
                }
                ScrollIndicator.vertical: ScrollIndicator {}
            }
        }

        // Page 1: the term
        Item {
            objectName: "TabItem2"
            Label {
                id: termo
                objectName: "lbTermo"
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                text: window.form.lbTermo
                wrapMode: Text.WordWrap
                font.pixelSize: 20
                font.bold: true
                color: Material.primary
            }
            ScrollView {
                anchors { left: parent.left; right: parent.right; top: termo.bottom; bottom: bottomBar.top; margins: 12 }
                TextArea {
                    objectName: "memDefinicao"
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 14
                    background: null
                    text: window.form.memDefinicao
                }
            }
            ToolBar {
                id: bottomBar
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                Material.background: "white"
                ToolButton {
                    objectName: "SpeedButton1"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    icon.source: "images/voltar.svg"
                    icon.color: Material.primary
                    onClicked: window.form.SpeedButton1Click()
                }
                ToolButton {
                    objectName: "Image1"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    icon.source: "images/compartilhar.svg"
                    icon.color: Material.primary
                    onClicked: window.form.Image1Click()
                }
            }
        }
    }
}
