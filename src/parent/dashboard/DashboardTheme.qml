pragma Singleton
import QtQuick

// The numbers and colours of the parent dashboard and its sheets (dashboard, child card, add-device
// sheet, scanner, manual enrolment, settings) that the shared Theme does not have yet. Screens name
// them here, never repeat a value. Colours that follow the appearance come as pairs; screens pick
// one with Theme.dark. (It names nothing of the module, so that the module's singletons do not
// depend on each other.)
QtObject {
    // ---- Colours ----
    // The parent screens' background beneath their cards.
    readonly property color screenBackgroundDark: "#2C2C2E"
    readonly property color screenBackgroundLight: "#F2F2F7"
    // Chips and the inner box of a card.
    readonly property color chipFillDark: "#2C2C2E"
    readonly property color chipFillLight: "#F2F2F7"
    readonly property color systemRed: "#FF3B30"
    readonly property color systemPurple: "#AF52DE"
    readonly property real faintTintOpacity: 0.05
    readonly property real tileTintOpacity: 0.15
    readonly property real avatarFillOpacity: 0.2
    readonly property real outlineTintOpacity: 0.3
    readonly property real scrimOpacity: 0.7

    // ---- Dashboard ----
    readonly property real loadingSpacing: 16
    readonly property real emptySpacing: 24
    readonly property real emptySymbolSize: 60
    readonly property real emptyCircleSize: 120
    readonly property real welcomeSize: 22
    readonly property real ctaInset: 32
    readonly property real summarySpacing: 8
    readonly property real counterSpacing: 24
    readonly property real counterLineSpacing: 4
    readonly property real counterSize: 36
    readonly property real counterDividerHeight: 40
    readonly property real refreshButtonSize: 44
    readonly property real footerDotSize: 6
    readonly property real footerSpacing: 4
    readonly property real homeIconSize: 56
    readonly property real rowSpacing: 16
    readonly property real listTopInset: 8
    readonly property real cardGap: 8
    readonly property real listBottomInset: 24
    readonly property real dashLength: 8
    readonly property real accountCircleSize: 32
    readonly property real accountInitialsSize: 12
    readonly property real accountSpacing: 6
    readonly property real barItemSpacing: 8
    readonly property real menuWidth: 230
    readonly property real menuRowHeight: 44
    readonly property int cardFadeDuration: 300
    readonly property int cardFadeStagger: 100
    readonly property real cardFadeOffset: 20
    readonly property int listFadeDuration: 200

    // ---- Child card ----
    readonly property real headerMinHeight: 100
    readonly property real avatarSize: 56
    readonly property real addTileWidth: 100
    readonly property real addCircleSize: 44
    readonly property real chipSpacing: 8
    readonly property real chipHorizontalPadding: 6
    readonly property real chipVerticalPadding: 3
    readonly property real chipRadius: 8
    readonly property real deviceRowSpacing: 4
    readonly property real deviceRowVerticalPadding: 8
    readonly property real deviceSymbolWidth: 20
    readonly property real presenceDotSize: 6

    // ---- Add-device sheet ----
    readonly property real sheetAvatarSize: 60
    readonly property real optionIconSize: 56

    // ---- Scanner ----
    readonly property real viewfinderSize: 250
    readonly property real viewfinderRadius: 20
    readonly property real viewfinderLine: 3
    readonly property real hintRadius: 8
    readonly property real hintGap: 20
    readonly property real scannedSymbolSize: 60
    readonly property real successSymbolSize: 100
    readonly property real successTitleSize: 28
    readonly property real formMargin: 40
    readonly property real successSpacing: 20

    // ---- Manual enrolment ----
    readonly property real manualBadgeSize: 100
    readonly property real manualBadgeSymbolSize: 50
    readonly property real typeNameSize: 12
    readonly property real instructionsBadgeSize: 80
    readonly property real stepBadgeSize: 28
    readonly property real stepNumberSize: 12
    readonly property real dnsAddressSize: 17

    // ---- Settings ----
    readonly property real settingsAvatarSize: 50
    readonly property real settingsIconWidth: 24
    readonly property real warningSymbolSize: 50
    readonly property real settingsRowHeight: 44
    readonly property real sectionHeaderSize: 13
}
