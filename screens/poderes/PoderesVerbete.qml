import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material

// The powers screen's page 3: one entry of a dictionary.
Item {
    id: page
    required property TfrmPoderes form
    readonly property Item backButton: bottomBar.backButton
    objectName: "tiPoderes_3Verbete"
    Accessible.role: Accessible.Pane
    Accessible.name: page.form.lbMateria
    Label {
        id: materia
        objectName: "lbMateria"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        text: page.form.lbMateria
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: "Segoe UI Semibold"
        font.pixelSize: 20
        font.bold: true
        color: AppPalette.primary
        Accessible.role: Accessible.Heading
    }
    ScrollView {
        anchors { left: parent.left; right: parent.right; top: materia.bottom; bottom: bottomBar.top; margins: 12 }
        TextArea {
            objectName: "memMateria"
            readOnly: true
            // Read, not written: a screen reader says so.
            Accessible.name: "Verbete"
            Accessible.readOnly: true
            Accessible.editable: false
            wrapMode: TextEdit.Wrap
            font.pixelSize: 14
            background: null
            text: page.form.memMateria
        }
    }
    BackBar {
        id: bottomBar
        backName: "SpeedButton15"
        shareName: "Image1"
        onBack: page.form.SpeedButton15Click()
        onShare: page.form.Image1Click()
    }
}
