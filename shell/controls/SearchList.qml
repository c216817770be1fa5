import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A list with its search field above it; each item's text wraps. The screen filters the
// list as the search text changes, and answers taps by the item's index. With a section
// role, the items are grouped under a header of that role's value; with a no-match text,
// it says so when the search finds nothing.
Item {
    id: root
    required property var model
    // The model's role that an item shows.
    required property string textRole
    required property string searchText
    property string sectionRole: ""
    property string noMatchText: ""
    property alias searchName: searchBox.objectName
    property alias listName: list.objectName
    signal searchEdited(string text)
    signal itemClicked(int index)

    TextField {
        id: searchBox
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        placeholderText: "Pesquisar"
        inputMethodHints: Qt.ImhNoPredictiveText
        text: root.searchText
        onTextChanged: root.searchEdited(text)
    }
    ListView {
        id: list
        anchors { left: parent.left; right: parent.right; top: searchBox.bottom; bottom: parent.bottom; topMargin: 4 }
        clip: true
        model: root.model
        section.property: root.sectionRole
        section.delegate: Rectangle {
            required property string section
            width: ListView.view.width
            height: 28
            color: "#E0F2F1"
            Label {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: parent.section
                font.bold: true
                font.pixelSize: 15
                color: Material.primary
            }
        }
        delegate: ItemDelegate {
            id: entry
            required property int index
            required property var model
            width: ListView.view.width
            focusPolicy: Qt.NoFocus
            contentItem: Label {
                text: entry.model[root.textRole]
                wrapMode: Text.WordWrap
                font.pixelSize: 15
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: entry.index % 2 ? "#FFFFFF" : "#F7FAF9"
            }
            onClicked: root.itemClicked(entry.index)
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }
    Label {
        anchors { left: parent.left; right: parent.right; top: searchBox.bottom; margins: 24 }
        visible: root.noMatchText !== "" && root.model.noMatch
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: root.noMatchText
        font.pixelSize: 15
        color: "#757575"
    }
}
