import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen's design. Behaviour lives in TfrmLogin; this file only lays out and
// binds its state, and forwards taps.
ScreenWindow {
    id: window

    PageStack {
        id: tcLogin
        objectName: "tcLogin"
        anchors.fill: parent
        tab: window.form.tcLogin

        // Page 0: main menu
        Item {
            objectName: "ti_0Menu"

            Label {
                objectName: "Label1"
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                height: 33 - 8
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignTop
                elide: Text.ElideLeft
                font.pixelSize: 14
                font.bold: true
                color: Material.primary
                text: window.form.dm.uqryLocalUsuario.current.nome ?? ""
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
                    Layout.preferredHeight: 113
                    Layout.bottomMargin: 5
                    source: "images/logo.svg"
                    sourceSize: Qt.size(448, 226)
                    fillMode: Image.PreserveAspectFit
                }
                Item { Layout.preferredHeight: 11 }
                MenuButton {
                    objectName: "Button1"
                    Layout.preferredWidth: 224
                    Layout.preferredHeight: 50
                    text: "Glossário"
                    onClicked: window.form.Button1Click()
                }
                MenuButton {
                    objectName: "Button2"
                    Layout.preferredWidth: 224
                    Layout.preferredHeight: 50
                    Layout.topMargin: 20
                    Layout.bottomMargin: 20
                    text: "Esferas de Poder"
                    onClicked: window.form.Button2Click()
                }
                MenuButton {
                    objectName: "Button3"
                    Layout.preferredWidth: 224
                    Layout.preferredHeight: 50
                    text: "Adicionais"
                    onClicked: window.form.Button3Click()
                }
                Item { Layout.fillHeight: true }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    IconButton {
                        objectName: "Image4"
                        anchors.left: parent.left
                        source: "images/fale.svg"
                        onTapped: window.form.Image4Click()
                    }
                    IconButton {
                        objectName: "Image3"
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: "images/amigos.svg"
                        onTapped: window.form.Image3Click()
                    }
                    IconButton {
                        objectName: "Image5"
                        anchors.right: parent.right
                        source: "images/perfil.svg"
                        onTapped: window.form.Image5Click()
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 32
                    // Stacked in this order: CallAmigos above callPerfil above callFale.
                    Callout {
                        objectName: "callFale"
                        anchors.fill: parent
                        visible: window.form.callFaleVisible
                        text: "Fale conosco"
                        pointerX: 5 + 23 / 2
                        onClicked: window.form.callFaleClick()
                    }
                    Callout {
                        objectName: "callPerfil"
                        anchors.fill: parent
                        visible: window.form.callPerfilVisible
                        text: "Meu Perfil"
                        pointerX: width - 5 - 23 / 2
                        onClicked: window.form.callPerfilClick()
                    }
                    Callout {
                        objectName: "CallAmigos"
                        anchors.fill: parent
                        visible: window.form.callAmigosVisible
                        text: "Indicar o Zavi a amigos"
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
                    onClicked: window.form.SpeedButton1Click()
                }
                FooterButton {
                    objectName: "btSair"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: 73
                    text: "Sair"
                    onClicked: window.form.btSairClick()
                }
            }
        }

        // Page 1: welcome
        Item {
            objectName: "ti_1BoasVindas"
            ColumnLayout {
                width: 281
                height: 406
                anchors.centerIn: parent
                spacing: 0
                Image {
                    Layout.preferredWidth: 281
                    Layout.preferredHeight: 114
                    source: "images/logo.svg"
                    sourceSize: Qt.size(562, 228)
                    fillMode: Image.PreserveAspectFit
                }
                ScrollView {
                    Layout.topMargin: 10
                    Layout.preferredWidth: 281
                    Layout.preferredHeight: 229
                    TextArea {
                        objectName: "memBoasVindas"
                        readOnly: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 11
                        font.bold: true
                        padding: 0
                        background: null
                        text: "Olá, bem-vindo ao Zavi!\n\n"
                              + "O Zavi é um aplicativo móvel nas plataformas iOS, Android e Windows, voltado para os profissionais do Jornalismo e do Direito do Estado de Sergipe. Sua função é oferecer expressões e termos jurídicos em linguagem acessível, além de informações úteis, com agenda de contatos de autoridades e conteúdos dos poderes Executivo, Legislativo e Judiciário.\n\n"
                              + "Faça o cadastro e deixe sua sugestão para aprimorarmos nossos serviços. Obrigado!"
                    }
                }
                Item { Layout.fillHeight: true }
                MenuButton {
                    objectName: "SpeedButton3"
                    Layout.preferredWidth: 281
                    Layout.preferredHeight: 44
                    font.pixelSize: 18
                    text: "Cadastrar"
                    onClicked: window.form.SpeedButton3Click()
                }
            }
        }

        // Page 2: registration and profile
        Item {
            objectName: "ti_2Cadastrar"
            ColumnLayout {
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                spacing: 8
                Label {
                    objectName: "Label4"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 8
                    text: "CADASTRO"
                    font.pixelSize: 20
                    font.bold: true
                    color: Material.primary
                }
                TextField {
                    objectName: "edEmail"
                    Layout.fillWidth: true
                    placeholderText: "E-mail"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    EnterKey.type: Qt.EnterKeyNext
                    maximumLength: 100
                    text: window.form.edEmail
                    onTextEdited: window.form.edEmail = text
                    onActiveFocusChanged: if (!activeFocus) window.form.edEmailExit()
                    Keys.onReleased: event => window.form.edEmailKeyUp(event.key)
                }
                TextField {
                    objectName: "edNomeUsuario"
                    Layout.fillWidth: true
                    placeholderText: "Nome de Usuário"
                    EnterKey.type: Qt.EnterKeyNext
                    maximumLength: 50
                    enabled: window.form.detailsEnabled
                    text: window.form.edNomeUsuario
                    onTextEdited: window.form.edNomeUsuario = text
                    Keys.onReleased: event => window.form.edNomeUsuarioKeyUp(event.key)
                }
                PlaceholderCombo {
                    objectName: "cbPerfil"
                    Layout.fillWidth: true
                    model: window.form.perfis
                    placeholder: "Perfil"
                    placeholderVisible: window.form.lbPerfilVisible
                    enabled: window.form.detailsEnabled
                    currentIndex: window.form.cbPerfil
                    onActivated: index => window.form.cbPerfil = index
                    Keys.onReleased: event => window.form.cbPerfilKeyUp(event.key)
                }
                PlaceholderCombo {
                    objectName: "cbUF"
                    Layout.fillWidth: true
                    model: window.form.estados
                    placeholder: "UF"
                    placeholderVisible: window.form.lbUFVisible
                    enabled: window.form.detailsEnabled
                    currentIndex: window.form.cbUF
                    onActivated: index => window.form.cbUF = index
                    Keys.onReleased: event => window.form.cbUFKeyUp(event.key)
                }
            }
            ColumnLayout {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                anchors.bottomMargin: 20
                spacing: 12
                MenuButton {
                    objectName: "btCadastro"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 264
                    Layout.preferredHeight: 44
                    font.pixelSize: 18
                    text: window.form.btCadastroText
                    onClicked: window.form.btCadastroClick()
                }
                FooterButton {
                    objectName: "SpeedButton6"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 168
                    Layout.preferredHeight: 31
                    visible: window.form.layVoltarVisible
                    text: "Voltar ao Menu Principal"
                    onClicked: window.form.SpeedButton4Click()
                }
            }
        }

        // Page 3: about
        Item {
            objectName: "ti_3Sobre"
            ScrollView {
                width: 259
                height: 305
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -28
                TextArea {
                    objectName: "memSobre"
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: TextEdit.AlignJustify
                    font.pixelSize: 16
                    background: null
                    text: "SOBRE\n\n"
                          + "O Zavi - Pautalex nasceu da parceria entre estudantes de Jornalismo e de Direito, que reuniram as dúvidas de quem cobre a Justiça e as respostas de quem trabalha com ela. O projeto teve a orientação acadêmica de professores das duas áreas e foi desenvolvido pela equipe de engenharia do Zavi."
                }
            }
            FooterButton {
                objectName: "SpeedButton4"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20 + 3
                width: 168
                height: 31
                text: "Voltar ao Menu Principal"
                onClicked: window.form.SpeedButton4Click()
            }
        }

        // Page 4: progress of the content update
        Item {
            objectName: "ti_4Atualizar"
            ColumnLayout {
                anchors.centerIn: parent
                width: 240
                spacing: 16
                Label {
                    objectName: "Label5"
                    Layout.alignment: Qt.AlignHCenter
                    text: "ATUALIZAÇÃO"
                    font.pixelSize: 18
                    font.bold: true
                    color: Material.primary
                }
                Image {
                    objectName: "Image6"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 96
                    Layout.preferredHeight: 96
                    source: "images/atualizar.svg"
                    sourceSize: Qt.size(192, 192)
                }
                Label {
                    objectName: "Label3"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Por favor, aguarde..."
                    font.pixelSize: 15
                }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 28
                    ProgressBar {
                        objectName: "ProgressBar1"
                        anchors.fill: parent
                        from: window.form.progressMinimum
                        to: window.form.progressMaximum
                        value: window.form.progressValue
                    }
                    Label {
                        objectName: "lbAtualizando"
                        anchors.centerIn: parent
                        anchors.verticalCenterOffset: -12
                        text: window.form.lbAtualizando
                        color: "teal"
                        font.pixelSize: 13
                    }
                }
            }
        }

        // Page 5: suggestions
        Item {
            objectName: "ti_5Sugestoes"
            ToolBar {
                id: toolBar1
                objectName: "ToolBar1"
                anchors { left: parent.left; right: parent.right; top: parent.top }
                Label {
                    objectName: "Label6"
                    anchors.centerIn: parent
                    text: "Sugestões"
                    font.pixelSize: 20
                    font.bold: true
                    color: "white"
                }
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
                    TextArea {
                        objectName: "memMsg"
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 15
                        text: window.form.memMsg
                        onTextChanged: window.form.memMsg = text
                    }
                }
                MenuButton {
                    objectName: "Button4"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    font.pixelSize: 18
                    text: "Enviar Mensagem"
                    onClicked: window.form.Button4Click()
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
                onClicked: window.form.SpeedButton4Click()
            }
        }
    }
}
