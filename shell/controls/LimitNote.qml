import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zavi

// The line under a field that is full: it takes no more characters.
Label {
    property int limit
    Layout.fillWidth: true
    Layout.topMargin: -6
    text: "Limite de %1 caracteres atingido (%1/%1).".arg(limit)
    wrapMode: Text.WordWrap
    font.pixelSize: 12
    color: AppPalette.accent
}
