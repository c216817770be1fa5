import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zavi

// A list with its search field above it; each item's text wraps. The screen filters the
// list as the search text changes, and answers taps by the item's index. With a section
// role, the items are grouped under a header of that role's value; with a detail role, an
// item shows that role's rich text, when it has one, in a smaller line below its text;
// with a no-match text, it says so when the search finds nothing. From the keyboard, the
// arrows choose an item while the search field or the list has the focus (Tab goes from
// the one to the other), and Return or Enter opens the chosen one, or the first; Space
// too in the list. A screen reader reads each item by its text and presses it.
Item {
    id: root
    required property var model
    // The model's role that an item shows.
    required property string textRole
    required property string searchText
    property string sectionRole: ""
    property string detailRole: ""
    property string noMatchText: ""
    property alias placeholderText: searchBox.placeholderText
    // The search field's name for assistive technology; its prompt when not given.
    property string searchAccessibleName: ""
    property alias searchName: searchBox.objectName
    property alias listName: list.objectName
    signal searchEdited(string text)
    signal itemClicked(int index)

    TextField {
        id: searchBox
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        placeholderText: "Pesquisar"
        placeholderTextColor: AppPalette.secondaryText
        inputMethodHints: Qt.ImhNoPredictiveText
        Accessible.name: root.searchAccessibleName !== "" ? root.searchAccessibleName : placeholderText
        text: root.searchText
        onTextChanged: root.searchEdited(text)
        Keys.onDownPressed: list.currentIndex = Math.min(list.currentIndex + 1, list.count - 1)
        Keys.onUpPressed: list.currentIndex = Math.max(list.currentIndex - 1, 0)
        onAccepted: list.open()
    }
    ListView {
        id: list
        anchors { left: parent.left; right: parent.right; top: searchBox.bottom; bottom: parent.bottom; topMargin: 4 }
        clip: true
        reuseItems: true
        activeFocusOnTab: count > 0
        model: root.model
        Accessible.role: Accessible.List
        Accessible.name: searchBox.Accessible.name
        function open() {
            if (count > 0)
                root.itemClicked(Math.max(currentIndex, 0));
        }
        // Coming in with Tab, the keyboard is on the chosen item, else on the first.
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
        Keys.onReturnPressed: open()
        Keys.onEnterPressed: open()
        Keys.onSpacePressed: open()
        section.property: root.sectionRole
        section.delegate: Rectangle {
            required property string section
            width: ListView.view.width
            height: 28
            color: AppPalette.section
            Label {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: parent.section
                font.bold: true
                font.pixelSize: 15
                color: AppPalette.primary
            }
        }
        delegate: ItemDelegate {
            id: entry
            required property int index
            required property var model
            width: ListView.view.width
            focusPolicy: Qt.NoFocus
            contentItem: Column {
                spacing: 2
                Label {
                    width: parent.width
                    text: entry.model[root.textRole]
                    textFormat: Text.PlainText
                    Accessible.ignored: true
                    wrapMode: Text.WordWrap
                    font.pixelSize: 15
                    verticalAlignment: Text.AlignVCenter
                }
                Label {
                    readonly property string detail: root.detailRole !== "" ? entry.model[root.detailRole] : ""
                    width: parent.width
                    visible: detail !== ""
                    text: detail
                    textFormat: Text.StyledText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: AppPalette.secondaryText
                    Accessible.ignored: true
                }
            }
            Accessible.name: entry.model[root.textRole]
            Accessible.onPressAction: clicked()
            background: Rectangle {
                color: entry.ListView.isCurrentItem && (searchBox.activeFocus || list.activeFocus)
                       ? AppPalette.rowCurrent : entry.index % 2 ? AppPalette.surface : AppPalette.rowAlternate
            }
            FocusRing {
                shown: entry.ListView.isCurrentItem && list.activeFocus
                inset: 2
            }
            onClicked: root.itemClicked(entry.index)
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }
    // A model that replaces its rows in place says so: the list shows the new ones from
    // the top, as after a reset.
    Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onReplaced() { list.positionViewAtBeginning() }
    }
    Label {
        anchors { left: parent.left; right: parent.right; top: searchBox.bottom; margins: 24 }
        visible: root.noMatchText !== "" && root.model.noMatch
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: root.noMatchText
        font.pixelSize: 15
        color: AppPalette.secondaryText
    }
}
