import QtQuick
import Norvanta

// The role choice's words: the logo and the welcome, the question and its two cards, and the note
// that the choice is permanent. The role choice makes it once its window has drawn a frame, and its
// entrance follows `view`. Every width below is a binding (no anchors, no layouts), so that each
// text has its final width (the loader's) before it is first laid out, and is laid out once.
Column {
    id: column
    required property RoleSelectionViewModel view
    // Entrance and press motion; off for still previews and for tests.
    property bool animated: true
    // The child card's second gradient stop.
    readonly property color childCardDeep: "#00A896"
    readonly property int roleCardsRevealDelay: 200
    readonly property real welcomeTitleSize: 32
    readonly property real roleChoiceSpacing: 20
    readonly property real noteSpacing: 12
    topPadding: OnboardingTheme.onboardingEndSpace + Theme.onboardingSectionSpacing
    bottomPadding: topPadding
    spacing: Theme.onboardingSectionSpacing

    Item {
        id: header
        objectName: "roleHeader"
        // As wide as its widest line, centred; each piece starts on a whole point.
        width: Math.max(Theme.logoSize, title.box, subtitle.box)
        height: subtitle.y + subtitle.height
        x: Math.ceil((column.width - width) / 2)
        scale: view.logoScale
        opacity: view.logoOpacity
        Behavior on scale {
            enabled: column.animated
            NumberAnimation { duration: Theme.gentleSpringDuration; easing: Theme.gentleSpring }
        }
        Behavior on opacity {
            enabled: column.animated
            NumberAnimation { duration: Theme.gentleSpringDuration; easing: Theme.gentleSpring }
        }

        Shadow {
            source: logo
            color: Colors.opacity(Colors.brandBlue, Theme.accentShadowOpacity)
            radius: Theme.logoShadowRadius
            offsetY: Theme.logoShadowY
            cornerRadius: Theme.logoSize / 2
        }
        // The logo's artwork is round, so it needs no clipping to its circle.
        VectorImage {
            id: logo
            objectName: "logo"
            x: Math.ceil((header.width - width) / 2)
            width: Theme.logoSize
            height: Theme.logoSize
            source: "NorvantaLogo.svg"
            crop: true
        }

        CentredLine {
            id: title
            objectName: "welcomeTitle"
            y: Theme.logoSize + Theme.headerSpacing
            width: column.width
            span: header.width
            text: "Welcome to Norvanta"
            font.family: Theme.roundedFontFamily
            font.pixelSize: column.welcomeTitleSize
            font.weight: Font.Bold
            color: Theme.primaryText
        }
        CentredLine {
            id: subtitle
            objectName: "welcomeSubtitle"
            y: title.y + title.height + Theme.titleSpacing
            width: column.width
            span: header.width
            text: "Family internet protection made simple"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondaryText
        }
    }

    Column {
        id: choice
        objectName: "roleChoice"
        x: Theme.screenMargin
        width: column.width - 2 * Theme.screenMargin
        spacing: column.roleChoiceSpacing
        opacity: view.cardsOpacity
        transform: Translate {
            y: view.cardsOffset
            Behavior on y {
                enabled: column.animated
                SequentialAnimation {
                    PauseAnimation { duration: column.roleCardsRevealDelay }
                    NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
                }
            }
        }
        Behavior on opacity {
            enabled: column.animated
            SequentialAnimation {
                PauseAnimation { duration: column.roleCardsRevealDelay }
                NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
            }
        }

        CentredLine {
            objectName: "rolePrompt"
            width: choice.width
            span: choice.width
            text: "Who will use this device?"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3Size
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }

        RoleCard {
            objectName: "parentRoleCard"
            width: choice.width
            role: RoleManager.Parent
            icon: "person.2.fill"
            title: "I'm a Parent"
            subtitle: "Manage and monitor your children's devices"
            gradientColors: [Colors.brandBlue, Colors.brandBlueDeep]
            animated: column.animated
            onAction: view.chooseParent()
        }

        RoleCard {
            objectName: "childRoleCard"
            width: choice.width
            role: RoleManager.Child
            icon: "person.fill"
            title: "I'm a Child"
            subtitle: "This device will be monitored by a parent"
            gradientColors: [Colors.brandTeal, column.childCardDeep]
            animated: column.animated
            onAction: view.chooseChild()
        }
    }

    Card {
        objectName: "permanenceNote"
        x: Theme.screenMargin
        width: column.width - 2 * Theme.screenMargin
        radius: Theme.noticeRadius
        color: Colors.opacity(Colors.brandOrange, Theme.noticeFillOpacity)
        shadowColor: "transparent"
        opacity: view.cardsOpacity
        Behavior on opacity {
            enabled: column.animated
            SequentialAnimation {
                PauseAnimation { duration: column.roleCardsRevealDelay }
                NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
            }
        }

        // The icon takes the room of its glyph's full line, as the text's line does,
        // while its own box keeps its size, so that neither is laid out twice.
        Item {
            width: parent.width
            height: Math.max(infoIcon.implicitHeight, permanenceText.height)
            SymbolIcon {
                id: infoIcon
                x: (implicitWidth - width) / 2
                y: Math.ceil((parent.height - implicitHeight) / 2) + (implicitHeight - height) / 2
                name: "info.circle.fill"
                size: Theme.title3Size
                color: Colors.brandOrange
            }
            // Declared after the icon, so that it is the screen's first text to be laid
            // out (the last made is completed first): Qt takes its bound on plausible font
            // bearings from the first font it breaks into lines, and from the symbols'
            // font that bound would make every size of the text font measure glyph
            // outlines instead. It starts one em (a symbol's width) after the icon, so it
            // need not wait for the icon to be measured.
            PlainText {
                id: permanenceText
                objectName: "permanenceText"
                x: Math.round(infoIcon.font.pixelSize) + column.noteSpacing
                y: Math.ceil((parent.height - height) / 2)
                width: parent.width - x
                text: "This choice is permanent. To change it, you'll need to reinstall the app."
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
    }

    // A centred line that wraps at its `width`, placed in a block `span` wide. The line takes a box
    // of its own width rounded up to whole points (all of `width` once it wraps), started on a whole
    // point: where a centred layout cell would put it. The item itself keeps the full width, so that
    // the text is laid out once, at the width it is shown at.
    component CentredLine: PlainText {
        property real span
        readonly property real box: lineCount > 1 ? width : Math.ceil(contentWidth)
        x: Math.ceil((span - box) / 2) - (width - box) / 2
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }
}
