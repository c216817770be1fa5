import QtQuick
import Zavi

// The contacts directory's page 2: the sphere's organs, grouped by initial.
Item {
    id: page
    required property TfrmAdicionais form
    readonly property Item backButton: bottomBar.backButton
    objectName: "ti_2Contatos"
    Accessible.role: Accessible.Pane
    Accessible.name: page.form.lbAdicionais
    SearchList {
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomBar.top }
        searchName: "SearchBox1"
        listName: "lboxContatos"
        model: page.form.lboxContatos
        textRole: "orgao"
        sectionRole: "inicial"
        noMatchText: "Nenhum órgão encontrado."
        searchText: page.form.searchText
        onSearchEdited: text => page.form.searchText = text
        onItemClicked: index => page.form.lboxContatosItemClick(index)
    }
    BackBar {
        id: bottomBar
        backName: "btVoltarContatos"
        onBack: page.form.btVoltarContatosClick()
    }
}
