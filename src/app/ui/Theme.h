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

// Colours, fonts, sizes, radii, shadows and motion that the screens share. Screens name them, never
// repeat a value. `dark` selects the dark appearance (the entry binds it to the appearance
// manager; the preview tool sets it directly).
//
// A measure or colour of one screen lives in that screen (a readonly property of its root item);
// one that several files of a folder share lives in that folder's own singleton (ChildrenTheme,
// DashboardTheme, …). What stays here is what screens of several folders, or the shared controls
// of this folder, read.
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
    // The toolkit's orange (as against the palette's).
    Q_PROPERTY(QColor systemOrange READ systemOrange NOTIFY darkChanged)
    QColor systemOrange() const { return dark_ ? QColor::fromString(u"#FF9F0A") : QColor::fromString(u"#FF9500"); }
    // The onboarding screens' backdrop: top-leading to bottom-trailing.
    Q_PROPERTY(QList<QColor> onboardingGradient READ onboardingGradient NOTIFY darkChanged)
    QList<QColor> onboardingGradient() const {
        return dark_ ? QList<QColor>{QColor::fromString(u"#1a1a2e"), QColor::fromString(u"#16213e"),
                                     QColor::fromString(u"#0f3460")}
                     : QList<QColor>{QColor::fromString(u"#f8f9fa"), QColor::fromString(u"#e9ecef"),
                                     QColor::fromString(u"#dee2e6")};
    }

    // ---- Colours in light and dark pairs; screens pick one with Theme.dark ----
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
    // Alerts and the menus drawn like them.
    Q_PROPERTY(QColor alertSurfaceLight MEMBER alertSurfaceLight CONSTANT)
    const QColor alertSurfaceLight = QColor::fromString(u"#F2F2F2");
    Q_PROPERTY(QColor alertSurfaceDark MEMBER alertSurfaceDark CONSTANT)
    const QColor alertSurfaceDark = QColor::fromString(u"#2C2C2E");
    Q_PROPERTY(QColor alertSeparatorLight MEMBER alertSeparatorLight CONSTANT)
    const QColor alertSeparatorLight = QColor::fromString(u"#C6C6C8");
    Q_PROPERTY(QColor alertSeparatorDark MEMBER alertSeparatorDark CONSTANT)
    const QColor alertSeparatorDark = QColor::fromString(u"#545458");
    // Navigation bars and their hairline.
    Q_PROPERTY(QColor navigationBarLight MEMBER navigationBarLight CONSTANT)
    const QColor navigationBarLight = QColor::fromString(u"#FFFFFF");
    Q_PROPERTY(QColor navigationBarDark MEMBER navigationBarDark CONSTANT)
    const QColor navigationBarDark = QColor::fromString(u"#000000");
    Q_PROPERTY(QColor navigationBarShadowLight MEMBER navigationBarShadowLight CONSTANT)
    const QColor navigationBarShadowLight = QColor::fromString(u"#C6C6C8");
    Q_PROPERTY(QColor navigationBarShadowDark MEMBER navigationBarShadowDark CONSTANT)
    const QColor navigationBarShadowDark = QColor::fromString(u"#38383A");

    // ---- Colours in either appearance ----
    // Labels and symbols on accent fills (gradient buttons, badges).
    Q_PROPERTY(QColor labelOnAccent MEMBER labelOnAccent CONSTANT)
    const QColor labelOnAccent = QColor::fromString(u"#FFFFFF");
    // The toolkit's own grey (as against the palette's).
    Q_PROPERTY(QColor systemGray MEMBER systemGray CONSTANT)
    const QColor systemGray = QColor::fromString(u"#8E8E93");
    Q_PROPERTY(QColor sheetScrim MEMBER sheetScrim CONSTANT)
    const QColor sheetScrim = QColor::fromRgbF(0, 0, 0, 0.4);
    // Tints, as a fraction of their colour: a tinted button's fill, a notice's fill, an avatar's
    // circle, a divider, the shadow under an accent fill.
    Q_PROPERTY(qreal tintFillOpacity MEMBER tintFillOpacity CONSTANT)
    const qreal tintFillOpacity = 0.1;
    Q_PROPERTY(qreal noticeFillOpacity MEMBER noticeFillOpacity CONSTANT)
    const qreal noticeFillOpacity = 0.1;
    Q_PROPERTY(qreal avatarFillOpacity MEMBER avatarFillOpacity CONSTANT)
    const qreal avatarFillOpacity = 0.2;
    Q_PROPERTY(qreal dividerOpacity MEMBER dividerOpacity CONSTANT)
    const qreal dividerOpacity = 0.3;
    Q_PROPERTY(qreal accentShadowOpacity MEMBER accentShadowOpacity CONSTANT)
    const qreal accentShadowOpacity = 0.3;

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
    // Navigation bar titles, settings section headers, link buttons, the account's initials.
    Q_PROPERTY(qreal navigationTitleSize MEMBER navigationTitleSize CONSTANT)
    const qreal navigationTitleSize = 17;
    Q_PROPERTY(qreal sectionHeaderSize MEMBER sectionHeaderSize CONSTANT)
    const qreal sectionHeaderSize = 13;
    Q_PROPERTY(qreal linkSize MEMBER linkSize CONSTANT)
    const qreal linkSize = 15;
    Q_PROPERTY(qreal accountInitialsSize MEMBER accountInitialsSize CONSTANT)
    const qreal accountInitialsSize = 12;
    // Icon-font glyphs carry a margin inside their em box; this scale makes the drawn glyph fill
    // the size asked for.
    Q_PROPERTY(qreal symbolInkScale MEMBER symbolInkScale CONSTANT)
    const qreal symbolInkScale = 1.2;

    // ---- Layout ----
    Q_PROPERTY(qreal standardPadding MEMBER standardPadding CONSTANT)
    const qreal standardPadding = 16;
    Q_PROPERTY(qreal screenMargin MEMBER screenMargin CONSTANT)
    const qreal screenMargin = 24;
    Q_PROPERTY(qreal sectionSpacing MEMBER sectionSpacing CONSTANT)
    const qreal sectionSpacing = 24;
    Q_PROPERTY(qreal onboardingSectionSpacing MEMBER onboardingSectionSpacing CONSTANT)
    const qreal onboardingSectionSpacing = 32;
    Q_PROPERTY(qreal fieldSpacing MEMBER fieldSpacing CONSTANT)
    const qreal fieldSpacing = 16;
    Q_PROPERTY(qreal headerSpacing MEMBER headerSpacing CONSTANT)
    const qreal headerSpacing = 16;
    Q_PROPERTY(qreal labelSpacing MEMBER labelSpacing CONSTANT)
    const qreal labelSpacing = 8;
    Q_PROPERTY(qreal titleSpacing MEMBER titleSpacing CONSTANT)
    const qreal titleSpacing = 8;
    Q_PROPERTY(qreal chipSpacing MEMBER chipSpacing CONSTANT)
    const qreal chipSpacing = 8;
    Q_PROPERTY(qreal cardLineSpacing MEMBER cardLineSpacing CONSTANT)
    const qreal cardLineSpacing = 4;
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
    // The toolkit's default inset around a field's text and a button's label.
    Q_PROPERTY(qreal controlInset MEMBER controlInset CONSTANT)
    const qreal controlInset = 16;
    Q_PROPERTY(qreal navigationBarHeight MEMBER navigationBarHeight CONSTANT)
    const qreal navigationBarHeight = 44;
    Q_PROPERTY(qreal settingsRowHeight MEMBER settingsRowHeight CONSTANT)
    const qreal settingsRowHeight = 44;
    Q_PROPERTY(qreal hairline MEMBER hairline CONSTANT)
    const qreal hairline = 1;
    Q_PROPERTY(qreal alertSeparatorHeight MEMBER alertSeparatorHeight CONSTANT)
    const qreal alertSeparatorHeight = 0.5;  // also the navigation bar's hairline
    Q_PROPERTY(qreal outlineWidth MEMBER outlineWidth CONSTANT)
    const qreal outlineWidth = 2;
    // The medium spinner's diameter.
    Q_PROPERTY(qreal spinnerSize MEMBER spinnerSize CONSTANT)
    const qreal spinnerSize = 20;
    // The logo of the role choice and the sign-in, and the badge of the region choice and the
    // account creation.
    Q_PROPERTY(qreal logoSize MEMBER logoSize CONSTANT)
    const qreal logoSize = 100;
    Q_PROPERTY(qreal badgeSize MEMBER badgeSize CONSTANT)
    const qreal badgeSize = 80;
    Q_PROPERTY(qreal badgeSymbolSize MEMBER badgeSymbolSize CONSTANT)
    const qreal badgeSymbolSize = 40;
    // The QR scanners' viewfinder.
    Q_PROPERTY(qreal viewfinderSize MEMBER viewfinderSize CONSTANT)
    const qreal viewfinderSize = 250;

    // ---- Radii ----
    Q_PROPERTY(qreal cardRadius MEMBER cardRadius CONSTANT)
    const qreal cardRadius = 16;
    Q_PROPERTY(qreal noticeRadius MEMBER noticeRadius CONSTANT)
    const qreal noticeRadius = 12;
    Q_PROPERTY(qreal fieldRadius MEMBER fieldRadius CONSTANT)
    const qreal fieldRadius = 12;
    Q_PROPERTY(qreal buttonRadius MEMBER buttonRadius CONSTANT)
    const qreal buttonRadius = 12;

    // ---- Shadows: blur radius, offset down ----
    Q_PROPERTY(qreal cardShadowRadius MEMBER cardShadowRadius CONSTANT)
    const qreal cardShadowRadius = 12;
    Q_PROPERTY(qreal cardShadowY MEMBER cardShadowY CONSTANT)
    const qreal cardShadowY = 4;
    // Buttons' accent shadow.
    Q_PROPERTY(qreal buttonShadowRadius MEMBER buttonShadowRadius CONSTANT)
    const qreal buttonShadowRadius = 10;
    Q_PROPERTY(qreal buttonShadowY MEMBER buttonShadowY CONSTANT)
    const qreal buttonShadowY = 5;
    Q_PROPERTY(qreal logoShadowRadius MEMBER logoShadowRadius CONSTANT)
    const qreal logoShadowRadius = 20;
    Q_PROPERTY(qreal logoShadowY MEMBER logoShadowY CONSTANT)
    const qreal logoShadowY = 10;
    Q_PROPERTY(qreal badgeShadowRadius MEMBER badgeShadowRadius CONSTANT)
    const qreal badgeShadowRadius = 15;
    Q_PROPERTY(qreal badgeShadowY MEMBER badgeShadowY CONSTANT)
    const qreal badgeShadowY = 8;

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
    // Link buttons: the gap between their parts and how far their touch area reaches beyond them.
    Q_PROPERTY(qreal linkSpacing MEMBER linkSpacing CONSTANT)
    const qreal linkSpacing = 4;
    Q_PROPERTY(qreal linkTouchMargin MEMBER linkTouchMargin CONSTANT)
    const qreal linkTouchMargin = 8;

    // ---- Motion ----
    // A card pressed as a whole shrinks to this scale while held.
    Q_PROPERTY(qreal pressedScale MEMBER pressedScale CONSTANT)
    const qreal pressedScale = 0.98;
    Q_PROPERTY(int pressDuration MEMBER pressDuration CONSTANT)
    const int pressDuration = 100;  // ease-in-out
    Q_PROPERTY(int revealDuration MEMBER revealDuration CONSTANT)
    const int revealDuration = 500;  // ease-out
    Q_PROPERTY(int alertDuration MEMBER alertDuration CONSTANT)
    const int alertDuration = 200;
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

signals:
    void darkChanged();

private:
    // Springs by response (seconds) and damping fraction.
    static constexpr qreal gentleSpringResponse = 0.6;
    static constexpr qreal gentleSpringDamping = 0.8;
    static constexpr qreal snappySpringResponse = 0.3;
    static constexpr qreal snappySpringDamping = 0.7;

    bool dark_ = false;
};

}  // namespace norvanta::app
