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
    // The design's height. A screen with less room (a large scale or system font) gets a
    // shorter window, which the window manager may shorten further to fit its title bar;
    // the box then scrolls the design, which keeps its height.
    readonly property int designHeight: 541
    readonly property bool shortScreen: Screen.desktopAvailableHeight > 0
                                        && Screen.desktopAvailableHeight < designHeight
    readonly property int fittedHeight: shortScreen ? Screen.desktopAvailableHeight
                                                    : designHeight
    // The height of a bar that the design keeps at the window's top, over the box: what
    // the box scrolls into view goes below it.
    property real fixedTop: 0

    title: form.caption
    width: 296
    height: fittedHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: shortScreen ? Math.min(fittedHeight, 160) : fittedHeight
    maximumHeight: fittedHeight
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
        contentHeight: mainLayPadrao.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: mainLayPadrao
            objectName: "mainLayPadrao"
            width: vertScrollBox1.width
            height: Math.max(vertScrollBox1.height, window.designHeight)
        }

        ScrollBar.vertical: ScrollBar {
            objectName: "barraRolagem"
            visible: size < 1
            topPadding: window.fixedTop + 2
            Accessible.name: "Rolagem da tela"
        }
    }

    DialogLayer {
        dialogs: window.form.dialogs
        shown: window.form.visible
    }
}
