import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen's page 0: the menu.
Item {
    id: page
    required property TfrmLogin form
    objectName: "ti_0Menu"
    Accessible.role: Accessible.Pane
    Accessible.name: "Menu principal"

    Label {
        objectName: "Label1"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        height: 33 - 8
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignTop
        elide: Text.ElideRight
        font.pixelSize: 14
        font.bold: true
        color: Material.primary
        text: page.form.nomeUsuario
        textFormat: Text.PlainText
    }

    ColumnLayout {
        width: 224
        height: 422
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: (33 - 49) / 2
        spacing: 0

        Image {
            Layout.preferredWidth: 224
            Layout.preferredHeight: 96
            Layout.bottomMargin: 5
            source: "images/logo.svg"
            sourceSize: Qt.size(448, 226)
            fillMode: Image.PreserveAspectFit
        }
        // One search over all the content: typing or a tap opens it.
        TextField {
            objectName: "edBuscar"
            Layout.preferredWidth: 224
            Layout.bottomMargin: 8
            placeholderText: "Buscar no Zavi"
            placeholderTextColor: AppPalette.secondaryText
            Accessible.name: "Buscar"
            inputMethodHints: Qt.ImhNoPredictiveText
            text: page.form.edBuscar
            onTextEdited: page.form.edBuscarChangeTracking(text)
            onPressed: page.form.edBuscarClick()
            onAccepted: page.form.edBuscarClick()
        }
        MenuButton {
            objectName: "Button1"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            text: "Glossário"
            onClicked: page.form.Button1Click()
        }
        MenuButton {
            objectName: "Button2"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            text: "Esferas de Poder"
            onClicked: page.form.Button2Click()
        }
        MenuButton {
            objectName: "Button3"
            Layout.preferredWidth: 224
            Layout.preferredHeight: 50
            text: "Adicionais"
            onClicked: page.form.Button3Click()
        }
        Item { Layout.fillHeight: true }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            IconButton {
                objectName: "Image4"
                name: "Fale conosco"
                anchors.left: parent.left
                source: "images/fale.svg"
                onTapped: page.form.Image4Click()
            }
            IconButton {
                objectName: "Image3"
                name: "Indicar o Zavi a amigos"
                anchors.horizontalCenter: parent.horizontalCenter
                source: "images/amigos.svg"
                onTapped: page.form.Image3Click()
            }
            IconButton {
                objectName: "Image5"
                name: "Meu Perfil"
                anchors.right: parent.right
                source: "images/perfil.svg"
                onTapped: page.form.Image5Click()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 32
            // Stacked in this order: CallAmigos above callPerfil above callFale.
            Callout {
                objectName: "callFale"
                anchors.fill: parent
                visible: page.form.callFaleVisible
                text: "Fale conosco"
                pointerX: 5 + 23 / 2
                onClicked: page.form.callFaleClick()
            }
            Callout {
                objectName: "callPerfil"
                anchors.fill: parent
                visible: page.form.callPerfilVisible
                text: "Meu Perfil"
                pointerX: width - 5 - 23 / 2
                onClicked: page.form.callPerfilClick()
            }
            Callout {
                objectName: "CallAmigos"
                anchors.fill: parent
                visible: page.form.callAmigosVisible
                text: "Indicar o Zavi a amigos"
                onClicked: page.form.CallAmigosClick()
            }
        }
    }

    ToolBar {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 49
        Material.background: "white"
        Material.elevation: 0 // a shadow would show on the next page
        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: "#DDE5E3"
        }
        FooterButton {
            objectName: "SpeedButton1"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: 73
            text: "Sobre"
            onClicked: page.form.SpeedButton1Click()
        }
        FooterButton {
            objectName: "btSair"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: 73
            text: "Sair"
            onClicked: page.form.btSairClick()
        }
    }
}
