import QtQuick
import Zavi

// A screen's pages, driven by its TabControl: a change that slides brings the new page in
// from the side while the old one leaves, straight from one to the other; a change that
// does not slide switches at once. Only the pages in view are in the window at all, so no
// page in between flashes by, no page out of view casts a shadow, takes the focus or
// shows in a screen reader's tree. The user never swipes. A change, and the window's
// showing, put the keyboard's focus on the new page's first control; a page names itself
// (Accessible.name) for the screen reader to announce.
Item {
    id: stack
    required property TabControl tab
    default property alias pages: holder.data
    // The page in view, and whether a slide is still under way.
    readonly property int currentIndex: tab.page
    readonly property Item currentPage: currentIndex < allPages.length
                                        ? allPages[currentIndex] : null
    readonly property bool moving: slide.running

    // The page last shown: set by the change itself, never by a binding that would
    // already follow the new page.
    property int shown: -1
    property int leaving: -1
    property int direction: 1
    property real progress: 1

    clip: true

    Item {
        id: holder
        anchors.fill: parent
    }

    // The pages in their order, in the window or not.
    property list<Item> allPages

    // Unless the screen has already put the focus on a control of the page.
    function focusFirstControl() {
        const page = stack.currentPage;
        if (!page || !page.visible)
            return;
        for (let item = stack.Window.activeFocusItem; item; item = item.parent) {
            if (item === page)
                return;
        }
        const first = page.nextItemInFocusChain(true);
        // From the keyboard, as if Tab had brought it there: its ring shows.
        const reason = stack.Window.window.keyboardInUse === true ? Qt.TabFocusReason
                                                                   : Qt.OtherFocusReason;
        for (let item = first; item; item = item.parent) {
            if (item === page) {
                first.forceActiveFocus(reason);
                return;
            }
        }
        page.forceActiveFocus(Qt.OtherFocusReason);
    }

    Component.onCompleted: {
        shown = tab.page;
        const pages = [];
        for (let i = 0; i < holder.children.length; ++i)
            pages.push(holder.children[i]);
        allPages = pages;
        for (let i = 0; i < allPages.length; ++i) {
            const page = allPages[i];
            page.width = Qt.binding(() => stack.width);
            page.height = Qt.binding(() => stack.height);
            page.visible = Qt.binding(() => i === stack.currentIndex || i === stack.leaving);
            page.parent = Qt.binding(() => i === stack.currentIndex || i === stack.leaving
                                     ? holder : null);
            page.x = Qt.binding(() => i === stack.currentIndex
                                ? (1 - stack.progress) * stack.direction * stack.width
                                : -stack.progress * stack.direction * stack.width);
        }
    }

    Connections {
        target: stack.tab
        function onPageChanged() {
            slide.stop();
            if (stack.tab.sliding && stack.shown !== stack.tab.page) {
                stack.leaving = stack.shown;
                stack.direction = stack.tab.page > stack.shown ? 1 : -1;
                stack.progress = 0;
                slide.start();
            } else {
                stack.leaving = -1;
                stack.progress = 1;
            }
            stack.shown = stack.tab.page;
            // Once the pages' bindings have followed the change.
            Qt.callLater(stack.focusFirstControl);
        }
    }

    Connections {
        target: stack.Window.window
        function onVisibleChanged() {
            if (stack.Window.window.visible)
                stack.focusFirstControl();
        }
    }

    NumberAnimation {
        id: slide
        target: stack
        property: "progress"
        from: 0
        to: 1
        duration: 250
        easing.type: Easing.OutCubic
        onFinished: stack.leaving = -1
    }
}
