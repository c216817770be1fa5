import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material

// The glossary's page 0: the terms, grouped by initial, and the search field. From the
// keyboard, the arrows choose a term while the search field or the list has the focus,
// and Return or Enter opens the chosen one, or the first; Space too in the list.
Item {
    id: page
    required property TfrmGlossario form
    objectName: "TabItem1"
    Accessible.role: Accessible.Pane
    Accessible.name: "Glossário"
    TextField {
        id: searchBox
        objectName: "SearchBox1"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        placeholderText: "Pesquisar"
        placeholderTextColor: AppPalette.secondaryText
        Accessible.name: "Pesquisar termos"
        inputMethodHints: Qt.ImhNoPredictiveText
        text: page.form.searchText
        onTextChanged: page.form.searchText = text
        Keys.onDownPressed: list.currentIndex = Math.min(list.currentIndex + 1, list.count - 1)
        Keys.onUpPressed: list.currentIndex = Math.max(list.currentIndex - 1, 0)
        onAccepted: list.open()
    }
    ListView {
        id: list
        objectName: "lboxGlossario"
        anchors { left: parent.left; right: parent.right; top: searchBox.bottom; bottom: parent.bottom; topMargin: 4 }
        clip: true
        model: page.form.lboxGlossario
        reuseItems: true
        activeFocusOnTab: count > 0
        Accessible.role: Accessible.List
        Accessible.name: "Termos"
        function open() {
            if (count > 0)
                page.form.lboxGlossarioItemClick(Math.max(currentIndex, 0));
        }
        // Coming in with Tab, the keyboard is on the chosen item, else on the first.
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
        Keys.onReturnPressed: open()
        Keys.onEnterPressed: open()
        Keys.onSpacePressed: open()
        section.property: "inicial"
        section.delegate: Rectangle {
            required property string section
            width: ListView.view.width
            height: 28
            color: AppPalette.section
            Label {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: parent.section
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 15
                color: AppPalette.primary
            }
        }
        delegate: ItemDelegate {
            id: row
            required property int index
            required property string termo
            width: ListView.view.width
            height: Math.max(44, implicitHeight)
            topPadding: 10
            bottomPadding: 10
            text: termo
            font.pixelSize: 15
            focusPolicy: Qt.NoFocus
            Accessible.name: termo
            Accessible.onPressAction: clicked()
            // Long terms wrap, so that two terms that start alike never look like one.
            contentItem: Label {
                text: parent.text
                textFormat: Text.PlainText
                font: parent.font
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                Accessible.ignored: true
            }
            background: Rectangle {
                color: row.ListView.isCurrentItem && (searchBox.activeFocus || list.activeFocus)
                       ? AppPalette.rowCurrent : row.index % 2 ? AppPalette.surface : AppPalette.rowAlternate
            }
            FocusRing {
                shown: row.ListView.isCurrentItem && list.activeFocus
                inset: 2
            }
            onClicked: page.form.lboxGlossarioItemClick(index)
        }
        ScrollIndicator.vertical: ScrollIndicator {}
        // A new search shows its first matches.
        Connections {
            target: page.form
            function onSearchTextChanged() { list.positionViewAtBeginning() }
        }
    }
    Label {
        objectName: "lbNenhumTermo"
        anchors { left: parent.left; right: parent.right; top: searchBox.bottom; margins: 24 }
        visible: page.form.lboxGlossario.noMatch
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: "Nenhum termo encontrado."
        font.pixelSize: 15
        color: AppPalette.secondaryText
    }
}
