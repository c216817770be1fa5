import QtQuick
import Zavi
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The main screen's design. Behaviour lives in TfrmLogin; this file only lays out and
// binds its state, and forwards taps.
ScreenWindow {
    id: window
    required property TfrmLogin screen
    backButton: tcLogin.currentPage?.backButton ?? null

    PageStack {
        id: tcLogin
        objectName: "tcLogin"
        anchors.fill: parent
        tab: window.screen.tcLogin

        LoginMenu {
            form: window.screen
        }
        LoginBoasVindas {
            form: window.screen
        }
        LoginCadastro {
            form: window.screen
        }
        LoginSobre {
            form: window.screen
        }
        LoginAtualizar {
            form: window.screen
        }
        LoginSugestoes {
            form: window.screen
        }
    }
}
