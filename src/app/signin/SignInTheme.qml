pragma Singleton
import QtQuick

// Colours and measures that the sign-in and account-creation screens share; what every
// screen shares is in Theme, and what one screen alone uses is in that screen.
QtObject {
    readonly property color disabledFill: "#808E8E93"
    readonly property real formCardRadius: 20
}
