import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The contacts directory's page 3: the contact card, in three blocks (the organ, its
// head, its press office), and the share icon.
Item {
    id: page
    required property TfrmAdicionais form
    readonly property Item backButton: bottomBar.backButton
    objectName: "ti_3ContatosDetalhes"
    Accessible.role: Accessible.Pane
    Accessible.name: page.form.lbOrgao

    component Block: Rectangle {
        default property alias fields: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 20
        radius: 8
        color: "white"
        border.color: "#DCE6E4"
        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
            spacing: 2
        }
    }
    // Read by the screen reader with its value (CardField.caption), not on its own.
    component Caption: Label {
        Layout.fillWidth: true
        Layout.topMargin: 4
        font.pixelSize: 12
        color: AppPalette.captionText
        Accessible.ignored: true
    }

    Flickable {
        id: card
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomBar.top }
        contentWidth: width
        contentHeight: blocks.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // A field that Tab reaches scrolls into view.
        function reveal(item) {
            const top = item.mapToItem(card.contentItem, 0, 0).y - 8;
            const bottom = top + item.height + 16;
            if (top < contentY)
                contentY = Math.max(0, top);
            else if (bottom > contentY + height)
                contentY = Math.min(contentHeight - height, bottom - height);
        }
        ColumnLayout {
            id: blocks
            x: 8
            y: 8
            width: card.width - 16
            spacing: 8
            Block {
                CardField {
                    objectName: "lbOrgao"
                    caption: "Órgão"
                    text: page.form.lbOrgao
                    font.pixelSize: 17
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                CardField {
                    objectName: "lbSite"
                    caption: "Site"
                    text: page.form.lbSite
                    link: true
                    tappable: true
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignHCenter
                    onTapped: page.form.lbSiteClick()
                }
            }
            Block {
                Label {
                    objectName: "lbCargo"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: page.form.lbCargo
                    font.pixelSize: 12
                    font.bold: true
                    color: AppPalette.primary
                    // Read with the name below it.
                    Accessible.ignored: true
                }
                CardField {
                    objectName: "lbChefe"
                    caption: page.form.lbCargo
                    text: page.form.lbChefe
                    font.bold: true
                }
                Caption {
                    id: lbFoneOrgaoCaption
                    text: "Telefone do Órgão"
                }
                CardField {
                    objectName: "lbFoneOrgao"
                    caption: lbFoneOrgaoCaption.text
                    text: page.form.lbFoneOrgao
                    written: page.form.lbFoneOrgaoShown
                    icon: "images/telefone.svg"
                    link: true
                    tappable: true
                    onTapped: page.form.lbFoneOrgaoClick()
                }
                Caption {
                    id: lbEmailOrgaoCaption
                    text: "E-mail do Órgão"
                }
                CardField {
                    objectName: "lbEmailOrgao"
                    caption: lbEmailOrgaoCaption.text
                    text: page.form.lbEmailOrgao
                    icon: "images/email.svg"
                    link: true
                    tappable: true
                    onTapped: page.form.lbEmailOrgaoClick()
                }
            }
            Block {
                Caption {
                    id: lbAssessorCaption
                    Layout.topMargin: 0
                    text: "Assessor(a) de Comunicação"
                }
                CardField {
                    objectName: "lbAssessor"
                    caption: lbAssessorCaption.text
                    text: page.form.lbAssessor
                    font.bold: true
                }
                Caption {
                    id: lbFoneSetorCaption
                    text: "Telefone do Setor"
                }
                CardField {
                    objectName: "lbFoneSetor"
                    caption: lbFoneSetorCaption.text
                    text: page.form.lbFoneSetor
                    written: page.form.lbFoneSetorShown
                    icon: "images/telefone.svg"
                    link: true
                    tappable: true
                    onTapped: page.form.lbFoneSetorClick()
                }
                Caption {
                    id: lbEmailSetorCaption
                    text: "E-mail da Assessoria"
                }
                CardField {
                    objectName: "lbEmailSetor"
                    caption: lbEmailSetorCaption.text
                    text: page.form.lbEmailSetor
                    icon: "images/email.svg"
                    link: true
                    tappable: true
                    onTapped: page.form.lbEmailSetorClick()
                }
                Caption {
                    id: lbFoneAssessor1Caption
                    text: "Celular(es)"
                }
                CardField {
                    objectName: "lbFoneAssessor1"
                    caption: lbFoneAssessor1Caption.text
                    text: page.form.lbFoneAssessor1
                    written: page.form.lbFoneAssessor1Shown
                    icon: "images/celular.svg"
                    link: true
                    tappable: true
                    onTapped: page.form.lbFoneAssessor1Click()
                }
                // The second mobile shows only when the contact has one.
                CardField {
                    objectName: "lbFoneAssessor2"
                    caption: lbFoneAssessor1Caption.text
                    visible: page.form.btCelAss2Visible
                    text: page.form.lbFoneAssessor2
                    written: page.form.lbFoneAssessor2Shown
                    icon: "images/celular.svg"
                    iconName: "btCelAss2"
                    link: true
                    tappable: true
                    onTapped: page.form.lbFoneAssessor2Click()
                }
            }
        }
        ScrollIndicator.vertical: ScrollIndicator {}
        Connections {
            target: card.Window.window
            function onActiveFocusItemChanged() {
                const item = card.Window.window.activeFocusItem;
                for (let up = item; up; up = up.parent) {
                    if (up === blocks) {
                        card.reveal(item);
                        return;
                    }
                }
            }
        }
    }
    BackBar {
        id: bottomBar
        backName: "btVoltarDetalhes"
        shareName: "Image1"
        onBack: page.form.btVoltarDetalhesClick()
        onShare: page.form.Image1Click()
    }
}
