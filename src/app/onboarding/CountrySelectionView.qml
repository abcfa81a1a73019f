import QtQuick
import QtQuick.Layouts
import Norvanta

// The parent's region: one card per region, Continue to store it and become a parent device,
// Back to return to the role choice. Drawn over the role screen's backdrop.
FocusScope {
    id: root
    objectName: "countrySelectionView"
    focus: true
    property RoleManager roleManager
    property bool animated: true
    // The screen's model, for tests and for the screen that shows it.
    readonly property alias model: view
    readonly property int regionRevealDelay: 100
    readonly property real continueSpacing: 12

    CountrySelectionViewModel {
        id: view
        roleManager: root.roleManager
    }

    Flickable {
        id: scroller
        objectName: "regionScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.DragOverBounds

        AdaptiveContent {
            id: content
            width: scroller.width
            implicitHeight: column.implicitHeight

            ColumnLayout {
                id: column
                width: content.contentWidth
                spacing: Theme.onboardingSectionSpacing

                Item { Layout.preferredHeight: OnboardingTheme.onboardingEndSpace }

                ColumnLayout {
                    objectName: "regionHeader"
                    Layout.fillWidth: true
                    spacing: Theme.headerSpacing
                    opacity: view.contentOpacity
                    transform: Translate {
                        y: view.contentOffset
                        Behavior on y { enabled: root.animated; RevealAnimation {} }
                    }
                    Behavior on opacity { enabled: root.animated; RevealAnimation {} }

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Theme.badgeSize
                        Layout.preferredHeight: Theme.badgeSize
                        Shadow {
                            source: globeCircle
                            color: Colors.opacity(Colors.brandBlue, Theme.accentShadowOpacity)
                            radius: Theme.badgeShadowRadius
                            offsetY: Theme.badgeShadowY
                            cornerRadius: Theme.badgeSize / 2
                        }
                        GradientBox {
                            id: globeCircle
                            anchors.fill: parent
                            cornerRadius: Theme.badgeSize / 2
                            colors: [Colors.brandBlue, Colors.brandBlueDeep]
                        }
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "globe"
                            size: Theme.badgeSymbolSize
                            color: Theme.labelOnAccent
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.titleSpacing
                        PlainText {
                            objectName: "regionTitle"
                            Layout.alignment: Qt.AlignHCenter
                            // A line too long for a narrow window wraps instead of running off it.
                            Layout.maximumWidth: column.width
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            text: "Select Your Region"
                            font.family: Theme.roundedFontFamily
                            font.pixelSize: Theme.titleSize
                            font.weight: Font.Bold
                            color: Theme.primaryText
                        }
                        PlainText {
                            objectName: "regionSubtitle"
                            Layout.fillWidth: true
                            Layout.leftMargin: Theme.standardPadding
                            Layout.rightMargin: Theme.standardPadding
                            text: "Choose the region closest to you for the best performance"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.secondaryText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                        }
                    }
                }

                ColumnLayout {
                    objectName: "regionList"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.screenMargin
                    Layout.rightMargin: Theme.screenMargin
                    spacing: Theme.fieldSpacing
                    opacity: view.contentOpacity
                    transform: Translate {
                        y: view.contentOffset
                        Behavior on y { enabled: root.animated; RevealAnimation {} }
                    }
                    Behavior on opacity { enabled: root.animated; RevealAnimation {} }

                    Repeater {
                        id: regionCards
                        model: view.regions
                        RegionCard {
                            required property string modelData
                            objectName: "regionCard_" + modelData
                            Layout.fillWidth: true
                            region: modelData
                            isSelected: view.selectedRegion === modelData
                            animated: root.animated
                            onAction: view.selectRegion(modelData)
                        }
                    }
                    ListKeys { view: regionCards }
                }

                ColumnLayout {
                    objectName: "regionButtons"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.screenMargin
                    Layout.rightMargin: Theme.screenMargin
                    spacing: Theme.fieldSpacing
                    opacity: view.contentOpacity
                    Behavior on opacity { enabled: root.animated; RevealAnimation {} }

                    GradientButton {
                        objectName: "continueButton"
                        Layout.fillWidth: true
                        text: "Continue"
                        symbol: "arrow.right"
                        symbolTrailing: true
                        spacing: root.continueSpacing
                        radius: Theme.cardRadius
                        padding: Theme.standardPadding
                        onClicked: view.confirm()
                    }

                    LinkButton {
                        objectName: "backButton"
                        Layout.alignment: Qt.AlignHCenter
                        symbol: "chevron.left"
                        text: "Back"
                        tint: Theme.secondaryText
                        fontSize: Theme.subheadlineSize
                        fontWeight: Font.Normal
                        spacing: Theme.labelSpacing
                        onClicked: view.back()
                    }
                }

                Item { Layout.preferredHeight: OnboardingTheme.onboardingEndSpace }
            }
        }
    }

    component RevealAnimation: SequentialAnimation {
        PauseAnimation { duration: root.regionRevealDelay }
        NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
    }

    Component.onCompleted: root.animated ? Qt.callLater(view.appear) : view.appear()
}
