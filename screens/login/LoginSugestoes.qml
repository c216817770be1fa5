import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen's page 5: suggestions.
Item {
    id: page
    required property TfrmLogin form
    readonly property Item backButton: voltar5
    objectName: "ti_5Sugestoes"
    Accessible.role: Accessible.Pane
    Accessible.name: "Sugestões"
    TitleBar {
        id: toolBar1
        objectName: "ToolBar1"
        titleName: "Label6"
        title: "Sugestões"
    }
    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: toolBar1.bottom; bottom: voltar5.top; margins: 16 }
        spacing: 12
        Label {
            objectName: "Label7"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            text: "Envie suas sugestões, dúvidas ou críticas para a equipe do Zavi e nos ajude a melhorar ainda mais essa ferramenta."
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Framed, so that the user sees where to write.
            TextArea {
                objectName: "memMsg"
                wrapMode: TextEdit.Wrap
                font.pixelSize: 15
                padding: 10
                placeholderText: "Escreva aqui sua mensagem"
                placeholderTextColor: AppPalette.secondaryText
                Accessible.name: "Mensagem"
                Accessible.description: placeholderText
                background: Rectangle {
                    color: "white"
                    radius: 4
                    border.width: parent.activeFocus ? 2 : 1
                    border.color: parent.activeFocus ? AppPalette.accent : "#B0BEC5"
                }
                text: page.form.sugestoes.memMsg
                onTextChanged: page.form.sugestoes.memMsg = text
            }
        }
        LimitNote {
            objectName: "lbMsgLimite"
            Layout.topMargin: 0
            visible: page.form.sugestoes.msgAtLimit
            text: "Limite de %1 caracteres por mensagem (%2/%1).".arg(page.form.sugestoes.msgLimit)
                  .arg(page.form.sugestoes.memMsg.length)
        }
        MenuButton {
            objectName: "Button4"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            font.pixelSize: 18
            text: "Enviar Mensagem"
            onClicked: page.form.sugestoes.Button4Click()
        }
    }
    FooterButton {
        id: voltar5
        objectName: "SpeedButton5"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20 + 3
        width: 168
        height: 31
        text: "Voltar ao Menu Principal"
        onClicked: page.form.SpeedButton4Click()
    }
}
