import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen's page 4: the progress of the content update.
Item {
    id: page
    required property TfrmLogin form
    objectName: "ti_4Atualizar"
    Accessible.role: Accessible.Pane
    Accessible.name: "Atualização"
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
                from: page.form.progressMinimum
                to: page.form.progressMaximum
                value: page.form.progressValue
            }
            Label {
                objectName: "lbAtualizando"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -12
                text: page.form.lbAtualizando
                color: AppPalette.primary
                font.pixelSize: 13
            }
        }
    }
}
