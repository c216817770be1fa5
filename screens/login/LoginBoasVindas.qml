import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen's page 1: the welcome page of a device on which nobody is registered.
Item {
    id: page
    required property TfrmLogin form
    objectName: "ti_1BoasVindas"
    Accessible.role: Accessible.Pane
    Accessible.name: "Boas-vindas"
    // The margins of the other pages.
    ColumnLayout {
        anchors { fill: parent; margins: 16; bottomMargin: 24 }
        spacing: 0
        Image {
            Layout.fillWidth: true
            Layout.preferredHeight: 114
            source: "images/logo.svg"
            sourceSize: Qt.size(562, 228)
            fillMode: Image.PreserveAspectFit
        }
        ScrollView {
            Layout.topMargin: 10
            Layout.fillWidth: true
            Layout.fillHeight: true
            TextArea {
                objectName: "memBoasVindas"
                readOnly: true
            // Read, not written: a screen reader says so.
            Accessible.name: "Boas-vindas"
            Accessible.readOnly: true
            Accessible.editable: false
                wrapMode: TextEdit.Wrap
                font.pixelSize: 13
                font.bold: true
                padding: 0
                background: null
                text: "Olá, bem-vindo ao Zavi!\n\n"
                      + "O Zavi é um aplicativo móvel nas plataformas iOS, Android e Windows, voltado para os profissionais do Jornalismo e do Direito do Estado de Sergipe. Sua função é oferecer expressões e termos jurídicos em linguagem acessível, além de informações úteis, com agenda de contatos de autoridades e conteúdos dos poderes Executivo, Legislativo e Judiciário.\n\n"
                      + "Faça o cadastro e deixe sua sugestão para aprimorarmos nossos serviços. Obrigado!"
            }
        }
        MenuButton {
            objectName: "SpeedButton3"
            Layout.topMargin: 12
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            font.pixelSize: 18
            text: "Cadastrar"
            onClicked: page.form.cadastro.SpeedButton3Click()
        }
    }
}
