pragma Singleton
import QtQuick

// The sizes, colours and motion of the sign-in and account-creation screens, their sheets and
// alerts, beside the shared Theme.
QtObject {
    // ---- Colours ----
    // Colours that follow the appearance come in light and dark pairs; screens pick one with
    // Theme.dark. This singleton imports nothing of its own module: two QML singletons that both
    // import the module they belong to are a cycle for the QML engine.
    // The toolkit's own grey and orange (as against the palette's).
    readonly property color systemGray: "#8E8E93"
    readonly property color systemOrangeLight: "#FF9500"
    readonly property color systemOrangeDark: "#FF9F0A"
    // The end of the green gradients that start at the palette's green.
    readonly property color greenDeep: "#30B350"
    readonly property color disabledFill: "#808E8E93"
    readonly property real dividerOpacity: 0.3
    readonly property color meterTrack: "#4D8E8E93"
    readonly property color switchTrackOffLight: "#E9E9EA"
    readonly property color switchTrackOffDark: "#39393D"
    readonly property color sheetScrim: Qt.rgba(0, 0, 0, 0.4)
    readonly property color alertSurfaceLight: "#F2F2F2"
    readonly property color alertSurfaceDark: "#2C2C2E"
    readonly property color alertSeparatorLight: "#C6C6C8"
    readonly property color alertSeparatorDark: "#545458"
    readonly property color navigationBarLight: "#FFFFFF"
    readonly property color navigationBarDark: "#000000"
    readonly property color navigationBarShadowLight: "#C6C6C8"
    readonly property color navigationBarShadowDark: "#38383A"

    // ---- Layout ----
    readonly property real screenMargin: 24
    readonly property real sectionSpacing: 24
    readonly property real fieldSpacing: 16
    readonly property real labelSpacing: 8
    readonly property real loginTopSpace: 60
    readonly property real formCardRadius: 20
    readonly property real fieldRadius: 12
    readonly property real buttonRadius: 12
    // The toolkit's default inset around a field's text and a button's label.
    readonly property real controlInset: 16
    readonly property real labelIconWidth: 20
    readonly property real labelSize: 12
    // The label's symbol keeps the body size while its text is small.
    readonly property real labelSymbolSize: 17
    readonly property real linkSize: 15
    readonly property real spinnerSize: 20
    readonly property real hairline: 1
    readonly property real outlineWidth: 2

    // Sign-in header.
    readonly property real logoSize: 100
    readonly property real logoShadowRadius: 20
    readonly property real logoShadowY: 10
    readonly property real brandTitleSize: 36
    readonly property real brandSubtitleSize: 18

    // Buttons' accent shadow.
    readonly property real buttonShadowRadius: 10
    readonly property real buttonShadowY: 5

    // Account-creation header.
    readonly property real badgeSize: 80
    readonly property real badgeSymbolSize: 40
    readonly property real badgeShadowRadius: 15
    readonly property real badgeShadowY: 8
    readonly property real registerTopInset: 16

    // Password strength meter.
    readonly property real meterBarHeight: 4
    readonly property real meterBarRadius: 2
    readonly property real meterSpacing: 4

    // Switch.
    readonly property real switchWidth: 51
    readonly property real switchHeight: 31
    readonly property real switchKnobInset: 2

    // Navigation bar, sheets and alerts.
    readonly property real navigationBarHeight: 44
    readonly property real navigationTitleSize: 17
    readonly property real sheetTopGap: 10
    readonly property real sheetRadius: 10
    readonly property real sheetDismissDistance: 120
    readonly property real alertWidth: 270
    readonly property real alertRadius: 14
    readonly property real alertTitleSize: 17
    readonly property real alertMessageSize: 13
    readonly property real alertButtonHeight: 44

    // ---- Motion ----
    readonly property int loginFormDelay: 200
    readonly property int registerHeaderDuration: 400
    readonly property int registerFormDelay: 150
    readonly property int sheetDuration: 350
    readonly property int alertDuration: 200
    readonly property int switchDuration: 200
}
