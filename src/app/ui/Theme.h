#pragma once

#include "app/ui/Motion.h"
#include "app/ui/Colors.h"

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace norvanta::app {

// Colours, fonts, sizes, radii, shadows and motion of every screen. Screens name them, never
// repeat a value. `dark` selects the dark appearance (the entry binds it to the appearance
// manager; the preview tool sets it directly).
//
// One object per engine; the values are constants but for `dark` and what follows it.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    bool dark() const { return dark_; }
    void setDark(bool dark);

    // ---- Colours that follow the appearance (dark, light) ----
    Q_PROPERTY(QColor background READ background NOTIFY darkChanged)
    QColor background() const { return dark_ ? QColor(Qt::black) : QColor(Qt::white); }
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY darkChanged)
    QColor primaryText() const { return dark_ ? QColor(Qt::white) : QColor::fromString(u"#1C1C1E"); }
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY darkChanged)
    QColor secondaryText() const { return dark_ ? QColor::fromString(u"#8E8E93") : QColor::fromString(u"#6C6C70"); }
    Q_PROPERTY(QColor cardSurface READ cardSurface NOTIFY darkChanged)
    QColor cardSurface() const { return dark_ ? QColor::fromString(u"#1C1C1E") : QColor(Qt::white); }
    Q_PROPERTY(QColor cardShadow READ cardShadow NOTIFY darkChanged)
    QColor cardShadow() const { return dark_ ? QColor(Qt::transparent) : palette::cardShadow(); }
    Q_PROPERTY(QColor inputField READ inputField NOTIFY darkChanged)
    QColor inputField() const { return dark_ ? QColor::fromString(u"#2C2C2E") : QColor::fromString(u"#F2F2F7"); }
    // Labels and symbols on accent fills (gradient buttons, badges).
    Q_PROPERTY(QColor labelOnAccent MEMBER labelOnAccent CONSTANT)
    const QColor labelOnAccent = QColor::fromString(u"#FFFFFF");

    // The onboarding screens' backdrop: top-leading to bottom-trailing.
    Q_PROPERTY(QList<QColor> onboardingGradient READ onboardingGradient NOTIFY darkChanged)
    QList<QColor> onboardingGradient() const {
        return dark_ ? QList<QColor>{QColor::fromString(u"#1a1a2e"), QColor::fromString(u"#16213e"),
                                     QColor::fromString(u"#0f3460")}
                     : QList<QColor>{QColor::fromString(u"#f8f9fa"), QColor::fromString(u"#e9ecef"),
                                     QColor::fromString(u"#dee2e6")};
    }
    // The child card's second gradient stop.
    Q_PROPERTY(QColor childCardDeep MEMBER childCardDeep CONSTANT)
    const QColor childCardDeep = QColor::fromString(u"#00A896");

    // ---- Type ----
    // The screens' text face; where it is missing Qt falls back to the desktop's sans-serif.
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    const QString fontFamily = QStringLiteral("Inter");
    // There is no rounded cut of the text face here; rounded titles use the regular one.
    Q_PROPERTY(QString roundedFontFamily MEMBER roundedFontFamily CONSTANT)
    const QString roundedFontFamily = QStringLiteral("Inter");
    // Text styles at the platform's default sizes, in points.
    Q_PROPERTY(qreal largeTitleSize MEMBER largeTitleSize CONSTANT)
    const qreal largeTitleSize = 34;
    Q_PROPERTY(qreal titleSize MEMBER titleSize CONSTANT)
    const qreal titleSize = 28;
    Q_PROPERTY(qreal title2Size MEMBER title2Size CONSTANT)
    const qreal title2Size = 22;
    Q_PROPERTY(qreal title3Size MEMBER title3Size CONSTANT)
    const qreal title3Size = 20;
    Q_PROPERTY(qreal headlineSize MEMBER headlineSize CONSTANT)
    const qreal headlineSize = 17;  // semibold
    Q_PROPERTY(qreal bodySize MEMBER bodySize CONSTANT)
    const qreal bodySize = 17;
    Q_PROPERTY(qreal subheadlineSize MEMBER subheadlineSize CONSTANT)
    const qreal subheadlineSize = 15;
    Q_PROPERTY(qreal footnoteSize MEMBER footnoteSize CONSTANT)
    const qreal footnoteSize = 13;
    Q_PROPERTY(qreal captionSize MEMBER captionSize CONSTANT)
    const qreal captionSize = 12;
    Q_PROPERTY(qreal caption2Size MEMBER caption2Size CONSTANT)
    const qreal caption2Size = 11;

    // Icon-font glyphs carry a margin inside their em box; this scale makes the drawn glyph fill
    // the size asked for.
    Q_PROPERTY(qreal symbolInkScale MEMBER symbolInkScale CONSTANT)
    const qreal symbolInkScale = 1.2;

    // ---- Layout ----
    // The window's first size: a phone's, in points.
    Q_PROPERTY(qreal phoneWidth MEMBER phoneWidth CONSTANT)
    const qreal phoneWidth = 390;
    Q_PROPERTY(qreal phoneHeight MEMBER phoneHeight CONSTANT)
    const qreal phoneHeight = 844;
    Q_PROPERTY(qreal standardPadding MEMBER standardPadding CONSTANT)
    const qreal standardPadding = 16;
    Q_PROPERTY(qreal contentMaxWidth MEMBER contentMaxWidth CONSTANT)
    const qreal contentMaxWidth = 600;
    Q_PROPERTY(qreal wideContentMaxWidth MEMBER wideContentMaxWidth CONSTANT)
    const qreal wideContentMaxWidth = 700;
    // Windows at least this wide count as a regular (not compact) horizontal size class.
    Q_PROPERTY(qreal regularWidthThreshold MEMBER regularWidthThreshold CONSTANT)
    const qreal regularWidthThreshold = 600;
    // The width content of at most `maxWidth` takes in a window `width` wide: capped on regular
    // windows, the full width on compact ones. Screens and the sheets over them share it.
    Q_INVOKABLE qreal limitedWidth(qreal width, qreal maxWidth) const {
        return width >= regularWidthThreshold ? std::min(maxWidth, width) : width;
    }
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius CONSTANT)
    const qreal cardRadius = 16;
    Q_PROPERTY(qreal noticeRadius MEMBER noticeRadius CONSTANT)
    const qreal noticeRadius = 12;

    // ---- Controls: focus and press ----
    // The keyboard focus ring: an accent outline this far outside the control, this wide.
    Q_PROPERTY(QColor focusRing MEMBER focusRing CONSTANT)
    const QColor focusRing = palette::brandBlue();
    Q_PROPERTY(qreal focusRingWidth MEMBER focusRingWidth CONSTANT)
    const qreal focusRingWidth = 2;
    Q_PROPERTY(qreal focusRingGap MEMBER focusRingGap CONSTANT)
    const qreal focusRingGap = 3;
    // Keys that press the focused control.
    Q_PROPERTY(QList<int> pressKeys MEMBER pressKeys CONSTANT)
    const QList<int> pressKeys = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select};
    // A tinted button's fill, as a fraction of its tint.
    Q_PROPERTY(qreal tintFillOpacity MEMBER tintFillOpacity CONSTANT)
    const qreal tintFillOpacity = 0.1;
    // Link buttons: the gap between their parts and how far their touch area reaches beyond them.
    Q_PROPERTY(qreal linkSpacing MEMBER linkSpacing CONSTANT)
    const qreal linkSpacing = 4;
    Q_PROPERTY(qreal linkTouchMargin MEMBER linkTouchMargin CONSTANT)
    const qreal linkTouchMargin = 8;

    // ---- Shadows: blur radius, offset down ----
    Q_PROPERTY(qreal accentShadowOpacity MEMBER accentShadowOpacity CONSTANT)
    const qreal accentShadowOpacity = 0.3;
    Q_PROPERTY(qreal cardShadowRadius MEMBER cardShadowRadius CONSTANT)
    const qreal cardShadowRadius = 12;
    Q_PROPERTY(qreal cardShadowY MEMBER cardShadowY CONSTANT)
    const qreal cardShadowY = 4;

    // ---- Motion ----
    // Springs by response (seconds) and damping fraction.
    Q_PROPERTY(qreal gentleSpringResponse MEMBER gentleSpringResponse CONSTANT)
    const qreal gentleSpringResponse = 0.6;
    Q_PROPERTY(qreal gentleSpringDamping MEMBER gentleSpringDamping CONSTANT)
    const qreal gentleSpringDamping = 0.8;
    Q_PROPERTY(qreal snappySpringResponse MEMBER snappySpringResponse CONSTANT)
    const qreal snappySpringResponse = 0.3;
    Q_PROPERTY(qreal snappySpringDamping MEMBER snappySpringDamping CONSTANT)
    const qreal snappySpringDamping = 0.7;
    Q_PROPERTY(int pressDuration MEMBER pressDuration CONSTANT)
    const int pressDuration = 100;  // ease-in-out
    Q_PROPERTY(int revealDuration MEMBER revealDuration CONSTANT)
    const int revealDuration = 500;  // ease-out
    Q_PROPERTY(int roleCardsRevealDelay MEMBER roleCardsRevealDelay CONSTANT)
    const int roleCardsRevealDelay = 200;
    Q_PROPERTY(int regionRevealDelay MEMBER regionRevealDelay CONSTANT)
    const int regionRevealDelay = 100;
    Q_PROPERTY(int routeDuration MEMBER routeDuration CONSTANT)
    const int routeDuration = 300;  // ease-in-out
    Q_PROPERTY(qreal pressedScale MEMBER pressedScale CONSTANT)
    const qreal pressedScale = 0.98;
    Q_PROPERTY(QEasingCurve gentleSpring MEMBER gentleSpring CONSTANT)
    const QEasingCurve gentleSpring = Motion::springCurve(gentleSpringResponse, gentleSpringDamping);
    Q_PROPERTY(int gentleSpringDuration MEMBER gentleSpringDuration CONSTANT)
    const int gentleSpringDuration = Motion::springMilliseconds(gentleSpringResponse, gentleSpringDamping);
    Q_PROPERTY(QEasingCurve snappySpring MEMBER snappySpring CONSTANT)
    const QEasingCurve snappySpring = Motion::springCurve(snappySpringResponse, snappySpringDamping);
    Q_PROPERTY(int snappySpringDuration MEMBER snappySpringDuration CONSTANT)
    const int snappySpringDuration = Motion::springMilliseconds(snappySpringResponse, snappySpringDamping);
    // The platform's ease-out and ease-in-out timing curves.
    Q_PROPERTY(QVariantList easeOutCurve MEMBER easeOutCurve CONSTANT)
    const QVariantList easeOutCurve = {0, 0, 0.58, 1, 1, 1};
    Q_PROPERTY(QVariantList easeInOutCurve MEMBER easeInOutCurve CONSTANT)
    const QVariantList easeInOutCurve = {0.42, 0, 0.58, 1, 1, 1};

    // ==== Role and region onboarding ====
    Q_PROPERTY(qreal onboardingSectionSpacing MEMBER onboardingSectionSpacing CONSTANT)
    const qreal onboardingSectionSpacing = 32;
    Q_PROPERTY(qreal onboardingEndSpace MEMBER onboardingEndSpace CONSTANT)
    const qreal onboardingEndSpace = 40;
    Q_PROPERTY(qreal headerSpacing MEMBER headerSpacing CONSTANT)
    const qreal headerSpacing = 16;
    Q_PROPERTY(qreal titleSpacing MEMBER titleSpacing CONSTANT)
    const qreal titleSpacing = 8;
    Q_PROPERTY(qreal welcomeTitleSize MEMBER welcomeTitleSize CONSTANT)
    const qreal welcomeTitleSize = 32;
    Q_PROPERTY(qreal roleChoiceSpacing MEMBER roleChoiceSpacing CONSTANT)
    const qreal roleChoiceSpacing = 20;
    Q_PROPERTY(qreal cardRowSpacing MEMBER cardRowSpacing CONSTANT)
    const qreal cardRowSpacing = 16;
    Q_PROPERTY(qreal cardLineSpacing MEMBER cardLineSpacing CONSTANT)
    const qreal cardLineSpacing = 4;
    Q_PROPERTY(qreal noteSpacing MEMBER noteSpacing CONSTANT)
    const qreal noteSpacing = 12;
    Q_PROPERTY(qreal noticeFillOpacity MEMBER noticeFillOpacity CONSTANT)
    const qreal noticeFillOpacity = 0.1;
    // Role card: the gradient icon circle and its symbol, the title, the chevron's frame.
    Q_PROPERTY(qreal roleIconSize MEMBER roleIconSize CONSTANT)
    const qreal roleIconSize = 56;
    Q_PROPERTY(qreal roleSymbolSize MEMBER roleSymbolSize CONSTANT)
    const qreal roleSymbolSize = 26;
    Q_PROPERTY(qreal roleTitleSize MEMBER roleTitleSize CONSTANT)
    const qreal roleTitleSize = 18;
    Q_PROPERTY(qreal roleChevronWidth MEMBER roleChevronWidth CONSTANT)
    const qreal roleChevronWidth = 28;
    Q_PROPERTY(int roleSubtitleLines MEMBER roleSubtitleLines CONSTANT)
    const int roleSubtitleLines = 3;
    // Region card: inset, flag and name, the selection mark and its dot, the shadow by selection.
    Q_PROPERTY(qreal regionCardPadding MEMBER regionCardPadding CONSTANT)
    const qreal regionCardPadding = 20;
    Q_PROPERTY(qreal regionFlagSize MEMBER regionFlagSize CONSTANT)
    const qreal regionFlagSize = 36;
    Q_PROPERTY(qreal regionNameSize MEMBER regionNameSize CONSTANT)
    const qreal regionNameSize = 20;
    Q_PROPERTY(qreal regionMarkSize MEMBER regionMarkSize CONSTANT)
    const qreal regionMarkSize = 24;
    Q_PROPERTY(qreal regionDotSize MEMBER regionDotSize CONSTANT)
    const qreal regionDotSize = 14;
    Q_PROPERTY(qreal regionMarkTrackOpacity MEMBER regionMarkTrackOpacity CONSTANT)
    const qreal regionMarkTrackOpacity = 0.3;
    Q_PROPERTY(qreal regionShadowOpacity MEMBER regionShadowOpacity CONSTANT)
    const qreal regionShadowOpacity = 0.1;
    Q_PROPERTY(qreal regionSelectedShadowOpacity MEMBER regionSelectedShadowOpacity CONSTANT)
    const qreal regionSelectedShadowOpacity = 0.2;
    Q_PROPERTY(qreal regionShadowRadius MEMBER regionShadowRadius CONSTANT)
    const qreal regionShadowRadius = 8;
    Q_PROPERTY(qreal regionSelectedShadowRadius MEMBER regionSelectedShadowRadius CONSTANT)
    const qreal regionSelectedShadowRadius = 12;
    Q_PROPERTY(qreal regionShadowY MEMBER regionShadowY CONSTANT)
    const qreal regionShadowY = 4;
    Q_PROPERTY(qreal regionSelectedShadowY MEMBER regionSelectedShadowY CONSTANT)
    const qreal regionSelectedShadowY = 6;
    Q_PROPERTY(qreal continueSpacing MEMBER continueSpacing CONSTANT)
    const qreal continueSpacing = 12;

    // ==== Sign-in, account creation, their sheets and alerts ====
    // ---- Colours ----
    // Colours that follow the appearance come in light and dark pairs; screens pick one with
    // Theme.dark.
    // The toolkit's own grey and orange (as against the palette's).
    Q_PROPERTY(QColor systemGray MEMBER systemGray CONSTANT)
    const QColor systemGray = QColor::fromString(u"#8E8E93");
    Q_PROPERTY(QColor systemOrangeLight MEMBER systemOrangeLight CONSTANT)
    const QColor systemOrangeLight = QColor::fromString(u"#FF9500");
    Q_PROPERTY(QColor systemOrangeDark MEMBER systemOrangeDark CONSTANT)
    const QColor systemOrangeDark = QColor::fromString(u"#FF9F0A");
    // The end of the green gradients that start at the palette's green.
    Q_PROPERTY(QColor greenDeep MEMBER greenDeep CONSTANT)
    const QColor greenDeep = QColor::fromString(u"#30B350");
    Q_PROPERTY(QColor disabledFill MEMBER disabledFill CONSTANT)
    const QColor disabledFill = QColor::fromString(u"#808E8E93");
    Q_PROPERTY(qreal dividerOpacity MEMBER dividerOpacity CONSTANT)
    const qreal dividerOpacity = 0.3;
    Q_PROPERTY(QColor meterTrack MEMBER meterTrack CONSTANT)
    const QColor meterTrack = QColor::fromString(u"#4D8E8E93");
    Q_PROPERTY(QColor switchTrackOffLight MEMBER switchTrackOffLight CONSTANT)
    const QColor switchTrackOffLight = QColor::fromString(u"#E9E9EA");
    Q_PROPERTY(QColor switchTrackOffDark MEMBER switchTrackOffDark CONSTANT)
    const QColor switchTrackOffDark = QColor::fromString(u"#39393D");
    Q_PROPERTY(QColor switchTrackOutlineLight MEMBER switchTrackOutlineLight CONSTANT)
    const QColor switchTrackOutlineLight = QColor::fromString(u"#AEAEB2");
    Q_PROPERTY(QColor switchTrackOutlineDark MEMBER switchTrackOutlineDark CONSTANT)
    const QColor switchTrackOutlineDark = QColor::fromString(u"#545458");
    Q_PROPERTY(QColor switchKnob MEMBER switchKnob CONSTANT)
    const QColor switchKnob = QColor::fromString(u"#FFFFFF");
    Q_PROPERTY(QColor switchKnobOutline MEMBER switchKnobOutline CONSTANT)
    const QColor switchKnobOutline = QColor::fromRgbF(0, 0, 0, 0.04);
    Q_PROPERTY(QColor sheetScrim MEMBER sheetScrim CONSTANT)
    const QColor sheetScrim = QColor::fromRgbF(0, 0, 0, 0.4);
    Q_PROPERTY(QColor alertSurfaceLight MEMBER alertSurfaceLight CONSTANT)
    const QColor alertSurfaceLight = QColor::fromString(u"#F2F2F2");
    Q_PROPERTY(QColor alertSurfaceDark MEMBER alertSurfaceDark CONSTANT)
    const QColor alertSurfaceDark = QColor::fromString(u"#2C2C2E");
    Q_PROPERTY(QColor alertSeparatorLight MEMBER alertSeparatorLight CONSTANT)
    const QColor alertSeparatorLight = QColor::fromString(u"#C6C6C8");
    Q_PROPERTY(QColor alertSeparatorDark MEMBER alertSeparatorDark CONSTANT)
    const QColor alertSeparatorDark = QColor::fromString(u"#545458");
    Q_PROPERTY(QColor navigationBarLight MEMBER navigationBarLight CONSTANT)
    const QColor navigationBarLight = QColor::fromString(u"#FFFFFF");
    Q_PROPERTY(QColor navigationBarDark MEMBER navigationBarDark CONSTANT)
    const QColor navigationBarDark = QColor::fromString(u"#000000");
    Q_PROPERTY(QColor navigationBarShadowLight MEMBER navigationBarShadowLight CONSTANT)
    const QColor navigationBarShadowLight = QColor::fromString(u"#C6C6C8");
    Q_PROPERTY(QColor navigationBarShadowDark MEMBER navigationBarShadowDark CONSTANT)
    const QColor navigationBarShadowDark = QColor::fromString(u"#38383A");

    // ---- Layout ----
    Q_PROPERTY(qreal screenMargin MEMBER screenMargin CONSTANT)
    const qreal screenMargin = 24;
    Q_PROPERTY(qreal sectionSpacing MEMBER sectionSpacing CONSTANT)
    const qreal sectionSpacing = 24;
    Q_PROPERTY(qreal fieldSpacing MEMBER fieldSpacing CONSTANT)
    const qreal fieldSpacing = 16;
    Q_PROPERTY(qreal labelSpacing MEMBER labelSpacing CONSTANT)
    const qreal labelSpacing = 8;
    Q_PROPERTY(qreal loginTopSpace MEMBER loginTopSpace CONSTANT)
    const qreal loginTopSpace = 60;
    Q_PROPERTY(qreal formCardRadius MEMBER formCardRadius CONSTANT)
    const qreal formCardRadius = 20;
    Q_PROPERTY(qreal fieldRadius MEMBER fieldRadius CONSTANT)
    const qreal fieldRadius = 12;
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius CONSTANT)
    const qreal buttonRadius = 12;
    // The toolkit's default inset around a field's text and a button's label.
    Q_PROPERTY(qreal controlInset MEMBER controlInset CONSTANT)
    const qreal controlInset = 16;
    Q_PROPERTY(qreal labelIconWidth MEMBER labelIconWidth CONSTANT)
    const qreal labelIconWidth = 20;
    Q_PROPERTY(qreal labelSize MEMBER labelSize CONSTANT)
    const qreal labelSize = 12;
    // The label's symbol keeps the body size while its text is small.
    Q_PROPERTY(qreal labelSymbolSize MEMBER labelSymbolSize CONSTANT)
    const qreal labelSymbolSize = 17;
    Q_PROPERTY(qreal linkSize MEMBER linkSize CONSTANT)
    const qreal linkSize = 15;
    Q_PROPERTY(qreal spinnerSize MEMBER spinnerSize CONSTANT)
    const qreal spinnerSize = 20;
    Q_PROPERTY(qreal hairline MEMBER hairline CONSTANT)
    const qreal hairline = 1;
    Q_PROPERTY(qreal outlineWidth MEMBER outlineWidth CONSTANT)
    const qreal outlineWidth = 2;

    // Sign-in header.
    Q_PROPERTY(qreal logoSize MEMBER logoSize CONSTANT)
    const qreal logoSize = 100;
    Q_PROPERTY(qreal logoShadowRadius MEMBER logoShadowRadius CONSTANT)
    const qreal logoShadowRadius = 20;
    Q_PROPERTY(qreal logoShadowY MEMBER logoShadowY CONSTANT)
    const qreal logoShadowY = 10;
    Q_PROPERTY(qreal brandTitleSize MEMBER brandTitleSize CONSTANT)
    const qreal brandTitleSize = 36;
    Q_PROPERTY(qreal brandSubtitleSize MEMBER brandSubtitleSize CONSTANT)
    const qreal brandSubtitleSize = 18;

    // Buttons' accent shadow.
    Q_PROPERTY(qreal buttonShadowRadius MEMBER buttonShadowRadius CONSTANT)
    const qreal buttonShadowRadius = 10;
    Q_PROPERTY(qreal buttonShadowY MEMBER buttonShadowY CONSTANT)
    const qreal buttonShadowY = 5;

    // Account-creation header.
    Q_PROPERTY(qreal badgeSize MEMBER badgeSize CONSTANT)
    const qreal badgeSize = 80;
    Q_PROPERTY(qreal badgeSymbolSize MEMBER badgeSymbolSize CONSTANT)
    const qreal badgeSymbolSize = 40;
    Q_PROPERTY(qreal badgeShadowRadius MEMBER badgeShadowRadius CONSTANT)
    const qreal badgeShadowRadius = 15;
    Q_PROPERTY(qreal badgeShadowY MEMBER badgeShadowY CONSTANT)
    const qreal badgeShadowY = 8;
    Q_PROPERTY(qreal registerTopInset MEMBER registerTopInset CONSTANT)
    const qreal registerTopInset = 16;

    // Password strength meter.
    Q_PROPERTY(qreal meterBarHeight MEMBER meterBarHeight CONSTANT)
    const qreal meterBarHeight = 4;
    Q_PROPERTY(qreal meterBarRadius MEMBER meterBarRadius CONSTANT)
    const qreal meterBarRadius = 2;
    Q_PROPERTY(qreal meterSpacing MEMBER meterSpacing CONSTANT)
    const qreal meterSpacing = 4;
    Q_PROPERTY(int meterBarCount MEMBER meterBarCount CONSTANT)
    const int meterBarCount = 4;

    // Switch.
    Q_PROPERTY(qreal switchWidth MEMBER switchWidth CONSTANT)
    const qreal switchWidth = 51;
    Q_PROPERTY(qreal switchHeight MEMBER switchHeight CONSTANT)
    const qreal switchHeight = 31;
    Q_PROPERTY(qreal switchKnobInset MEMBER switchKnobInset CONSTANT)
    const qreal switchKnobInset = 2;
    Q_PROPERTY(qreal switchKnobOutlineWidth MEMBER switchKnobOutlineWidth CONSTANT)
    const qreal switchKnobOutlineWidth = 0.5;

    // Navigation bar, sheets and alerts.
    Q_PROPERTY(qreal navigationBarHeight MEMBER navigationBarHeight CONSTANT)
    const qreal navigationBarHeight = 44;
    Q_PROPERTY(qreal navigationTitleSize MEMBER navigationTitleSize CONSTANT)
    const qreal navigationTitleSize = 17;
    Q_PROPERTY(qreal sheetDismissDistance MEMBER sheetDismissDistance CONSTANT)
    const qreal sheetDismissDistance = 120;
    Q_PROPERTY(qreal alertWidth MEMBER alertWidth CONSTANT)
    const qreal alertWidth = 270;
    Q_PROPERTY(qreal alertRadius MEMBER alertRadius CONSTANT)
    const qreal alertRadius = 14;
    Q_PROPERTY(qreal alertTitleSize MEMBER alertTitleSize CONSTANT)
    const qreal alertTitleSize = 17;
    Q_PROPERTY(qreal alertMessageSize MEMBER alertMessageSize CONSTANT)
    const qreal alertMessageSize = 13;
    Q_PROPERTY(qreal alertButtonHeight MEMBER alertButtonHeight CONSTANT)
    const qreal alertButtonHeight = 44;
    Q_PROPERTY(qreal alertTextInset MEMBER alertTextInset CONSTANT)
    const qreal alertTextInset = 19;
    // An alert grows in from this scale.
    Q_PROPERTY(qreal alertAppearScale MEMBER alertAppearScale CONSTANT)
    const qreal alertAppearScale = 1.1;
    Q_PROPERTY(qreal alertSeparatorHeight MEMBER alertSeparatorHeight CONSTANT)
    const qreal alertSeparatorHeight = 0.5;  // also the navigation bar's hairline
    Q_PROPERTY(qreal alertLineGap MEMBER alertLineGap CONSTANT)
    const qreal alertLineGap = 2;

    // Text fields: the placeholder's and the selection's share of their colours.
    Q_PROPERTY(qreal placeholderOpacity MEMBER placeholderOpacity CONSTANT)
    const qreal placeholderOpacity = 0.6;
    Q_PROPERTY(qreal selectionOpacity MEMBER selectionOpacity CONSTANT)
    const qreal selectionOpacity = 0.3;

    // Spinners: diameters of the medium and large kinds, one turn, spokes as fractions of the
    // diameter, the fade per spoke behind the leading one.
    Q_PROPERTY(qreal largeSpinnerSize MEMBER largeSpinnerSize CONSTANT)
    const qreal largeSpinnerSize = 37;
    Q_PROPERTY(int spinnerTurnDuration MEMBER spinnerTurnDuration CONSTANT)
    const int spinnerTurnDuration = 800;
    Q_PROPERTY(int spinnerSpokes MEMBER spinnerSpokes CONSTANT)
    const int spinnerSpokes = 8;
    Q_PROPERTY(qreal spinnerSpokeWidth MEMBER spinnerSpokeWidth CONSTANT)
    const qreal spinnerSpokeWidth = 0.12;
    Q_PROPERTY(qreal spinnerSpokeLength MEMBER spinnerSpokeLength CONSTANT)
    const qreal spinnerSpokeLength = 0.3;
    Q_PROPERTY(qreal spinnerSpokeFade MEMBER spinnerSpokeFade CONSTANT)
    const qreal spinnerSpokeFade = 0.11;

    // Presence dot: its default diameter, how much wider its halo is, the halo's opacity.
    Q_PROPERTY(qreal onlineDotSize MEMBER onlineDotSize CONSTANT)
    const qreal onlineDotSize = 10;
    Q_PROPERTY(qreal onlineHaloGrowth MEMBER onlineHaloGrowth CONSTANT)
    const qreal onlineHaloGrowth = 4;
    Q_PROPERTY(qreal onlineHaloOpacity MEMBER onlineHaloOpacity CONSTANT)
    const qreal onlineHaloOpacity = 0.3;

    // ---- Motion ----
    Q_PROPERTY(int loginFormDelay MEMBER loginFormDelay CONSTANT)
    const int loginFormDelay = 200;
    Q_PROPERTY(int registerHeaderDuration MEMBER registerHeaderDuration CONSTANT)
    const int registerHeaderDuration = 400;
    Q_PROPERTY(int registerFormDelay MEMBER registerFormDelay CONSTANT)
    const int registerFormDelay = 150;
    Q_PROPERTY(int sheetDuration MEMBER sheetDuration CONSTANT)
    const int sheetDuration = 350;
    Q_PROPERTY(int alertDuration MEMBER alertDuration CONSTANT)
    const int alertDuration = 200;
    Q_PROPERTY(int switchDuration MEMBER switchDuration CONSTANT)
    const int switchDuration = 200;

    // The toolkit's orange in the appearance shown.
    Q_PROPERTY(QColor systemOrange READ systemOrange NOTIFY darkChanged)
    QColor systemOrange() const { return dark_ ? systemOrangeDark : systemOrangeLight; }

    // ==== The parent's dashboard and its sheets (add device, scanner, manual enrolment, settings) ====
    // ---- Colours ----
    // The parent screens' background beneath their cards.
    Q_PROPERTY(QColor screenBackgroundDark MEMBER screenBackgroundDark CONSTANT)
    const QColor screenBackgroundDark = QColor::fromString(u"#2C2C2E");
    Q_PROPERTY(QColor screenBackgroundLight MEMBER screenBackgroundLight CONSTANT)
    const QColor screenBackgroundLight = QColor::fromString(u"#F2F2F7");
    // Chips and the inner box of a card.
    Q_PROPERTY(QColor chipFillDark MEMBER chipFillDark CONSTANT)
    const QColor chipFillDark = QColor::fromString(u"#2C2C2E");
    Q_PROPERTY(QColor chipFillLight MEMBER chipFillLight CONSTANT)
    const QColor chipFillLight = QColor::fromString(u"#F2F2F7");
    Q_PROPERTY(qreal faintTintOpacity MEMBER faintTintOpacity CONSTANT)
    const qreal faintTintOpacity = 0.05;
    Q_PROPERTY(qreal tileTintOpacity MEMBER tileTintOpacity CONSTANT)
    const qreal tileTintOpacity = 0.15;
    Q_PROPERTY(qreal avatarFillOpacity MEMBER avatarFillOpacity CONSTANT)
    const qreal avatarFillOpacity = 0.2;
    Q_PROPERTY(qreal outlineTintOpacity MEMBER outlineTintOpacity CONSTANT)
    const qreal outlineTintOpacity = 0.3;
    Q_PROPERTY(qreal scrimOpacity MEMBER scrimOpacity CONSTANT)
    const qreal scrimOpacity = 0.7;

    // ---- Dashboard ----
    Q_PROPERTY(qreal loadingSpacing MEMBER loadingSpacing CONSTANT)
    const qreal loadingSpacing = 16;
    Q_PROPERTY(qreal emptySpacing MEMBER emptySpacing CONSTANT)
    const qreal emptySpacing = 24;
    Q_PROPERTY(qreal emptySymbolSize MEMBER emptySymbolSize CONSTANT)
    const qreal emptySymbolSize = 60;
    Q_PROPERTY(qreal emptyCircleSize MEMBER emptyCircleSize CONSTANT)
    const qreal emptyCircleSize = 120;
    Q_PROPERTY(qreal welcomeSize MEMBER welcomeSize CONSTANT)
    const qreal welcomeSize = 22;
    Q_PROPERTY(qreal ctaInset MEMBER ctaInset CONSTANT)
    const qreal ctaInset = 32;
    Q_PROPERTY(qreal summarySpacing MEMBER summarySpacing CONSTANT)
    const qreal summarySpacing = 8;
    Q_PROPERTY(qreal counterSpacing MEMBER counterSpacing CONSTANT)
    const qreal counterSpacing = 24;
    Q_PROPERTY(qreal counterLineSpacing MEMBER counterLineSpacing CONSTANT)
    const qreal counterLineSpacing = 4;
    Q_PROPERTY(qreal counterSize MEMBER counterSize CONSTANT)
    const qreal counterSize = 36;
    Q_PROPERTY(qreal counterDividerHeight MEMBER counterDividerHeight CONSTANT)
    const qreal counterDividerHeight = 40;
    Q_PROPERTY(qreal refreshButtonSize MEMBER refreshButtonSize CONSTANT)
    const qreal refreshButtonSize = 44;
    Q_PROPERTY(qreal footerDotSize MEMBER footerDotSize CONSTANT)
    const qreal footerDotSize = 6;
    Q_PROPERTY(qreal footerSpacing MEMBER footerSpacing CONSTANT)
    const qreal footerSpacing = 4;
    Q_PROPERTY(qreal homeIconSize MEMBER homeIconSize CONSTANT)
    const qreal homeIconSize = 56;
    Q_PROPERTY(qreal dashboardRowSpacing MEMBER dashboardRowSpacing CONSTANT)
    const qreal dashboardRowSpacing = 16;
    Q_PROPERTY(qreal listTopInset MEMBER listTopInset CONSTANT)
    const qreal listTopInset = 8;
    Q_PROPERTY(qreal cardGap MEMBER cardGap CONSTANT)
    const qreal cardGap = 8;
    Q_PROPERTY(qreal listBottomInset MEMBER listBottomInset CONSTANT)
    const qreal listBottomInset = 24;
    Q_PROPERTY(qreal dashLength MEMBER dashLength CONSTANT)
    const qreal dashLength = 8;
    Q_PROPERTY(qreal accountCircleSize MEMBER accountCircleSize CONSTANT)
    const qreal accountCircleSize = 32;
    Q_PROPERTY(qreal accountInitialsSize MEMBER accountInitialsSize CONSTANT)
    const qreal accountInitialsSize = 12;
    Q_PROPERTY(qreal accountSpacing MEMBER accountSpacing CONSTANT)
    const qreal accountSpacing = 6;
    Q_PROPERTY(qreal barItemSpacing MEMBER barItemSpacing CONSTANT)
    const qreal barItemSpacing = 8;
    Q_PROPERTY(qreal menuWidth MEMBER menuWidth CONSTANT)
    const qreal menuWidth = 230;
    Q_PROPERTY(qreal menuRowHeight MEMBER menuRowHeight CONSTANT)
    const qreal menuRowHeight = 44;
    Q_PROPERTY(int cardFadeDuration MEMBER cardFadeDuration CONSTANT)
    const int cardFadeDuration = 300;
    Q_PROPERTY(int cardFadeStagger MEMBER cardFadeStagger CONSTANT)
    const int cardFadeStagger = 100;
    Q_PROPERTY(qreal cardFadeOffset MEMBER cardFadeOffset CONSTANT)
    const qreal cardFadeOffset = 20;
    // A background refresh's change of the list.
    Q_PROPERTY(int listChangeDuration MEMBER listChangeDuration CONSTANT)
    const int listChangeDuration = 200;

    // ---- Child card ----
    Q_PROPERTY(qreal headerMinHeight MEMBER headerMinHeight CONSTANT)
    const qreal headerMinHeight = 100;
    Q_PROPERTY(qreal dashboardAvatarSize MEMBER dashboardAvatarSize CONSTANT)
    const qreal dashboardAvatarSize = 56;
    Q_PROPERTY(qreal addTileWidth MEMBER addTileWidth CONSTANT)
    const qreal addTileWidth = 100;
    Q_PROPERTY(qreal addCircleSize MEMBER addCircleSize CONSTANT)
    const qreal addCircleSize = 44;
    Q_PROPERTY(qreal chipSpacing MEMBER chipSpacing CONSTANT)
    const qreal chipSpacing = 8;
    Q_PROPERTY(qreal dashboardChipHorizontalPadding MEMBER dashboardChipHorizontalPadding CONSTANT)
    const qreal dashboardChipHorizontalPadding = 6;
    Q_PROPERTY(qreal dashboardChipVerticalPadding MEMBER dashboardChipVerticalPadding CONSTANT)
    const qreal dashboardChipVerticalPadding = 3;
    Q_PROPERTY(qreal dashboardChipRadius MEMBER dashboardChipRadius CONSTANT)
    const qreal dashboardChipRadius = 8;
    Q_PROPERTY(qreal dashboardDeviceRowSpacing MEMBER dashboardDeviceRowSpacing CONSTANT)
    const qreal dashboardDeviceRowSpacing = 4;
    Q_PROPERTY(qreal deviceRowVerticalPadding MEMBER deviceRowVerticalPadding CONSTANT)
    const qreal deviceRowVerticalPadding = 8;
    Q_PROPERTY(qreal dashboardDeviceSymbolWidth MEMBER dashboardDeviceSymbolWidth CONSTANT)
    const qreal dashboardDeviceSymbolWidth = 20;
    Q_PROPERTY(qreal presenceDotSize MEMBER presenceDotSize CONSTANT)
    const qreal presenceDotSize = 6;

    // ---- Add-device sheet ----
    Q_PROPERTY(qreal sheetAvatarSize MEMBER sheetAvatarSize CONSTANT)
    const qreal sheetAvatarSize = 60;
    Q_PROPERTY(qreal optionIconSize MEMBER optionIconSize CONSTANT)
    const qreal optionIconSize = 56;

    // ---- Scanner ----
    Q_PROPERTY(qreal viewfinderSize MEMBER viewfinderSize CONSTANT)
    const qreal viewfinderSize = 250;
    Q_PROPERTY(qreal dashboardViewfinderRadius MEMBER dashboardViewfinderRadius CONSTANT)
    const qreal dashboardViewfinderRadius = 20;
    Q_PROPERTY(qreal dashboardViewfinderLine MEMBER dashboardViewfinderLine CONSTANT)
    const qreal dashboardViewfinderLine = 3;
    Q_PROPERTY(qreal hintRadius MEMBER hintRadius CONSTANT)
    const qreal hintRadius = 8;
    Q_PROPERTY(qreal hintGap MEMBER hintGap CONSTANT)
    const qreal hintGap = 20;
    Q_PROPERTY(qreal scannedSymbolSize MEMBER scannedSymbolSize CONSTANT)
    const qreal scannedSymbolSize = 60;
    Q_PROPERTY(qreal successSymbolSize MEMBER successSymbolSize CONSTANT)
    const qreal successSymbolSize = 100;
    Q_PROPERTY(qreal successTitleSize MEMBER successTitleSize CONSTANT)
    const qreal successTitleSize = 28;
    Q_PROPERTY(qreal formMargin MEMBER formMargin CONSTANT)
    const qreal formMargin = 40;
    Q_PROPERTY(qreal successSpacing MEMBER successSpacing CONSTANT)
    const qreal successSpacing = 20;

    // ---- Manual enrolment ----
    Q_PROPERTY(qreal manualBadgeSize MEMBER manualBadgeSize CONSTANT)
    const qreal manualBadgeSize = 100;
    Q_PROPERTY(qreal manualBadgeSymbolSize MEMBER manualBadgeSymbolSize CONSTANT)
    const qreal manualBadgeSymbolSize = 50;
    Q_PROPERTY(qreal typeNameSize MEMBER typeNameSize CONSTANT)
    const qreal typeNameSize = 12;
    Q_PROPERTY(qreal instructionsBadgeSize MEMBER instructionsBadgeSize CONSTANT)
    const qreal instructionsBadgeSize = 80;
    Q_PROPERTY(qreal dashboardStepBadgeSize MEMBER dashboardStepBadgeSize CONSTANT)
    const qreal dashboardStepBadgeSize = 28;
    Q_PROPERTY(qreal dashboardStepNumberSize MEMBER dashboardStepNumberSize CONSTANT)
    const qreal dashboardStepNumberSize = 12;
    Q_PROPERTY(qreal dnsAddressSize MEMBER dnsAddressSize CONSTANT)
    const qreal dnsAddressSize = 17;

    // ---- Settings ----
    Q_PROPERTY(qreal settingsAvatarSize MEMBER settingsAvatarSize CONSTANT)
    const qreal settingsAvatarSize = 50;
    Q_PROPERTY(qreal settingsIconWidth MEMBER settingsIconWidth CONSTANT)
    const qreal settingsIconWidth = 24;
    Q_PROPERTY(qreal warningSymbolSize MEMBER warningSymbolSize CONSTANT)
    const qreal warningSymbolSize = 50;
    Q_PROPERTY(qreal settingsRowHeight MEMBER settingsRowHeight CONSTANT)
    const qreal settingsRowHeight = 44;
    Q_PROPERTY(qreal sectionHeaderSize MEMBER sectionHeaderSize CONSTANT)
    const qreal sectionHeaderSize = 13;

    // ==== The child detail screen, its rows and its sheets (link device, add child, rename) ====
    // ---- Colours ----
    // The platform's standard red (the delete button) and the palette colours the rows use.
    Q_PROPERTY(qreal tintOpacity MEMBER tintOpacity CONSTANT)
    const qreal tintOpacity = 0.1;
    // The desktop's stand-in for the success haptic: the wash over the control that acted.
    Q_PROPERTY(qreal confirmationOpacity MEMBER confirmationOpacity CONSTANT)
    const qreal confirmationOpacity = 0.3;
    Q_PROPERTY(int confirmationFadeDuration MEMBER confirmationFadeDuration CONSTANT)
    const int confirmationFadeDuration = 150;
    Q_PROPERTY(qreal badgeOpacity MEMBER badgeOpacity CONSTANT)
    const qreal badgeOpacity = 0.15;
    Q_PROPERTY(qreal childDetailPlaceholderOpacity MEMBER childDetailPlaceholderOpacity CONSTANT)
    const qreal childDetailPlaceholderOpacity = 0.5;
    Q_PROPERTY(qreal spinnerScale MEMBER spinnerScale CONSTANT)
    const qreal spinnerScale = 0.7;

    // ---- Header and tabs ----
    Q_PROPERTY(qreal headerTopSpace MEMBER headerTopSpace CONSTANT)
    const qreal headerTopSpace = 8;
    Q_PROPERTY(qreal headerPadding MEMBER headerPadding CONSTANT)
    const qreal headerPadding = 8;
    Q_PROPERTY(qreal headerRadius MEMBER headerRadius CONSTANT)
    const qreal headerRadius = 12;
    Q_PROPERTY(qreal childDetailAvatarSize MEMBER childDetailAvatarSize CONSTANT)
    const qreal childDetailAvatarSize = 50;
    Q_PROPERTY(qreal nameLineSpacing MEMBER nameLineSpacing CONSTANT)
    const qreal nameLineSpacing = 2;
    Q_PROPERTY(qreal childDetailOnlineDotSize MEMBER childDetailOnlineDotSize CONSTANT)
    const qreal childDetailOnlineDotSize = 8;
    Q_PROPERTY(qreal stripPadding MEMBER stripPadding CONSTANT)
    const qreal stripPadding = 4;
    Q_PROPERTY(qreal stripRadius MEMBER stripRadius CONSTANT)
    const qreal stripRadius = 16;
    Q_PROPERTY(qreal tabSpacing MEMBER tabSpacing CONSTANT)
    const qreal tabSpacing = 4;
    Q_PROPERTY(qreal childDetailChipRadius MEMBER childDetailChipRadius CONSTANT)
    const qreal childDetailChipRadius = 12;
    Q_PROPERTY(qreal childDetailChipHorizontalPadding MEMBER childDetailChipHorizontalPadding CONSTANT)
    const qreal childDetailChipHorizontalPadding = 12;
    Q_PROPERTY(qreal tabVerticalPadding MEMBER tabVerticalPadding CONSTANT)
    const qreal tabVerticalPadding = 8;
    Q_PROPERTY(qreal childDetailChipVerticalPadding MEMBER childDetailChipVerticalPadding CONSTANT)
    const qreal childDetailChipVerticalPadding = 6;

    // ---- Cards ----
    Q_PROPERTY(qreal tabSpacingBetweenCards MEMBER tabSpacingBetweenCards CONSTANT)
    const qreal tabSpacingBetweenCards = 16;
    Q_PROPERTY(qreal cardSpacing MEMBER cardSpacing CONSTANT)
    const qreal cardSpacing = 8;
    Q_PROPERTY(qreal realTimeCardSpacing MEMBER realTimeCardSpacing CONSTANT)
    const qreal realTimeCardSpacing = 16;
    Q_PROPERTY(qreal blockedCardRadius MEMBER blockedCardRadius CONSTANT)
    const qreal blockedCardRadius = 12;
    Q_PROPERTY(qreal boxRadius MEMBER boxRadius CONSTANT)
    const qreal boxRadius = 8;
    Q_PROPERTY(qreal childDetailRowSpacing MEMBER childDetailRowSpacing CONSTANT)
    const qreal childDetailRowSpacing = 2;
    Q_PROPERTY(qreal rowPadding MEMBER rowPadding CONSTANT)
    const qreal rowPadding = 8;
    Q_PROPERTY(qreal smallSpacing MEMBER smallSpacing CONSTANT)
    const qreal smallSpacing = 4;
    Q_PROPERTY(qreal warningSpacing MEMBER warningSpacing CONSTANT)
    const qreal warningSpacing = 6;
    Q_PROPERTY(qreal emptyPadding MEMBER emptyPadding CONSTANT)
    const qreal emptyPadding = 24;
    Q_PROPERTY(qreal deleteRadius MEMBER deleteRadius CONSTANT)
    const qreal deleteRadius = 12;
    Q_PROPERTY(qreal deletePadding MEMBER deletePadding CONSTANT)
    const qreal deletePadding = 12;
    Q_PROPERTY(qreal bottomSpace MEMBER bottomSpace CONSTANT)
    const qreal bottomSpace = 24;
    Q_PROPERTY(qreal childDetailBadgeHorizontalPadding MEMBER childDetailBadgeHorizontalPadding CONSTANT)
    const qreal childDetailBadgeHorizontalPadding = 8;
    Q_PROPERTY(qreal childDetailBadgeVerticalPadding MEMBER childDetailBadgeVerticalPadding CONSTANT)
    const qreal childDetailBadgeVerticalPadding = 4;

    // ---- Swipe rows ----
    Q_PROPERTY(qreal childDetailStatusCircleSize MEMBER childDetailStatusCircleSize CONSTANT)
    const qreal childDetailStatusCircleSize = 32;
    Q_PROPERTY(qreal rowSymbolSize MEMBER rowSymbolSize CONSTANT)
    const qreal rowSymbolSize = 14;
    Q_PROPERTY(qreal stripLabelInset MEMBER stripLabelInset CONSTANT)
    const qreal stripLabelInset = 16;
    Q_PROPERTY(qreal rowBadgeHorizontalPadding MEMBER rowBadgeHorizontalPadding CONSTANT)
    const qreal rowBadgeHorizontalPadding = 6;
    Q_PROPERTY(qreal rowBadgeVerticalPadding MEMBER rowBadgeVerticalPadding CONSTANT)
    const qreal rowBadgeVerticalPadding = 2;
    Q_PROPERTY(qreal childDetailDeviceRowSpacing MEMBER childDetailDeviceRowSpacing CONSTANT)
    const qreal childDetailDeviceRowSpacing = 16;
    Q_PROPERTY(qreal childDetailDeviceSymbolWidth MEMBER childDetailDeviceSymbolWidth CONSTANT)
    const qreal childDetailDeviceSymbolWidth = 32;
    Q_PROPERTY(qreal deviceStatusDotSize MEMBER deviceStatusDotSize CONSTANT)
    const qreal deviceStatusDotSize = 6;
    Q_PROPERTY(qreal unlinkButtonWidth MEMBER unlinkButtonWidth CONSTANT)
    const qreal unlinkButtonWidth = 70;
    Q_PROPERTY(qreal childDetailRowRadius MEMBER childDetailRowRadius CONSTANT)
    const qreal childDetailRowRadius = 8;

    // ---- Link device sheet ----
    Q_PROPERTY(qreal linkSymbolWidth MEMBER linkSymbolWidth CONSTANT)
    const qreal linkSymbolWidth = 24;
    Q_PROPERTY(qreal linkStatusDotSize MEMBER linkStatusDotSize CONSTANT)
    const qreal linkStatusDotSize = 8;
    Q_PROPERTY(qreal sectionHeaderSpacing MEMBER sectionHeaderSpacing CONSTANT)
    const qreal sectionHeaderSpacing = 8;

    // ==== The child device's screens (enrolment, home, settings, DNS instructions) ====
    // The blue pair of the child's primary buttons and badges.
    Q_PROPERTY(QColor childBlue MEMBER childBlue CONSTANT)
    const QColor childBlue = QColor::fromRgbF(0.2, 0.5, 0.9, 1);
    Q_PROPERTY(QColor childLightBlue MEMBER childLightBlue CONSTANT)
    const QColor childLightBlue = QColor::fromRgbF(0.3, 0.6, 1.0, 1);
    Q_PROPERTY(QList<QColor> primaryGradient MEMBER primaryGradient CONSTANT)
    const QList<QColor> primaryGradient = {childBlue, childLightBlue};
    Q_PROPERTY(QList<QColor> enrollmentGradient MEMBER enrollmentGradient CONSTANT)
    const QList<QColor> enrollmentGradient = {QColor::fromRgbF(0.1, 0.4, 0.8, 1), QColor::fromRgbF(0.2, 0.6, 0.9, 1),
                                              QColor::fromRgbF(0.3, 0.7, 1.0, 1)};
    // The reconnect and enable buttons' gradients (from the orange and the green of a state), the
    // screens' backgrounds and shadows.
    Q_PROPERTY(QList<QColor> reconnectGradient READ reconnectGradient NOTIFY darkChanged)
    QList<QColor> reconnectGradient() const { return {systemOrange(), QColor::fromRgbF(1.0, 0.6, 0.2, 1)}; }
    Q_PROPERTY(QList<QColor> enableGreenGradient MEMBER enableGreenGradient CONSTANT)
    const QList<QColor> enableGreenGradient = {palette::brandGreen(), QColor::fromRgbF(0.2, 0.7, 0.4, 1)};
    Q_PROPERTY(QColor groupedBackground READ groupedBackground NOTIFY darkChanged)
    QColor groupedBackground() const { return dark_ ? QColor(Qt::black) : QColor::fromString(u"#F2F2F7"); }
    // A box drawn inside a card (the enrolment code, the DoH endpoint). The platform fills these
    // with its grey 6 on a card of the system background; our dark cards are grey 6 already, so the
    // box takes the next grey up there, as chips on a card do.
    Q_PROPERTY(QColor insetFill READ insetFill NOTIFY darkChanged)
    QColor insetFill() const { return dark_ ? chipFillDark : chipFillLight; }
    Q_PROPERTY(QColor childDeviceCardShadow READ childDeviceCardShadow NOTIFY darkChanged)
    QColor childDeviceCardShadow() const { return QColor::fromRgbF(0, 0, 0, dark_ ? 0 : 0.05); }
    Q_PROPERTY(QColor heavyShadow MEMBER heavyShadow CONSTANT)
    const QColor heavyShadow = QColor::fromRgbF(0, 0, 0, 0.15);
    Q_PROPERTY(QString monospaceFamily MEMBER monospaceFamily CONSTANT)
    const QString monospaceFamily = QStringLiteral("DejaVu Sans Mono");

    // Enrolment screen.
    Q_PROPERTY(qreal logoHaloSize MEMBER logoHaloSize CONSTANT)
    const qreal logoHaloSize = 140;
    Q_PROPERTY(qreal childDeviceLogoSize MEMBER childDeviceLogoSize CONSTANT)
    const qreal childDeviceLogoSize = 120;
    Q_PROPERTY(qreal logoHaloOpacity MEMBER logoHaloOpacity CONSTANT)
    const qreal logoHaloOpacity = 0.2;
    Q_PROPERTY(qreal enrollmentTitleSize MEMBER enrollmentTitleSize CONSTANT)
    const qreal enrollmentTitleSize = 32;
    Q_PROPERTY(qreal enrollmentSubtitleOpacity MEMBER enrollmentSubtitleOpacity CONSTANT)
    const qreal enrollmentSubtitleOpacity = 0.9;
    Q_PROPERTY(qreal enrollmentCardRadius MEMBER enrollmentCardRadius CONSTANT)
    const qreal enrollmentCardRadius = 24;
    Q_PROPERTY(qreal enrollmentCardPadding MEMBER enrollmentCardPadding CONSTANT)
    const qreal enrollmentCardPadding = 28;
    Q_PROPERTY(qreal enrollmentCardShadowRadius MEMBER enrollmentCardShadowRadius CONSTANT)
    const qreal enrollmentCardShadowRadius = 20;
    Q_PROPERTY(qreal enrollmentCardShadowY MEMBER enrollmentCardShadowY CONSTANT)
    const qreal enrollmentCardShadowY = 10;
    Q_PROPERTY(qreal stateSpacing MEMBER stateSpacing CONSTANT)
    const qreal stateSpacing = 20;
    Q_PROPERTY(qreal waitingSpacing MEMBER waitingSpacing CONSTANT)
    const qreal waitingSpacing = 24;
    Q_PROPERTY(qreal startIconSize MEMBER startIconSize CONSTANT)
    const qreal startIconSize = 80;
    Q_PROPERTY(qreal startSymbolSize MEMBER startSymbolSize CONSTANT)
    const qreal startSymbolSize = 36;
    Q_PROPERTY(qreal featureSymbolSize MEMBER featureSymbolSize CONSTANT)
    const qreal featureSymbolSize = 16;
    Q_PROPERTY(qreal featureSymbolWidth MEMBER featureSymbolWidth CONSTANT)
    const qreal featureSymbolWidth = 24;
    Q_PROPERTY(qreal featureSpacing MEMBER featureSpacing CONSTANT)
    const qreal featureSpacing = 12;
    Q_PROPERTY(qreal startButtonRadius MEMBER startButtonRadius CONSTANT)
    const qreal startButtonRadius = 14;
    Q_PROPERTY(qreal spinnerDiameter MEMBER spinnerDiameter CONSTANT)
    const qreal spinnerDiameter = 60;
    Q_PROPERTY(qreal spinnerLineWidth MEMBER spinnerLineWidth CONSTANT)
    const qreal spinnerLineWidth = 4;
    Q_PROPERTY(qreal spinnerArc MEMBER spinnerArc CONSTANT)
    const qreal spinnerArc = 0.7;
    Q_PROPERTY(int childDeviceSpinnerTurnDuration MEMBER childDeviceSpinnerTurnDuration CONSTANT)
    const int childDeviceSpinnerTurnDuration = 1000;
    Q_PROPERTY(qreal qrSize MEMBER qrSize CONSTANT)
    const qreal qrSize = 200;
    Q_PROPERTY(qreal qrPadding MEMBER qrPadding CONSTANT)
    const qreal qrPadding = 16;
    Q_PROPERTY(qreal qrRadius MEMBER qrRadius CONSTANT)
    const qreal qrRadius = 16;
    Q_PROPERTY(qreal codeSize MEMBER codeSize CONSTANT)
    const qreal codeSize = 28;
    Q_PROPERTY(qreal codeLetterSpacing MEMBER codeLetterSpacing CONSTANT)
    const qreal codeLetterSpacing = 4;
    Q_PROPERTY(qreal dotSize MEMBER dotSize CONSTANT)
    const qreal dotSize = 8;
    Q_PROPERTY(qreal dotSpacing MEMBER dotSpacing CONSTANT)
    const qreal dotSpacing = 4;
    Q_PROPERTY(qreal dotDimOpacity MEMBER dotDimOpacity CONSTANT)
    const qreal dotDimOpacity = 0.3;
    Q_PROPERTY(int dotStepDuration MEMBER dotStepDuration CONSTANT)
    const int dotStepDuration = 300;
    Q_PROPERTY(qreal flexibleSpace MEMBER flexibleSpace CONSTANT)
    const qreal flexibleSpace = 40;
    Q_PROPERTY(qreal startingPadding MEMBER startingPadding CONSTANT)
    const qreal startingPadding = 40;

    // Home screen.
    Q_PROPERTY(qreal homeLogoSize MEMBER homeLogoSize CONSTANT)
    const qreal homeLogoSize = 100;
    Q_PROPERTY(qreal homeHeaderTop MEMBER homeHeaderTop CONSTANT)
    const qreal homeHeaderTop = 20;
    Q_PROPERTY(qreal homeHeaderBottom MEMBER homeHeaderBottom CONSTANT)
    const qreal homeHeaderBottom = 10;
    Q_PROPERTY(qreal statusCardRadius MEMBER statusCardRadius CONSTANT)
    const qreal statusCardRadius = 20;
    Q_PROPERTY(qreal statusCardPadding MEMBER statusCardPadding CONSTANT)
    const qreal statusCardPadding = 24;
    Q_PROPERTY(qreal statusCardShadowY MEMBER statusCardShadowY CONSTANT)
    const qreal statusCardShadowY = 6;
    Q_PROPERTY(qreal childDeviceStatusCircleSize MEMBER childDeviceStatusCircleSize CONSTANT)
    const qreal childDeviceStatusCircleSize = 120;
    Q_PROPERTY(qreal statusSymbolSize MEMBER statusSymbolSize CONSTANT)
    const qreal statusSymbolSize = 50;
    Q_PROPERTY(qreal statusRingWidth MEMBER statusRingWidth CONSTANT)
    const qreal statusRingWidth = 3;
    Q_PROPERTY(qreal pulseScale MEMBER pulseScale CONSTANT)
    const qreal pulseScale = 1.1;
    Q_PROPERTY(qreal pulseOpacity MEMBER pulseOpacity CONSTANT)
    const qreal pulseOpacity = 0.6;
    Q_PROPERTY(int pulseDuration MEMBER pulseDuration CONSTANT)
    const int pulseDuration = 1500;
    Q_PROPERTY(qreal protectionIconSize MEMBER protectionIconSize CONSTANT)
    const qreal protectionIconSize = 50;
    Q_PROPERTY(qreal protectionSymbolSize MEMBER protectionSymbolSize CONSTANT)
    const qreal protectionSymbolSize = 24;
    Q_PROPERTY(qreal statusCardsSpacing MEMBER statusCardsSpacing CONSTANT)
    const qreal statusCardsSpacing = 12;
    Q_PROPERTY(qreal gearSize MEMBER gearSize CONSTANT)
    const qreal gearSize = 18;
    Q_PROPERTY(qreal childDeviceCardShadowRadius MEMBER childDeviceCardShadowRadius CONSTANT)
    const qreal childDeviceCardShadowRadius = 8;
    Q_PROPERTY(qreal statusCardIconBox MEMBER statusCardIconBox CONSTANT)
    const qreal statusCardIconBox = 40;

    // Settings and instructions.
    Q_PROPERTY(qreal rowIconWidth MEMBER rowIconWidth CONSTANT)
    const qreal rowIconWidth = 30;
    Q_PROPERTY(qreal monospaceSmall MEMBER monospaceSmall CONSTANT)
    const qreal monospaceSmall = 11;
    Q_PROPERTY(qreal monospaceEndpoint MEMBER monospaceEndpoint CONSTANT)
    const qreal monospaceEndpoint = 12;
    Q_PROPERTY(qreal childDeviceStepBadgeSize MEMBER childDeviceStepBadgeSize CONSTANT)
    const qreal childDeviceStepBadgeSize = 32;
    Q_PROPERTY(qreal childDeviceStepNumberSize MEMBER childDeviceStepNumberSize CONSTANT)
    const qreal childDeviceStepNumberSize = 14;
    Q_PROPERTY(qreal stepLineWidth MEMBER stepLineWidth CONSTANT)
    const qreal stepLineWidth = 2;
    Q_PROPERTY(qreal stepLineHeight MEMBER stepLineHeight CONSTANT)
    const qreal stepLineHeight = 40;
    Q_PROPERTY(qreal childDeviceHeaderSymbolSize MEMBER childDeviceHeaderSymbolSize CONSTANT)
    const qreal childDeviceHeaderSymbolSize = 32;
    Q_PROPERTY(qreal lineOpacity MEMBER lineOpacity CONSTANT)
    const qreal lineOpacity = 0.3;

    // ==== The join-family, family members and home network screens ====
    // Content widths on wide windows.
    // The join header's badge.
    Q_PROPERTY(qreal headerCircleSize MEMBER headerCircleSize CONSTANT)
    const qreal headerCircleSize = 80;
    Q_PROPERTY(qreal familyHeaderSymbolSize MEMBER familyHeaderSymbolSize CONSTANT)
    const qreal familyHeaderSymbolSize = 36;
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight CONSTANT)
    const qreal lineHeight = 1;
    // The scanner sheet's viewfinder.
    Q_PROPERTY(qreal familyViewfinderRadius MEMBER familyViewfinderRadius CONSTANT)
    const qreal familyViewfinderRadius = 12;
    Q_PROPERTY(qreal familyViewfinderLine MEMBER familyViewfinderLine CONSTANT)
    const qreal familyViewfinderLine = 2;
    Q_PROPERTY(qreal viewfinderSymbolSize MEMBER viewfinderSymbolSize CONSTANT)
    const qreal viewfinderSymbolSize = 60;
    // The family members screen.
    Q_PROPERTY(qreal errorSymbolSize MEMBER errorSymbolSize CONSTANT)
    const qreal errorSymbolSize = 60;
    Q_PROPERTY(qreal errorSymbolOpacity MEMBER errorSymbolOpacity CONSTANT)
    const qreal errorSymbolOpacity = 0.5;
    Q_PROPERTY(qreal houseCircleSize MEMBER houseCircleSize CONSTANT)
    const qreal houseCircleSize = 50;
    Q_PROPERTY(qreal memberAvatarSize MEMBER memberAvatarSize CONSTANT)
    const qreal memberAvatarSize = 44;
    Q_PROPERTY(qreal invitationCircleSize MEMBER invitationCircleSize CONSTANT)
    const qreal invitationCircleSize = 40;
    Q_PROPERTY(qreal stateDotSize MEMBER stateDotSize CONSTANT)
    const qreal stateDotSize = 6;
    Q_PROPERTY(qreal familyBadgeHorizontalPadding MEMBER familyBadgeHorizontalPadding CONSTANT)
    const qreal familyBadgeHorizontalPadding = 6;
    Q_PROPERTY(qreal familyBadgeVerticalPadding MEMBER familyBadgeVerticalPadding CONSTANT)
    const qreal familyBadgeVerticalPadding = 2;
    Q_PROPERTY(qreal badgeRadius MEMBER badgeRadius CONSTANT)
    const qreal badgeRadius = 4;
    Q_PROPERTY(qreal lineSpacing MEMBER lineSpacing CONSTANT)
    const qreal lineSpacing = 2;
    Q_PROPERTY(qreal headerLineSpacing MEMBER headerLineSpacing CONSTANT)
    const qreal headerLineSpacing = 4;
    Q_PROPERTY(qreal headingInset MEMBER headingInset CONSTANT)
    const qreal headingInset = 4;
    Q_PROPERTY(qreal familyRowRadius MEMBER familyRowRadius CONSTANT)
    const qreal familyRowRadius = 12;
    Q_PROPERTY(qreal cancelOpacity MEMBER cancelOpacity CONSTANT)
    const qreal cancelOpacity = 0.7;
    Q_PROPERTY(qreal headerShadowRadius MEMBER headerShadowRadius CONSTANT)
    const qreal headerShadowRadius = 12;
    Q_PROPERTY(qreal headerShadowY MEMBER headerShadowY CONSTANT)
    const qreal headerShadowY = 4;
    // The invitation sheet.
    Q_PROPERTY(qreal inviteQRSize MEMBER inviteQRSize CONSTANT)
    const qreal inviteQRSize = 200;
    Q_PROPERTY(qreal inviteCodeSize MEMBER inviteCodeSize CONSTANT)
    const qreal inviteCodeSize = 32;
    // The home network screen.
    Q_PROPERTY(qreal wifiCircleSize MEMBER wifiCircleSize CONSTANT)
    const qreal wifiCircleSize = 100;
    Q_PROPERTY(qreal wifiSymbolSize MEMBER wifiSymbolSize CONSTANT)
    const qreal wifiSymbolSize = 50;
    Q_PROPERTY(qreal stepCircleSize MEMBER stepCircleSize CONSTANT)
    const qreal stepCircleSize = 24;
    Q_PROPERTY(qreal familyStepNumberSize MEMBER familyStepNumberSize CONSTANT)
    const qreal familyStepNumberSize = 12;
    Q_PROPERTY(qreal insetRadius MEMBER insetRadius CONSTANT)
    const qreal insetRadius = 12;
    Q_PROPERTY(QString monospacedFamily MEMBER monospacedFamily CONSTANT)
    const QString monospacedFamily = QStringLiteral("monospace");

signals:
    void darkChanged();

private:
    bool dark_ = false;
};

}  // namespace norvanta::app
