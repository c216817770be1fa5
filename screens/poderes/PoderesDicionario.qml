import QtQuick
import Zavi
import QtQuick.Controls

// The powers screen's page 2: a dictionary's entries.
Item {
    id: page
    required property TfrmPoderes form
    readonly property Item backButton: bottomBar.backButton
    objectName: "tiPoderes_2Dicionario"
    Accessible.role: Accessible.Pane
    Accessible.name: page.form.lbPoderes
    SearchList {
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomBar.top }
        searchName: "SearchBox1"
        listName: "ListView1"
        model: page.form.ListView1
        textRole: "termo"
        searchText: page.form.entrySearch
        onSearchEdited: text => page.form.entrySearch = text
        onItemClicked: index => page.form.ListView1ItemClick(index)
    }
    BackBar {
        id: bottomBar
        backName: "SpeedButton14"
        onBack: page.form.SpeedButton14Click()
    }
}
