import QtQuick
import QtQuick.Layouts
import Norvanta

// Who will use this device: the parent card leads to the region choice, the child card makes the
// device a child device. Shown while the device's role is unset.
FocusScope {
    id: root
    objectName: "roleSelectionView"
    focus: true
    property RoleManager roleManager
    // Entrance and press motion; off for still previews and for tests.
    property bool animated: true
    readonly property bool showsRegion: view.showsRegionSelection

    RoleSelectionViewModel {
        id: view
        roleManager: root.roleManager
    }

    GradientBox {
        anchors.fill: parent
        colors: Theme.onboardingGradient
    }

    Flickable {
        id: scroller
        objectName: "roleScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.DragOverBounds
        opacity: root.showsRegion ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation { duration: Theme.snappySpringDuration; easing: Theme.snappySpring }
        }

        AdaptiveContent {
            id: content
            width: scroller.width
            implicitHeight: column.implicitHeight

            ColumnLayout {
                id: column
                width: content.contentWidth
                spacing: Theme.onboardingSectionSpacing

                Item { Layout.preferredHeight: Theme.onboardingEndSpace }

                ColumnLayout {
                    objectName: "roleHeader"
                    Layout.alignment: Qt.AlignHCenter
                    spacing: Theme.headerSpacing
                    scale: view.logoScale
                    opacity: view.logoOpacity
                    Behavior on scale {
                        enabled: root.animated
                        NumberAnimation { duration: Theme.gentleSpringDuration; easing: Theme.gentleSpring }
                    }
                    Behavior on opacity {
                        enabled: root.animated
                        NumberAnimation { duration: Theme.gentleSpringDuration; easing: Theme.gentleSpring }
                    }

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Theme.logoSize
                        Layout.preferredHeight: Theme.logoSize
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
                            anchors.fill: parent
                            source: "NorvantaLogo.svg"
                            crop: true
                        }
                    }

                    ColumnLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Theme.titleSpacing
                        Text {
                            objectName: "welcomeTitle"
                            Layout.alignment: Qt.AlignHCenter
                            // A line too long for a narrow window wraps instead of running off it.
                            Layout.maximumWidth: column.width
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            text: "Welcome to Norvanta"
                            font.family: Theme.roundedFontFamily
                            font.pixelSize: Theme.welcomeTitleSize
                            font.weight: Font.Bold
                            color: Theme.primaryText
                        }
                        Text {
                            objectName: "welcomeSubtitle"
                            Layout.alignment: Qt.AlignHCenter
                            // A line too long for a narrow window wraps instead of running off it.
                            Layout.maximumWidth: column.width
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            text: "Family internet protection made simple"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.secondaryText
                        }
                    }
                }

                ColumnLayout {
                    objectName: "roleChoice"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.screenMargin
                    Layout.rightMargin: Theme.screenMargin
                    spacing: Theme.roleChoiceSpacing
                    opacity: view.cardsOpacity
                    transform: Translate {
                        y: view.cardsOffset
                        Behavior on y {
                            enabled: root.animated
                            SequentialAnimation {
                                PauseAnimation { duration: Theme.roleCardsRevealDelay }
                                NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
                            }
                        }
                    }
                    Behavior on opacity {
                        enabled: root.animated
                        SequentialAnimation {
                            PauseAnimation { duration: Theme.roleCardsRevealDelay }
                            NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
                        }
                    }

                    Text {
                        objectName: "rolePrompt"
                        Layout.alignment: Qt.AlignHCenter
                        // A line too long for a narrow window wraps instead of running off it.
                        Layout.maximumWidth: parent.width
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        text: "Who will use this device?"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.title3Size
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                    }

                    RoleCard {
                        objectName: "parentRoleCard"
                        Layout.fillWidth: true
                        role: RoleManager.Parent
                        icon: "person.2.fill"
                        title: "I'm a Parent"
                        subtitle: "Manage and monitor your children's devices"
                        gradientColors: [Colors.brandBlue, Colors.brandBlueDeep]
                        animated: root.animated
                        onAction: view.chooseParent()
                    }

                    RoleCard {
                        objectName: "childRoleCard"
                        Layout.fillWidth: true
                        role: RoleManager.Child
                        icon: "person.fill"
                        title: "I'm a Child"
                        subtitle: "This device will be monitored by a parent"
                        gradientColors: [Colors.brandTeal, Theme.childCardDeep]
                        animated: root.animated
                        onAction: view.chooseChild()
                    }
                }

                Item {
                    objectName: "permanenceNote"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.screenMargin
                    Layout.rightMargin: Theme.screenMargin
                    implicitHeight: note.implicitHeight
                    opacity: view.cardsOpacity
                    Behavior on opacity {
                        enabled: root.animated
                        SequentialAnimation {
                            PauseAnimation { duration: Theme.roleCardsRevealDelay }
                            NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
                        }
                    }

                    Card {
                        id: note
                        anchors.fill: parent
                        radius: Theme.noticeRadius
                        color: Colors.opacity(Colors.brandOrange, Theme.noticeFillOpacity)
                        shadowColor: "transparent"
                        RowLayout {
                            width: parent.width
                            spacing: Theme.noteSpacing
                            SymbolIcon {
                                name: "info.circle.fill"
                                size: Theme.title3Size
                                color: Colors.brandOrange
                            }
                            Text {
                                objectName: "permanenceText"
                                Layout.fillWidth: true
                                text: "This choice is permanent. To change it, you'll need to reinstall the app."
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.captionSize
                                color: Theme.secondaryText
                                wrapMode: Text.WordWrap
                            }
                        }
                    }
                }

                Item { Layout.preferredHeight: Theme.onboardingEndSpace }
            }
        }
    }

    Loader {
        id: regionLoader
        objectName: "regionLoader"
        anchors.fill: parent
        focus: true
        active: root.showsRegion
        // By file: the region screen's types load when a parent first chooses, not with the role
        // choice.
        Component.onCompleted: setSource("CountrySelectionView.qml", {
            roleManager: Qt.binding(() => root.roleManager),
            animated: Qt.binding(() => root.animated)
        })
    }

    Component.onCompleted: root.animated ? Qt.callLater(view.appear) : view.appear()
}
