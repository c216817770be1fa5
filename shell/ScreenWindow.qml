import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window

// The frame every screen shares: its own phone-sized window whose whole client area is
// the scroll box VertScrollBox1 holding the layout mainLayPadrao. A screen's design puts
// its controls inside; keyboard avoidance scrolls the box. Escape, Alt+Left and a
// device's Back key press the button that the screen names as its way back on the page
// shown (its back button, else its menu button), as a tap would; a dialog or the share
// sheet over the window takes these keys first. (Not a Shortcut: Qt 6.4 blocks every
// window shortcut while a modal popup exists in the overlay, even a closed one.)
ApplicationWindow {
    id: window
    required property TForm form
    default property alias content: mainLayPadrao.data
    property Item backButton: null
    // Whether the user works the app from the keyboard (set by the app): the focus ring
    // shows only then.
    property bool keyboardInUse: false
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
    visible: form.visible || form.lingering
    color: AppPalette.window
    Material.primary: AppPalette.primary
    Material.accent: AppPalette.accent
    onClosing: close => {
        close.accepted = false;
        form.FormClose();
    }

    // The whole client area: the scroll box, and over it the bars that a design lays
    // there (`parent: window.frame`), first in Tab order as they are at the top. The keys
    // that step back and that no control took come here; a box over the window holds the
    // keyboard, so they never reach it then.
    readonly property Item frame: bars
    Item {
        id: clientArea
        anchors.fill: parent
        Keys.onPressed: event => {
            const back = event.key === Qt.Key_Back
                || (event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier)
                || (event.key === Qt.Key_Left && event.modifiers === Qt.AltModifier);
            const button = window.backButton;
            // While a call waits, stepping back is its "Cancelar".
            if (back && window.form.dialogs.activityVisible) {
                event.accepted = true;
                window.form.dialogs.cancelActivity();
            } else if (back && button && button.visible && button.enabled) {
                event.accepted = true;
                button.clicked();
            }
        }

        Item {
            id: bars
            anchors.fill: parent
            z: 1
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
    }

    DialogLayer {
        dialogs: window.form.dialogs
        shown: window.form.visible
    }
}
