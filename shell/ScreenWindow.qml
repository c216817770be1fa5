import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window

// The frame every screen shares: its own phone-sized window whose whole client area is
// the scroll box VertScrollBox1 holding the layout mainLayPadrao. A screen's design puts
// its controls inside; keyboard avoidance scrolls the box.
ApplicationWindow {
    id: window
    required property TForm form
    default property alias content: mainLayPadrao.data

    title: form.caption
    width: 296
    height: 541
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    x: (Screen.width - width) / 2
    y: (Screen.height - height) / 2
    visible: form.visible
    color: "#F4F7F6"
    Material.primary: "#00695C"
    Material.accent: "#00897B"
    onClosing: close => {
        close.accepted = false;
        form.FormClose();
    }

    Flickable {
        id: vertScrollBox1
        objectName: "VertScrollBox1"
        anchors.fill: parent
        contentWidth: width
        contentHeight: height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: mainLayPadrao
            objectName: "mainLayPadrao"
            width: vertScrollBox1.width
            height: vertScrollBox1.height
        }
    }

    DialogLayer {
        dialogs: window.form.dialogs
        shown: window.form.visible
    }
}
