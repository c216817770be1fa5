import QtQuick
import Zavi

// The contacts directory's page 0: its one section.
Item {
    id: page
    required property TfrmAdicionais form
    objectName: "ti_0Adicionais"
    Accessible.role: Accessible.Pane
    Accessible.name: "Adicionais"
    MenuButton {
        objectName: "btAdicionaisContatos"
        anchors.centerIn: parent
        text: "Contatos"
        onClicked: page.form.btAdicionaisContatosClick()
    }
}
