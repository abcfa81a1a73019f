pragma Singleton
import QtQuick
import Norvanta

// Colours and measures that several of the child device's screens share; what every
// screen shares is in Theme, and what one screen alone uses is in that screen.
QtObject {
    // The blue pair of the child's primary buttons and badges.
    readonly property color childBlue: Qt.rgba(0.2, 0.5, 0.9, 1)
    readonly property color childLightBlue: Qt.rgba(0.3, 0.6, 1.0, 1)
    readonly property var primaryGradient: [childBlue, childLightBlue]
    readonly property color groupedBackground: Theme.dark ? "#000000" : "#F2F2F7"
    // A box drawn inside a card (the enrolment code, the DoH endpoint). The platform fills
    // these with its grey 6 on a card of the system background; our dark cards are grey 6
    // already, so the box takes the next grey up there, as chips on a card do.
    readonly property color insetFill: Theme.dark ? Theme.chipFillDark : Theme.chipFillLight
    readonly property color childDeviceCardShadow: Qt.rgba(0, 0, 0, Theme.dark ? 0 : 0.05)
    readonly property string monospaceFamily: "DejaVu Sans Mono"
    readonly property real stateSpacing: 20
    readonly property real featureSpacing: 12
    readonly property real qrSize: 200
    readonly property real childDeviceCardShadowRadius: 8
    readonly property real lineOpacity: 0.3
}
