import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtWebEngine

// The web page screen's design: the title bar, the web view with a thin progress bar
// while a page loads, the "cannot open" page over it, and the bottom bar. Out of sight,
// the page is frozen: its timers, animations and media stop until it shows again.
ScreenWindow {
    id: window
    required property TfrmBrowser screen
    backButton: bottomBar.backButton

    fixedTop: topBar.height

    ToolBar {
        id: topBar
        parent: window.frame
        z: 1
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        Image {
            objectName: "Image5"
            anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
            width: 36
            height: 36
            source: "../images/logo.svg"
            // The logo's round emblem only.
            sourceSize: Qt.size(224, 113)
            sourceClipRect: Qt.rect(6, 10, 92, 92)
        }
        Label {
            objectName: "lbURL"
            anchors { fill: parent; leftMargin: 46; rightMargin: 72; topMargin: 2; bottomMargin: 2 }
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: window.screen.lbURL
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            // Small enough for a long title to take two lines whole.
            font.pixelSize: 12
            font.bold: true
            font.italic: true
            color: "white"
        }
        BarButton {
            objectName: "btMenu"
            name: text
            onPrimary: true
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: "Fechar"
            font.capitalization: Font.MixedCase
            Material.foreground: "white"
            onClicked: window.screen.btMenuClick()
        }
    }

    Item {
        id: page
        // The web view shows only while the screen does: a page must be out of sight
        // to be frozen.
        property bool shown: window.screen.visible
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomBar.top; topMargin: topBar.height }
        Loader {
            id: browser
            objectName: "FWebBrowser"
            anchors.fill: parent
            // Where the engine cannot start, no web view is made.
            active: window.screen.engineUsable
            visible: page.shown && !window.screen.cannotOpen
            sourceComponent: WebEngineView {
                onLoadingChanged: info => window.screen.FWebBrowserLoadingChanged(info.status)
            }
        }
        ProgressBar {
            objectName: "pbCarregando"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            visible: window.screen.loading
            from: 0
            to: 100
            value: browser.item ? browser.item.loadProgress : 0
        }
        BrowserFalha {
            anchors.fill: parent
            form: window.screen
            visible: window.screen.cannotOpen
        }
    }

    Connections {
        target: window.screen
        function onNavigationRequested(url) { browser.item.url = url; }
        function onStopRequested() { browser.item?.stop(); }
        // Hidden first, then frozen; active again before it shows.
        function onVisibleChanged() {
            const view = browser.item;
            if (window.screen.visible) {
                if (view)
                    view.lifecycleState = WebEngineView.LifecycleState.Active;
                page.shown = true;
            } else {
                page.shown = false;
                if (view)
                    view.lifecycleState = WebEngineView.LifecycleState.Frozen;
            }
        }
    }

    BackBar {
        id: bottomBar
        backName: "SpeedButton1"
        shareName: "Image1"
        onBack: window.screen.SpeedButton1Click()
        onShare: window.screen.Image1Click()
    }
}
