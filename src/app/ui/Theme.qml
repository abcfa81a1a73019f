pragma Singleton
import QtQuick
import Norvanta

// Colours, fonts, sizes, radii, shadows and motion of every screen. Screens name them, never
// repeat a value. `dark` selects the dark appearance (the entry binds it to the appearance
// manager; the preview tool sets it directly).
QtObject {
    property bool dark: false

    // ---- Colours that follow the appearance (dark, light) ----
    readonly property color background: dark ? "#000000" : "#FFFFFF"
    readonly property color primaryText: dark ? "#FFFFFF" : Colors.hex("1C1C1E")
    readonly property color secondaryText: dark ? Colors.hex("8E8E93") : Colors.hex("6C6C70")
    readonly property color cardSurface: dark ? Colors.hex("1C1C1E") : "#FFFFFF"
    readonly property color cardShadow: dark ? "transparent" : Colors.cardShadow
    readonly property color inputField: dark ? Colors.hex("2C2C2E") : Colors.hex("F2F2F7")
    readonly property color accent: Colors.brandBlue

    // The onboarding screens' backdrop: top-leading to bottom-trailing.
    readonly property var onboardingGradient: dark
        ? [Colors.hex("1a1a2e"), Colors.hex("16213e"), Colors.hex("0f3460")]
        : [Colors.hex("f8f9fa"), Colors.hex("e9ecef"), Colors.hex("dee2e6")]
    // The child card's second gradient stop.
    readonly property color childCardDeep: Colors.hex("00A896")

    // ---- Type ----
    // The screens' text face; where it is missing Qt falls back to the desktop's sans-serif.
    readonly property string fontFamily: "Inter"
    // There is no rounded cut of the text face here; rounded titles use the regular one.
    readonly property string roundedFontFamily: "Inter"
    // Text styles at the platform's default sizes, in points.
    readonly property real largeTitleSize: 34
    readonly property real titleSize: 28
    readonly property real title2Size: 22
    readonly property real title3Size: 20
    readonly property real headlineSize: 17   // semibold
    readonly property real bodySize: 17
    readonly property real calloutSize: 16
    readonly property real subheadlineSize: 15
    readonly property real footnoteSize: 13
    readonly property real captionSize: 12
    readonly property real caption2Size: 11

    // Icon-font glyphs carry a margin inside their em box; this scale makes the drawn glyph fill
    // the size asked for.
    readonly property real symbolInkScale: 1.2

    // ---- Layout ----
    readonly property real standardPadding: 16
    readonly property real contentMaxWidth: 600
    readonly property real wideContentMaxWidth: 700
    // Windows at least this wide count as a regular (not compact) horizontal size class.
    readonly property real regularWidthThreshold: 600
    readonly property real cardRadius: 16
    readonly property real noticeRadius: 12

    // ---- Shadows: blur radius, offset down ----
    readonly property real accentShadowOpacity: 0.3
    readonly property real cardShadowRadius: 12
    readonly property real cardShadowY: 4

    // ---- Motion ----
    // Springs by response (seconds) and damping fraction.
    readonly property real gentleSpringResponse: 0.6
    readonly property real gentleSpringDamping: 0.8
    readonly property real snappySpringResponse: 0.3
    readonly property real snappySpringDamping: 0.7
    readonly property int pressDuration: 100          // ease-in-out
    readonly property int revealDuration: 500         // ease-out
    readonly property int roleCardsRevealDelay: 200
    readonly property int regionRevealDelay: 100
    readonly property int routeDuration: 300          // ease-in-out
    readonly property real pressedScale: 0.98
    readonly property var gentleSpring: Motion.spring(gentleSpringResponse, gentleSpringDamping)
    readonly property int gentleSpringDuration: Motion.springDuration(gentleSpringResponse, gentleSpringDamping)
    readonly property var snappySpring: Motion.spring(snappySpringResponse, snappySpringDamping)
    readonly property int snappySpringDuration: Motion.springDuration(snappySpringResponse, snappySpringDamping)
    // The platform's ease-out and ease-in-out timing curves.
    readonly property var easeOutCurve: [0, 0, 0.58, 1, 1, 1]
    readonly property var easeInOutCurve: [0.42, 0, 0.58, 1, 1, 1]
}
