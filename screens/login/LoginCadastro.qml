import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen's page 2: registration and profile.
Item {
    id: page
    required property TfrmLogin form
    readonly property Item backButton: voltar
    objectName: "ti_2Cadastrar"
    Accessible.role: Accessible.Pane
    Accessible.name: "Cadastro"
    TitleBar {
        id: titleBar
        titleName: "Label4"
        title: "CADASTRO"
    }
    // A detail waits for the e-mail's check: a tap on it runs the check, as leaving the
    // e-mail field does, and then lands where it was.
    component DetailTap: MouseArea {
        required property Item field
        x: fields.x + field.x
        y: fields.y + field.y
        width: field.width
        height: field.height
        visible: field.visible && !page.form.cadastro.detailsEnabled
        onClicked: page.form.cadastro.detailTapped(field.objectName)
    }
    ColumnLayout {
        id: fields
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom; margins: 16 }
        spacing: 8
        TextField {
            objectName: "edEmail"
            Layout.fillWidth: true
            placeholderText: "E-mail"
            placeholderTextColor: AppPalette.secondaryText
            Accessible.name: placeholderText
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            EnterKey.type: Qt.EnterKeyNext
            maximumLength: page.form.cadastro.emailLimit
            text: page.form.cadastro.edEmail
            onTextEdited: page.form.cadastro.edEmail = text
            // A box that opens over the field takes the focus without leaving the field.
            onActiveFocusChanged: {
                const dialogs = page.form.dialogs;
                if (!activeFocus && !dialogs.messageOpen && !dialogs.questionOpen)
                    page.form.cadastro.edEmailExit();
            }
            Keys.onReleased: event => page.form.cadastro.edEmailKeyUp(event.key)
        }
        LimitNote {
            objectName: "lbEmailLimite"
            visible: page.form.cadastro.emailAtLimit
            limit: page.form.cadastro.emailLimit
        }
        // The code sent to an e-mail that another device registered.
        TextField {
            objectName: "edCodigo"
            Layout.fillWidth: true
            visible: page.form.cadastro.codigoVisible
            placeholderText: "Código enviado ao seu e-mail"
            placeholderTextColor: AppPalette.secondaryText
            Accessible.name: "Código enviado ao seu e-mail"
            inputMethodHints: Qt.ImhDigitsOnly
            EnterKey.type: Qt.EnterKeyDone
            maximumLength: 6
            text: page.form.cadastro.edCodigo
            onTextEdited: page.form.cadastro.edCodigo = text
            Keys.onReturnPressed: page.form.cadastro.btConfirmarCodigoClick()
            Keys.onEnterPressed: page.form.cadastro.btConfirmarCodigoClick()
        }
        MenuButton {
            objectName: "btConfirmarCodigo"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            visible: page.form.cadastro.codigoVisible
            font.pixelSize: 16
            text: "Confirmar código"
            onClicked: page.form.cadastro.btConfirmarCodigoClick()
        }
        FooterButton {
            objectName: "btReenviarCodigo"
            Layout.alignment: Qt.AlignRight
            Layout.preferredWidth: 150
            Layout.preferredHeight: 28
            visible: page.form.cadastro.codigoVisible
            text: "Reenviar código"
            onClicked: page.form.cadastro.btReenviarCodigoClick()
        }
        TextField {
            id: nome
            objectName: "edNomeUsuario"
            Layout.fillWidth: true
            placeholderText: "Nome de Usuário"
            placeholderTextColor: AppPalette.secondaryText
            Accessible.name: placeholderText
            EnterKey.type: Qt.EnterKeyNext
            maximumLength: page.form.cadastro.nameLimit
            enabled: page.form.cadastro.detailsEnabled
            text: page.form.cadastro.edNomeUsuario
            onTextEdited: page.form.cadastro.edNomeUsuario = text
            Keys.onReleased: event => page.form.cadastro.edNomeUsuarioKeyUp(event.key)
        }
        LimitNote {
            objectName: "lbNomeLimite"
            visible: page.form.cadastro.nameAtLimit
            limit: page.form.cadastro.nameLimit
        }
        PlaceholderCombo {
            id: perfil
            objectName: "cbPerfil"
            Layout.fillWidth: true
            model: page.form.cadastro.perfis
            placeholder: "Perfil"
            placeholderVisible: page.form.cadastro.lbPerfilVisible
            enabled: page.form.cadastro.detailsEnabled
            currentIndex: page.form.cadastro.cbPerfil
            onActivated: index => page.form.cadastro.cbPerfil = index
            Keys.onReleased: event => page.form.cadastro.cbPerfilKeyUp(event.key)
        }
        PlaceholderCombo {
            id: uf
            objectName: "cbUF"
            Layout.fillWidth: true
            model: page.form.cadastro.estados
            placeholder: "UF"
            placeholderVisible: page.form.cadastro.lbUFVisible
            enabled: page.form.cadastro.detailsEnabled
            currentIndex: page.form.cadastro.cbUF
            onActivated: index => page.form.cadastro.cbUF = index
            Keys.onReleased: event => page.form.cadastro.cbUFKeyUp(event.key)
        }
    }
    DetailTap {
        field: nome
    }
    DetailTap {
        field: perfil
    }
    DetailTap {
        field: uf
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
            text: page.form.cadastro.btCadastroText
            onClicked: page.form.cadastro.btCadastroClick()
        }
        FooterButton {
            id: voltar
            objectName: "SpeedButton6"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 168
            Layout.preferredHeight: 31
            visible: page.form.cadastro.layVoltarVisible
            text: "Voltar ao Menu Principal"
            onClicked: page.form.SpeedButton4Click()
        }
    }
}
