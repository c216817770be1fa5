import QtQuick
import Zavi

// A screen's pages, driven by its TabControl: a change that slides brings the new page in
// from the side while the old one leaves, straight from one to the other; a change that
// does not slide switches at once. Only the pages in view are shown, so no page in
// between flashes by and no page out of view casts a shadow. The user never swipes.
Item {
    id: stack
    required property TabControl tab
    default property alias pages: holder.data
    // The page in view, and whether a slide is still under way.
    readonly property int currentIndex: tab.page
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

    Component.onCompleted: {
        shown = tab.page;
        for (let i = 0; i < holder.children.length; ++i) {
            const page = holder.children[i];
            page.width = Qt.binding(() => stack.width);
            page.height = Qt.binding(() => stack.height);
            page.visible = Qt.binding(() => i === stack.currentIndex || i === stack.leaving);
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
