import QtQuick
import Zavi
import QtQuick.Layouts

// The contacts directory's page 1: a button for each sphere that has contacts.
Item {
    id: page
    required property TfrmAdicionais form
    readonly property Item backButton: bottomBar.backButton
    objectName: "ti_1Esferas"
    Accessible.role: Accessible.Pane
    Accessible.name: "Contatos"
    ColumnLayout {
        anchors { centerIn: parent; verticalCenterOffset: -bottomBar.height / 2 }
        spacing: 20
        MenuButton {
            objectName: "btMunicipal"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            visible: page.form.btMunicipalVisible
            text: "Município"
            onClicked: page.form.btMunicipalClick()
        }
        MenuButton {
            objectName: "btEstadual"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            visible: page.form.btEstadualVisible
            text: "Estado"
            onClicked: page.form.btEstadualClick()
        }
        MenuButton {
            objectName: "btFederal"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            visible: page.form.btFederalVisible
            text: "Brasil"
            onClicked: page.form.btFederalClick()
        }
    }
    BackBar {
        id: bottomBar
        backName: "btEsferasVoltar"
        onBack: page.form.btEsferasVoltarClick()
    }
}
