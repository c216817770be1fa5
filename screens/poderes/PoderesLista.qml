import QtQuick
import Zavi
import QtQuick.Controls

// The powers screen's page 1: the chosen power's items.
Item {
    id: page
    required property TfrmPoderes form
    readonly property Item backButton: bottomBar.backButton
    objectName: "tiPoderes_1Lista"
    Accessible.role: Accessible.Pane
    Accessible.name: page.form.lbPoderes
    SearchList {
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomBar.top }
        searchName: "SearchBox2"
        listName: "ListView2"
        model: page.form.ListView2
        textRole: "Descricao"
        searchText: page.form.itemSearch
        onSearchEdited: text => page.form.itemSearch = text
        onItemClicked: index => page.form.ListView2ItemClick(index)
    }
    BackBar {
        id: bottomBar
        backName: "SpeedButton1"
        onBack: page.form.SpeedButton1Click()
    }
}
