pragma Singleton
import QtQuick

// The numbers and colours of the child detail screen, its rows and its sheets (link device, add
// child, rename) that the shared Theme does not have. Screens name them here, never repeat a
// value. Colours that follow the appearance come as pairs; screens pick one with Theme.dark.
QtObject {
    // ---- Colours ----
    readonly property color screenBackgroundDark: "#2C2C2E"
    readonly property color screenBackgroundLight: "#F2F2F7"
    readonly property color insetDark: "#2C2C2E"
    readonly property color insetLight: "#F2F2F7"
    // The platform's standard red (the delete button) and the palette colours the rows use.
    readonly property color systemRed: "#FF3B30"
    readonly property color gold: "#FFD700"
    readonly property real tintOpacity: 0.1
    readonly property real badgeOpacity: 0.15
    readonly property real avatarFillOpacity: 0.2
    readonly property real placeholderOpacity: 0.5
    readonly property real spinnerScale: 0.7

    // ---- Header and tabs ----
    readonly property real headerTopSpace: 8
    readonly property real headerPadding: 8
    readonly property real headerRadius: 12
    readonly property real avatarSize: 50
    readonly property real nameLineSpacing: 2
    readonly property real onlineDotSize: 8
    readonly property real stripPadding: 4
    readonly property real stripRadius: 16
    readonly property real tabSpacing: 4
    readonly property real chipSpacing: 8
    readonly property real chipRadius: 12
    readonly property real chipHorizontalPadding: 12
    readonly property real tabVerticalPadding: 8
    readonly property real chipVerticalPadding: 6

    // ---- Cards ----
    readonly property real tabSpacingBetweenCards: 16
    readonly property real cardSpacing: 8
    readonly property real realTimeCardSpacing: 16
    readonly property real blockedCardRadius: 12
    readonly property real boxRadius: 8
    readonly property real rowSpacing: 2
    readonly property real blockedRowSpacing: 4
    readonly property real rowPadding: 8
    readonly property real smallSpacing: 4
    readonly property real warningSpacing: 6
    readonly property real emptyPadding: 24
    readonly property real emptyListPadding: 16
    readonly property real deleteRadius: 12
    readonly property real deletePadding: 12
    readonly property real bottomSpace: 24
    readonly property real badgeHorizontalPadding: 8
    readonly property real badgeVerticalPadding: 4

    // ---- Swipe rows ----
    readonly property real statusCircleSize: 32
    readonly property real rowSymbolSize: 14
    readonly property real stripLabelInset: 16
    readonly property real rowBadgeHorizontalPadding: 6
    readonly property real rowBadgeVerticalPadding: 2
    readonly property real deviceRowSpacing: 16
    readonly property real deviceSymbolWidth: 32
    readonly property real deviceStatusDotSize: 6
    readonly property real unlinkButtonWidth: 70
    readonly property real rowRadius: 8

    // ---- Link device sheet ----
    readonly property real linkSymbolWidth: 24
    readonly property real linkStatusDotSize: 8
    readonly property real sectionHeaderSpacing: 8
}
