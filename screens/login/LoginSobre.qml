import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen's page 3: about.
Item {
    id: page
    required property TfrmLogin form
    readonly property Item backButton: voltar
    objectName: "ti_3Sobre"
    Accessible.role: Accessible.Pane
    Accessible.name: "Sobre"
    TitleBar {
        id: titleBar
        titleName: "lbSobre"
        title: "SOBRE"
    }
    ScrollView {
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom; bottom: voltar.top; margins: 16 }
        TextArea {
            objectName: "memSobre"
            readOnly: true
            // Read, not written: a screen reader says so.
            Accessible.name: "Sobre o Zavi"
            Accessible.readOnly: true
            Accessible.editable: false
            wrapMode: TextEdit.Wrap
            // Left-aligned: fully justified lines at this width leave wide gaps.
            horizontalAlignment: TextEdit.AlignLeft
            font.pixelSize: 15
            background: null
            text: "O Zavi - Pautalex nasceu da parceria entre estudantes de Jornalismo e de Direito, que reuniram as dúvidas de quem cobre a Justiça e as respostas de quem trabalha com ela. O projeto teve a orientação acadêmica de professores das duas áreas e foi desenvolvido pela equipe de engenharia do Zavi."
        }
    }
    FooterButton {
        id: voltar
        objectName: "SpeedButton4"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20 + 3
        width: 168
        height: 31
        text: "Voltar ao Menu Principal"
        onClicked: page.form.SpeedButton4Click()
    }
}
