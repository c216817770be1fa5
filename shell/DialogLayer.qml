import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The message box, the activity dialog, the Yes/No question, the share sheet and the
// notices of a window, shown while the window is on screen.
Item {
    id: layer
    required property Dialogs dialogs
    property bool shown: true
    anchors.fill: parent

    // A modal box. One that holds the keyboard takes the focus while it shows, so that
    // no key reaches the screen behind it (the focus goes back when it closes), and
    // answers a key stroke that began on it: Return or Enter accept, Escape rejects. Tab
    // goes from button to button within it, and Space presses the one it is on.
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
        // Gone at once: while a box fades out, its modal layer would take the taps meant
        // for the page under it.
        exit: null
        padding: 20
        onAboutToShow: pressedKey = Qt.Key_unknown
        contentItem: ColumnLayout {
            id: content
            spacing: 16
            focus: true
            Keys.onPressed: event => {
                // Left to Qt, which moves the focus within the box.
                if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                    return;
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
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
        }
        Label {
            objectName: "messageDetail"
            Layout.fillWidth: true
            visible: layer.dialogs.messageDetailShown
            text: layer.dialogs.messageDetail
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 12
            color: AppPalette.captionText
        }
        RowLayout {
            Layout.fillWidth: true
            // The database's own words, only when asked for.
            Button {
                objectName: "messageDetalhes"
                Accessible.name: text
                Accessible.onPressAction: clicked()
                visible: layer.dialogs.messageDetail !== "" && !layer.dialogs.messageDetailShown
                text: "Detalhes"
                flat: true
                focusPolicy: Qt.TabFocus
                font.capitalization: Font.MixedCase
                onClicked: layer.dialogs.showMessageDetail()
                FocusRing {}
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "messageAction"
                Accessible.ignored: !visible
                Accessible.name: text
                Accessible.onPressAction: clicked()
                visible: layer.dialogs.messageAction !== ""
                text: layer.dialogs.messageAction
                flat: true
                focusPolicy: Qt.TabFocus
                font.capitalization: Font.MixedCase
                Material.foreground: Material.primary
                onClicked: layer.dialogs.runMessageAction()
                FocusRing {}
            }
            Button {
                objectName: "messageOk"
                Accessible.name: text
                Accessible.onPressAction: clicked()
                // Words as written, like every other button: not in capitals.
                font.capitalization: Font.MixedCase
                text: "OK"
                flat: true
                focusPolicy: Qt.TabFocus
                Material.foreground: Material.primary
                onClicked: layer.dialogs.closeMessage()
                FocusRing {}
            }
        }
    }

    // Shown while a call to the server waits: it takes the taps meanwhile, and what is
    // typed stays with the field that has the focus.
    // "Cancelar" gives the page back at once; the answer is dropped when it comes.
    Box {
        objectName: "activityDialog"
        holdsKeyboard: false
        visible: layer.shown && layer.dialogs.activityVisible
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            BusyIndicator {
                objectName: "activitySpinner"
                running: layer.dialogs.activityVisible
            }
            Label {
                Layout.fillWidth: true
                text: layer.dialogs.activityText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 15
            }
        }
        Button {
            objectName: "activityCancelar"
            Accessible.name: text
            Accessible.onPressAction: clicked()
            Layout.alignment: Qt.AlignRight
            text: "Cancelar"
            flat: true
            focusPolicy: Qt.NoFocus
            font.capitalization: Font.MixedCase
            Material.foreground: Material.primary
            onClicked: layer.dialogs.cancelActivity()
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
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "questionNo"
                Accessible.name: text
                Accessible.onPressAction: clicked()
                font.capitalization: Font.MixedCase
                text: "Não"
                flat: true
                focusPolicy: Qt.TabFocus
                onClicked: layer.dialogs.answer(false)
                FocusRing {}
            }
            Button {
                objectName: "questionYes"
                Accessible.name: text
                Accessible.onPressAction: clicked()
                font.capitalization: Font.MixedCase
                text: "Sim"
                flat: true
                focusPolicy: Qt.TabFocus
                Material.foreground: Material.primary
                onClicked: layer.dialogs.answer(true)
                FocusRing {}
            }
        }
    }

    // A way to share: Tab moves between the ways, Return, Enter or Space choose one; a
    // screen reader reads and presses it.
    component ShareWay: ItemDelegate {
        Layout.fillWidth: true
        font.pixelSize: 15
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        FocusRing {
            inset: 2
        }
    }

    // The app's own share sheet, next to the control tapped: above it when there is room.
    Popup {
        id: sheet
        objectName: "shareSheet"
        readonly property rect anchorRect: layer.dialogs.shareAnchor
        readonly property bool anchored: anchorRect.width > 0
        parent: Overlay.overlay
        width: 200
        x: anchored ? Math.max(8, Math.min(parent.width - width - 8,
                                           anchorRect.x + anchorRect.width / 2 - width / 2))
                    : (parent.width - width) / 2
        y: !anchored ? (parent.height - height) / 2
                     : anchorRect.y - height - 8 >= 8 ? anchorRect.y - height - 8
                                                      : anchorRect.y + anchorRect.height + 8
        modal: true
        dim: false
        focus: true
        padding: 0
        topPadding: 8
        bottomPadding: 8
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        visible: layer.shown && layer.dialogs.shareOpen
        onClosed: layer.dialogs.dismissShare()
        contentItem: ColumnLayout {
            spacing: 0
            Label {
                Layout.leftMargin: 16
                Layout.bottomMargin: 4
                text: "Compartilhar"
                font.pixelSize: 13
                font.bold: true
                color: Material.primary
            }
            ShareWay {
                objectName: "shareCopiar"
                focus: true
                text: "Copiar"
                onClicked: layer.dialogs.chooseShare(Dialogs.Copiar)
            }
            ShareWay {
                objectName: "shareEmail"
                text: "E-mail"
                onClicked: layer.dialogs.chooseShare(Dialogs.Email)
            }
            ShareWay {
                objectName: "shareWhatsApp"
                text: "WhatsApp"
                onClicked: layer.dialogs.chooseShare(Dialogs.WhatsApp)
            }
        }
    }

    // A short notice at the foot of the window.
    Rectangle {
        objectName: "notice"
        parent: Overlay.overlay
        z: 10
        visible: layer.shown && layer.dialogs.notice !== ""
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 64 }
        width: noticeText.implicitWidth + 32
        height: noticeText.implicitHeight + 20
        radius: height / 2
        color: "#323232"
        Label {
            id: noticeText
            objectName: "noticeText"
            anchors.centerIn: parent
            text: layer.dialogs.notice
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
        }
    }
}
