import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material

// The glossary's page 1: one term and its definition.
Item {
    id: page
    required property TfrmGlossario form
    readonly property Item backButton: bottomBar.backButton
    objectName: "TabItem2"
    Accessible.role: Accessible.Pane
    Accessible.name: page.form.lbTermo
    Label {
        id: termo
        objectName: "lbTermo"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        text: page.form.lbTermo
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 20
        font.bold: true
        color: AppPalette.primary
        Accessible.role: Accessible.Heading
    }
    ScrollView {
        anchors { left: parent.left; right: parent.right; top: termo.bottom; bottom: bottomBar.top; margins: 12 }
        TextArea {
            objectName: "memDefinicao"
            readOnly: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 14
            background: null
            text: page.form.memDefinicao
            // Read, not written: a screen reader says so.
            Accessible.name: "Definição"
            Accessible.readOnly: true
            Accessible.editable: false
        }
    }
    BackBar {
        id: bottomBar
        backName: "SpeedButton1"
        shareName: "Image1"
        onBack: page.form.SpeedButton1Click()
        onShare: page.form.Image1Click()
    }
}
