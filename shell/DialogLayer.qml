import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The message box, the activity dialog and the Yes/No question of a window, shown
// while the window is on screen.
Item {
    id: layer
    required property Dialogs dialogs
    property bool shown: true
    anchors.fill: parent

    // A modal box. One that holds the keyboard takes the focus while it shows, so that
    // no key reaches the screen behind it (the focus goes back when it closes), and
    // answers a key stroke that began on it: Return or Enter accept, Escape rejects.
    component Box: Popup {
        id: box
        default property alias body: content.data
        property bool holdsKeyboard: true
        property int pressedKey: Qt.Key_unknown
        signal accepted
        signal rejected

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? parent.width - 24 : 272
        modal: true
        focus: holdsKeyboard
        closePolicy: Popup.NoAutoClose
        padding: 20
        onAboutToShow: pressedKey = Qt.Key_unknown
        contentItem: ColumnLayout {
            id: content
            spacing: 16
            focus: true
            Keys.onPressed: event => {
                event.accepted = true;
                if (!event.isAutoRepeat)
                    box.pressedKey = event.key;
            }
            Keys.onReleased: event => {
                event.accepted = true;
                if (event.isAutoRepeat || event.key !== box.pressedKey)
                    return;
                box.pressedKey = Qt.Key_unknown;
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                    box.accepted();
                else if (event.key === Qt.Key_Escape)
                    box.rejected();
            }
        }
    }

    Box {
        objectName: "messageBox"
        visible: layer.shown && layer.dialogs.messageOpen
        onAccepted: layer.dialogs.closeMessage()
        onRejected: layer.dialogs.closeMessage()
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

    // Shown over a wait that blocks the window; what is typed meanwhile stays with the
    // field that has the focus.
    Box {
        objectName: "activityDialog"
        holdsKeyboard: false
        visible: layer.shown && layer.dialogs.activityVisible
        RowLayout {
            Layout.fillWidth: true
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

    // No key says Yes: Escape is the only answer the keyboard gives.
    Box {
        objectName: "questionDialog"
        visible: layer.shown && layer.dialogs.questionOpen
        onRejected: layer.dialogs.answer(false)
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
