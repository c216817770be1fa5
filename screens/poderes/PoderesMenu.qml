import QtQuick
import Zavi
import QtQuick.Layouts

// The powers screen's page 0: the three powers.
Item {
    id: page
    required property TfrmPoderes form
    objectName: "tiPoderes_0Menu"
    Accessible.role: Accessible.Pane
    Accessible.name: "Esferas de Poder"
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 20
        MenuButton {
            objectName: "Button5"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            text: "Executivo"
            onClicked: page.form.Button5Click()
        }
        MenuButton {
            objectName: "Button4"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            text: "Legislativo"
            onClicked: page.form.Button4Click()
        }
        MenuButton {
            objectName: "Button6"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            text: "Judiciário"
            onClicked: page.form.Button6Click()
        }
    }
}
