pragma Singleton
import QtQuick

// The child device's screens: their system colours and their own sizes, in one place. Shared
// numbers (type sizes, paddings, radii of cards and buttons) come from Theme. It does not read
// Theme nor the palette (a second singleton of the module may not import it): each child screen binds
// `dark` to Theme.dark.
QtObject {
    property bool dark: false

    // The blue pair of the child's primary buttons and badges.
    readonly property color childBlue: Qt.rgba(0.2, 0.5, 0.9, 1)
    readonly property color childLightBlue: Qt.rgba(0.3, 0.6, 1.0, 1)
    readonly property var primaryGradient: [childBlue, childLightBlue]
    readonly property var enrollmentGradient: [Qt.rgba(0.1, 0.4, 0.8, 1), Qt.rgba(0.2, 0.6, 0.9, 1),
                                               Qt.rgba(0.3, 0.7, 1.0, 1)]
    // System colours: green for a good state, orange for attention, blue for information, red for
    // destructive actions.
    readonly property color green: "#34C759"
    readonly property color orange: dark ? "#FF9F0A" : "#FF9500"
    readonly property color blue: "#007AFF"
    readonly property color red: "#FF3B30"
    readonly property var reconnectGradient: [orange, Qt.rgba(1.0, 0.6, 0.2, 1)]
    readonly property var enableGreenGradient: [green, Qt.rgba(0.2, 0.7, 0.4, 1)]
    readonly property color groupedBackground: dark ? "#000000" : "#F2F2F7"
    readonly property color grey6: dark ? "#1C1C1E" : "#F2F2F7"
    readonly property color cardShadow: Qt.rgba(0, 0, 0, dark ? 0 : 0.05)
    readonly property color heavyShadow: Qt.rgba(0, 0, 0, 0.15)
    readonly property color whiteText: "#FFFFFF"
    readonly property string monospaceFamily: "DejaVu Sans Mono"

    // Enrolment screen.
    readonly property real logoHaloSize: 140
    readonly property real logoSize: 120
    readonly property real logoHaloOpacity: 0.2
    readonly property real enrollmentTitleSize: 32
    readonly property real enrollmentSubtitleOpacity: 0.9
    readonly property real enrollmentCardRadius: 24
    readonly property real enrollmentCardPadding: 28
    readonly property real enrollmentCardShadowRadius: 20
    readonly property real enrollmentCardShadowY: 10
    readonly property real stateSpacing: 20
    readonly property real waitingSpacing: 24
    readonly property real startIconSize: 80
    readonly property real startSymbolSize: 36
    readonly property real featureSymbolSize: 16
    readonly property real featureSymbolWidth: 24
    readonly property real featureSpacing: 12
    readonly property real startButtonRadius: 14
    readonly property real startSymbolButtonSize: 20
    readonly property real spinnerDiameter: 60
    readonly property real spinnerLineWidth: 4
    readonly property real spinnerArc: 0.7
    readonly property int spinnerTurnDuration: 1000
    readonly property real qrSize: 200
    readonly property real qrPadding: 16
    readonly property real qrRadius: 16
    readonly property real codeSize: 28
    readonly property real codeLetterSpacing: 4
    readonly property real dotSize: 8
    readonly property real dotSpacing: 4
    readonly property real dotDimOpacity: 0.3
    readonly property int dotStepDuration: 300
    readonly property real flexibleSpace: 40
    readonly property real startingPadding: 40

    // Home screen.
    readonly property real homeLogoSize: 100
    readonly property real homeLogoRadius: 22
    readonly property real homeHeaderTop: 20
    readonly property real homeHeaderBottom: 10
    readonly property real statusCardRadius: 20
    readonly property real statusCardPadding: 24
    readonly property real statusCardShadowY: 6
    readonly property real statusCircleSize: 120
    readonly property real statusSymbolSize: 50
    readonly property real statusRingWidth: 3
    readonly property real pulseScale: 1.1
    readonly property real pulseOpacity: 0.6
    readonly property int pulseDuration: 1500
    readonly property real protectionIconSize: 50
    readonly property real protectionSymbolSize: 24
    readonly property real statusCardsSpacing: 12
    readonly property real gearSize: 18
    readonly property real cardShadowRadius: 8
    readonly property real cardShadowY: 4
    readonly property real statusCardIconBox: 40

    // Settings and instructions.
    readonly property real rowIconWidth: 30
    readonly property real monospaceSmall: 11
    readonly property real monospaceEndpoint: 12
    readonly property real stepBadgeSize: 32
    readonly property real stepNumberSize: 14
    readonly property real stepLineWidth: 2
    readonly property real stepLineHeight: 40
    readonly property real headerSymbolSize: 32
    readonly property real lineOpacity: 0.3
}
