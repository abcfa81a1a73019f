pragma Singleton
import QtQuick

// The numbers of the join-family, family members and home network screens that the shared Theme
// does not have. Screens name them here, never repeat a value.
QtObject {
    // Content widths on wide windows.
    readonly property real joinMaxWidth: 600
    readonly property real familyMaxWidth: 700
    readonly property real homeSetUpMaxWidth: 700
    // The join header's badge.
    readonly property real headerCircleSize: 80
    readonly property real headerSymbolSize: 36
    readonly property real lineHeight: 1
    // The scanner sheet's viewfinder.
    readonly property real viewfinderSize: 250
    readonly property real viewfinderRadius: 12
    readonly property real viewfinderLine: 2
    readonly property real viewfinderSymbolSize: 60
    // The family members screen.
    readonly property real errorSymbolSize: 60
    readonly property real errorSymbolOpacity: 0.5
    readonly property real houseCircleSize: 50
    readonly property real memberAvatarSize: 44
    readonly property real invitationCircleSize: 40
    readonly property real stateDotSize: 6
    readonly property real badgeHorizontalPadding: 6
    readonly property real badgeVerticalPadding: 2
    readonly property real badgeRadius: 4
    readonly property real lineSpacing: 2
    readonly property real headerLineSpacing: 4
    readonly property real headingInset: 4
    readonly property real rowRadius: 12
    readonly property real cancelOpacity: 0.7
    readonly property real headerShadowRadius: 12
    readonly property real headerShadowY: 4
    // The invitation sheet.
    readonly property real inviteQRSize: 200
    readonly property real inviteCodeSize: 32
    // The home network screen.
    readonly property real wifiCircleSize: 100
    readonly property real wifiSymbolSize: 50
    readonly property real stepCircleSize: 24
    readonly property real stepNumberSize: 12
    readonly property real insetRadius: 12
    readonly property real setUpShadowOpacity: 0.3
    readonly property real setUpShadowRadius: 10
    readonly property real setUpShadowY: 5
    readonly property string monospacedFamily: "monospace"
}
