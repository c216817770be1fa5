import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The message box, the activity dialog and the Yes/No question of a window, shown
// while the window is on screen. They never take the focus, so that a field's exit
// handler does not run because a box opened over it.
Item {
    id: layer
    required property Dialogs dialogs
    property bool shown: true
    anchors.fill: parent

    Popup {
        id: messageBox
        objectName: "messageBox"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? parent.width - 24 : 272
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: layer.shown && layer.dialogs.messageOpen
        padding: 20
        contentItem: ColumnLayout {
            spacing: 16
            Label {
                objectName: "messageText"
                Layout.fillWidth: true
                text: layer.dialogs.message
                wrapMode: Text.Wrap
                font.pixelSize: 15
            }
            Button {
                objectName: "messageOk"
                Layout.alignment: Qt.AlignRight
                text: "OK"
                flat: true
                focusPolicy: Qt.NoFocus
                Material.foreground: Material.primary
                onClicked: layer.dialogs.closeMessage()
            }
        }
    }

    Popup {
        objectName: "activityDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? parent.width - 24 : 272
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: layer.shown && layer.dialogs.activityVisible
        padding: 20
        contentItem: RowLayout {
            spacing: 16
            BusyIndicator {
                running: layer.dialogs.activityVisible
            }
            Label {
                Layout.fillWidth: true
                text: layer.dialogs.activityText
                wrapMode: Text.Wrap
                font.pixelSize: 15
            }
        }
    }

    Popup {
        objectName: "questionDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? parent.width - 24 : 272
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: layer.shown && layer.dialogs.questionOpen
        padding: 20
        contentItem: ColumnLayout {
            spacing: 16
            Label {
                Layout.fillWidth: true
                text: layer.dialogs.question
                wrapMode: Text.Wrap
                font.pixelSize: 15
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    objectName: "questionNo"
                    text: "Não"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    onClicked: layer.dialogs.answer(false)
                }
                Button {
                    objectName: "questionYes"
                    text: "Sim"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    Material.foreground: Material.primary
                    onClicked: layer.dialogs.answer(true)
                }
            }
        }
    }
}
