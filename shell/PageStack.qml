import QtQuick
import Zavi
import QtQuick.Controls

// A screen's pages, driven by its TabControl: slides when the change slides, switches
// at once otherwise. The user never swipes between pages.
SwipeView {
    id: view
    required property TabControl tab

    interactive: false
    clip: true
    currentIndex: tab.page

    Binding {
        target: view.contentItem
        property: "highlightMoveDuration"
        value: view.tab.sliding ? 250 : 0
    }
}
