import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material

// The search's design: the search field and the results, grouped by kind.
ScreenWindow {
    id: window
    required property TfrmBusca screen
    backButton: btMenu

    fixedTop: topBar.height

    ToolBar {
        id: topBar
        parent: window.frame
        z: 1
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        Label {
            objectName: "lbBusca"
            anchors.centerIn: parent
            text: "Busca"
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

    SearchList {
        objectName: "tiBusca"
        anchors { fill: parent; topMargin: topBar.height }
        searchName: "edBuscar"
        listName: "lboxResultados"
        placeholderText: "Buscar no Zavi"
        searchAccessibleName: "Buscar"
        model: window.screen.lboxResultados
        textRole: "titulo"
        detailRole: "contexto"
        sectionRole: "grupo"
        noMatchText: "Nenhum resultado."
        searchText: window.screen.searchText
        onSearchEdited: text => window.screen.searchText = text
        onItemClicked: index => window.screen.lboxResultadosItemClick(index)
    }
}
