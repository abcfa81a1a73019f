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
    // Labels and symbols on accent fills (gradient buttons, badges).
    readonly property color labelOnAccent: "#FFFFFF"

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
    // The window's first size: a phone's, in points.
    readonly property real phoneWidth: 390
    readonly property real phoneHeight: 844
    readonly property real standardPadding: 16
    readonly property real contentMaxWidth: 600
    readonly property real wideContentMaxWidth: 700
    // Windows at least this wide count as a regular (not compact) horizontal size class.
    readonly property real regularWidthThreshold: 600
    // The width content of at most `maxWidth` takes in a window `width` wide: capped on regular
    // windows, the full width on compact ones. Screens and the sheets over them share it.
    function limitedWidth(width, maxWidth) { return width >= regularWidthThreshold ? Math.min(maxWidth, width) : width }
    readonly property real cardRadius: 16
    readonly property real noticeRadius: 12

    // ---- Controls: focus and press ----
    // The keyboard focus ring: an accent outline this far outside the control, this wide.
    readonly property color focusRing: Colors.brandBlue
    readonly property real focusRingWidth: 2
    readonly property real focusRingGap: 3
    // Keys that press the focused control.
    readonly property var pressKeys: [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter, Qt.Key_Select]
    // A tinted button's fill, as a fraction of its tint.
    readonly property real tintFillOpacity: 0.1
    // Link buttons: the gap between their parts and how far their touch area reaches beyond them.
    readonly property real linkSpacing: 4
    readonly property real linkTouchMargin: 8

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

    // ==== Role and region onboarding ====
    readonly property real onboardingSectionSpacing: 32
    readonly property real onboardingEndSpace: 40
    readonly property real headerSpacing: 16
    readonly property real titleSpacing: 8
    readonly property real welcomeTitleSize: 32
    readonly property real roleChoiceSpacing: 20
    readonly property real cardRowSpacing: 16
    readonly property real cardLineSpacing: 4
    readonly property real noteSpacing: 12
    readonly property real noticeFillOpacity: 0.1
    // Role card: the gradient icon circle and its symbol, the title, the chevron's frame.
    readonly property real roleIconSize: 56
    readonly property real roleSymbolSize: 26
    readonly property real roleTitleSize: 18
    readonly property real roleChevronWidth: 28
    readonly property int roleSubtitleLines: 3
    // Region card: inset, flag and name, the selection mark and its dot, the shadow by selection.
    readonly property real regionCardPadding: 20
    readonly property real regionFlagSize: 36
    readonly property real regionNameSize: 20
    readonly property real regionMarkSize: 24
    readonly property real regionDotSize: 14
    readonly property real regionMarkTrackOpacity: 0.3
    readonly property real regionShadowOpacity: 0.1
    readonly property real regionSelectedShadowOpacity: 0.2
    readonly property real regionShadowRadius: 8
    readonly property real regionSelectedShadowRadius: 12
    readonly property real regionShadowY: 4
    readonly property real regionSelectedShadowY: 6
    readonly property real continueSpacing: 12

    // ==== Sign-in, account creation, their sheets and alerts ====
    // ---- Colours ----
    // Colours that follow the appearance come in light and dark pairs; screens pick one with
    // Theme.dark.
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
    readonly property color switchTrackOutlineLight: "#AEAEB2"
    readonly property color switchTrackOutlineDark: "#545458"
    readonly property color switchKnob: "#FFFFFF"
    readonly property color switchKnobOutline: Qt.rgba(0, 0, 0, 0.04)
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
    readonly property int meterBarCount: 4

    // Switch.
    readonly property real switchWidth: 51
    readonly property real switchHeight: 31
    readonly property real switchKnobInset: 2
    readonly property real switchKnobOutlineWidth: 0.5

    // Navigation bar, sheets and alerts.
    readonly property real navigationBarHeight: 44
    readonly property real navigationTitleSize: 17
    readonly property real sheetDismissDistance: 120
    readonly property real alertWidth: 270
    readonly property real alertRadius: 14
    readonly property real alertTitleSize: 17
    readonly property real alertMessageSize: 13
    readonly property real alertButtonHeight: 44
    readonly property real alertTextInset: 19
    // An alert grows in from this scale.
    readonly property real alertAppearScale: 1.1
    readonly property real alertSeparatorHeight: 0.5   // also the navigation bar's hairline
    readonly property real alertLineGap: 2

    // Text fields: the placeholder's and the selection's share of their colours.
    readonly property real placeholderOpacity: 0.6
    readonly property real selectionOpacity: 0.3

    // Spinners: diameters of the medium and large kinds, one turn, spokes as fractions of the
    // diameter, the fade per spoke behind the leading one.
    readonly property real largeSpinnerSize: 37
    readonly property int spinnerTurnDuration: 800
    readonly property int spinnerSpokes: 8
    readonly property real spinnerSpokeWidth: 0.12
    readonly property real spinnerSpokeLength: 0.3
    readonly property real spinnerSpokeFade: 0.11

    // Presence dot: its default diameter, how much wider its halo is, the halo's opacity.
    readonly property real onlineDotSize: 10
    readonly property real onlineHaloGrowth: 4
    readonly property real onlineHaloOpacity: 0.3

    // ---- Motion ----
    readonly property int loginFormDelay: 200
    readonly property int registerHeaderDuration: 400
    readonly property int registerFormDelay: 150
    readonly property int sheetDuration: 350
    readonly property int alertDuration: 200
    readonly property int switchDuration: 200

    // The toolkit's orange in the appearance shown.
    readonly property color systemOrange: dark ? systemOrangeDark : systemOrangeLight

    // ==== The parent's dashboard and its sheets (add device, scanner, manual enrolment, settings) ====
    // ---- Colours ----
    // The parent screens' background beneath their cards.
    readonly property color screenBackgroundDark: "#2C2C2E"
    readonly property color screenBackgroundLight: "#F2F2F7"
    // Chips and the inner box of a card.
    readonly property color chipFillDark: "#2C2C2E"
    readonly property color chipFillLight: "#F2F2F7"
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
    readonly property real dashboardRowSpacing: 16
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
    readonly property real dashboardAvatarSize: 56
    readonly property real addTileWidth: 100
    readonly property real addCircleSize: 44
    readonly property real chipSpacing: 8
    readonly property real dashboardChipHorizontalPadding: 6
    readonly property real dashboardChipVerticalPadding: 3
    readonly property real dashboardChipRadius: 8
    readonly property real dashboardDeviceRowSpacing: 4
    readonly property real deviceRowVerticalPadding: 8
    readonly property real dashboardDeviceSymbolWidth: 20
    readonly property real presenceDotSize: 6

    // ---- Add-device sheet ----
    readonly property real sheetAvatarSize: 60
    readonly property real optionIconSize: 56

    // ---- Scanner ----
    readonly property real viewfinderSize: 250
    readonly property real dashboardViewfinderRadius: 20
    readonly property real dashboardViewfinderLine: 3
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
    readonly property real dashboardStepBadgeSize: 28
    readonly property real dashboardStepNumberSize: 12
    readonly property real dnsAddressSize: 17

    // ---- Settings ----
    readonly property real settingsAvatarSize: 50
    readonly property real settingsIconWidth: 24
    readonly property real warningSymbolSize: 50
    readonly property real settingsRowHeight: 44
    readonly property real sectionHeaderSize: 13

    // ==== The child detail screen, its rows and its sheets (link device, add child, rename) ====
    // ---- Colours ----
    // The platform's standard red (the delete button) and the palette colours the rows use.
    readonly property real tintOpacity: 0.1
    readonly property real badgeOpacity: 0.15
    readonly property real childDetailPlaceholderOpacity: 0.5
    readonly property real spinnerScale: 0.7

    // ---- Header and tabs ----
    readonly property real headerTopSpace: 8
    readonly property real headerPadding: 8
    readonly property real headerRadius: 12
    readonly property real childDetailAvatarSize: 50
    readonly property real nameLineSpacing: 2
    readonly property real childDetailOnlineDotSize: 8
    readonly property real stripPadding: 4
    readonly property real stripRadius: 16
    readonly property real tabSpacing: 4
    readonly property real childDetailChipRadius: 12
    readonly property real childDetailChipHorizontalPadding: 12
    readonly property real tabVerticalPadding: 8
    readonly property real childDetailChipVerticalPadding: 6

    // ---- Cards ----
    readonly property real tabSpacingBetweenCards: 16
    readonly property real cardSpacing: 8
    readonly property real realTimeCardSpacing: 16
    readonly property real blockedCardRadius: 12
    readonly property real boxRadius: 8
    readonly property real childDetailRowSpacing: 2
    readonly property real blockedRowSpacing: 4
    readonly property real rowPadding: 8
    readonly property real smallSpacing: 4
    readonly property real warningSpacing: 6
    readonly property real emptyPadding: 24
    readonly property real emptyListPadding: 16
    readonly property real deleteRadius: 12
    readonly property real deletePadding: 12
    readonly property real bottomSpace: 24
    readonly property real childDetailBadgeHorizontalPadding: 8
    readonly property real childDetailBadgeVerticalPadding: 4

    // ---- Swipe rows ----
    readonly property real childDetailStatusCircleSize: 32
    readonly property real rowSymbolSize: 14
    readonly property real stripLabelInset: 16
    readonly property real rowBadgeHorizontalPadding: 6
    readonly property real rowBadgeVerticalPadding: 2
    readonly property real childDetailDeviceRowSpacing: 16
    readonly property real childDetailDeviceSymbolWidth: 32
    readonly property real deviceStatusDotSize: 6
    readonly property real unlinkButtonWidth: 70
    readonly property real childDetailRowRadius: 8

    // ---- Link device sheet ----
    readonly property real linkSymbolWidth: 24
    readonly property real linkStatusDotSize: 8
    readonly property real sectionHeaderSpacing: 8

    // ==== The child device's screens (enrolment, home, settings, DNS instructions) ====
    // The blue pair of the child's primary buttons and badges.
    readonly property color childBlue: Qt.rgba(0.2, 0.5, 0.9, 1)
    readonly property color childLightBlue: Qt.rgba(0.3, 0.6, 1.0, 1)
    readonly property var primaryGradient: [childBlue, childLightBlue]
    readonly property var enrollmentGradient: [Qt.rgba(0.1, 0.4, 0.8, 1), Qt.rgba(0.2, 0.6, 0.9, 1),
                                               Qt.rgba(0.3, 0.7, 1.0, 1)]
    // The reconnect and enable buttons' gradients (from the orange and the green of a state), the
    // screens' backgrounds and shadows.
    readonly property var reconnectGradient: [systemOrange, Qt.rgba(1.0, 0.6, 0.2, 1)]
    readonly property var enableGreenGradient: [Colors.brandGreen, Qt.rgba(0.2, 0.7, 0.4, 1)]
    readonly property color groupedBackground: dark ? "#000000" : "#F2F2F7"
    readonly property color grey6: dark ? "#1C1C1E" : "#F2F2F7"
    readonly property color childDeviceCardShadow: Qt.rgba(0, 0, 0, dark ? 0 : 0.05)
    readonly property color heavyShadow: Qt.rgba(0, 0, 0, 0.15)
    readonly property string monospaceFamily: "DejaVu Sans Mono"

    // Enrolment screen.
    readonly property real logoHaloSize: 140
    readonly property real childDeviceLogoSize: 120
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
    readonly property int childDeviceSpinnerTurnDuration: 1000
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
    readonly property real childDeviceStatusCircleSize: 120
    readonly property real statusSymbolSize: 50
    readonly property real statusRingWidth: 3
    readonly property real pulseScale: 1.1
    readonly property real pulseOpacity: 0.6
    readonly property int pulseDuration: 1500
    readonly property real protectionIconSize: 50
    readonly property real protectionSymbolSize: 24
    readonly property real statusCardsSpacing: 12
    readonly property real gearSize: 18
    readonly property real childDeviceCardShadowRadius: 8
    readonly property real statusCardIconBox: 40

    // Settings and instructions.
    readonly property real rowIconWidth: 30
    readonly property real monospaceSmall: 11
    readonly property real monospaceEndpoint: 12
    readonly property real childDeviceStepBadgeSize: 32
    readonly property real childDeviceStepNumberSize: 14
    readonly property real stepLineWidth: 2
    readonly property real stepLineHeight: 40
    readonly property real childDeviceHeaderSymbolSize: 32
    readonly property real lineOpacity: 0.3

    // ==== The join-family, family members and home network screens ====
    // Content widths on wide windows.
    // The join header's badge.
    readonly property real headerCircleSize: 80
    readonly property real familyHeaderSymbolSize: 36
    readonly property real lineHeight: 1
    // The scanner sheet's viewfinder.
    readonly property real familyViewfinderRadius: 12
    readonly property real familyViewfinderLine: 2
    readonly property real viewfinderSymbolSize: 60
    // The family members screen.
    readonly property real errorSymbolSize: 60
    readonly property real errorSymbolOpacity: 0.5
    readonly property real houseCircleSize: 50
    readonly property real memberAvatarSize: 44
    readonly property real invitationCircleSize: 40
    readonly property real stateDotSize: 6
    readonly property real familyBadgeHorizontalPadding: 6
    readonly property real familyBadgeVerticalPadding: 2
    readonly property real badgeRadius: 4
    readonly property real lineSpacing: 2
    readonly property real headerLineSpacing: 4
    readonly property real headingInset: 4
    readonly property real familyRowRadius: 12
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
    readonly property real familyStepNumberSize: 12
    readonly property real insetRadius: 12
    readonly property real setUpShadowOpacity: 0.3
    readonly property real setUpShadowRadius: 10
    readonly property real setUpShadowY: 5
    readonly property string monospacedFamily: "monospace"
}
