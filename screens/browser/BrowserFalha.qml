import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material

// The page shown in place of a web page that cannot be opened: why, the address, and
// what the user can do about it.
Rectangle {
    id: page
    required property TfrmBrowser form
    objectName: "pnFalha"
    color: "white"

    Column {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
        spacing: 12
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Não foi possível abrir a página"
            font.pixelSize: 18
            font.bold: true
            color: AppPalette.primary
        }
        Label {
            objectName: "lbFalha"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: page.form.failureText
            font.pixelSize: 14
        }
        Label {
            objectName: "lbEndereco"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: page.form.shownAddress
            font.pixelSize: 12
            color: AppPalette.secondaryText
        }
        Row {
            objectName: "lbTentando"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.form.retrying
            spacing: 8
            BusyIndicator {
                width: 32
                height: 32
                running: page.form.retrying
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Tentando abrir a página..."
                font.pixelSize: 14
            }
        }
        Button {
            objectName: "btTentarNovamente"
            Accessible.name: text
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.form.canRetry && !page.form.retrying
            text: "Tentar novamente"
            font.capitalization: Font.MixedCase
            highlighted: true
            onClicked: page.form.btTentarNovamenteClick()
            FocusRing {}
        }
        Button {
            objectName: "btAbrirNavegador"
            Accessible.name: text
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.form.canOpenOutside
            text: "Abrir no navegador"
            font.capitalization: Font.MixedCase
            flat: true
            Material.foreground: AppPalette.primary
            onClicked: page.form.btAbrirNavegadorClick()
            FocusRing {}
        }
    }
}
