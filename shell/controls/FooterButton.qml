import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A flat text button of a bottom strip ("Sobre", "Sair", "Voltar ao Menu Principal").
Button {
    flat: true
    font.capitalization: Font.MixedCase
    font.pixelSize: 12
    leftPadding: 4
    rightPadding: 4
    Material.foreground: Material.primary
}
