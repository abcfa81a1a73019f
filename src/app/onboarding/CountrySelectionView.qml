import QtQuick
import QtQuick.Layouts
import Norvanta

// The parent's region: one card per region, Continue to store it and become a parent device,
// Back to return to the role choice. Drawn over the role screen's backdrop.
Item {
    id: root
    objectName: "countrySelectionView"
    property RoleManager roleManager
    // Any preview state shows the screen at rest, without its entrance motion.
    property string previewState: ""
    property bool animated: previewState === ""
    // The screen's model, for tests and for the screen that shows it.
    readonly property alias model: view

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
                spacing: 32

                Item { Layout.preferredHeight: 40 }

                ColumnLayout {
                    objectName: "regionHeader"
                    Layout.fillWidth: true
                    spacing: 16
                    opacity: view.contentOpacity
                    transform: Translate {
                        y: view.contentOffset
                        Behavior on y { enabled: root.animated; RevealAnimation {} }
                    }
                    Behavior on opacity { enabled: root.animated; RevealAnimation {} }

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 80
                        Layout.preferredHeight: 80
                        Shadow {
                            source: globeCircle
                            color: Colors.opacity(Colors.brandBlue, Theme.accentShadowOpacity)
                            radius: 15
                            offsetY: 8
                            cornerRadius: 40
                        }
                        GradientBox {
                            id: globeCircle
                            anchors.fill: parent
                            cornerRadius: 40
                            colors: [Colors.brandBlue, Colors.brandBlueDeep]
                        }
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "globe"
                            size: 40
                            color: "white"
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            objectName: "regionTitle"
                            Layout.alignment: Qt.AlignHCenter
                            // A line too long for a narrow window wraps instead of running off it.
                            Layout.maximumWidth: column.width
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                            text: "Select Your Region"
                            font.family: Theme.roundedFontFamily
                            font.pixelSize: 28
                            font.weight: Font.Bold
                            color: Theme.primaryText
                        }
                        Text {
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
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    spacing: 16
                    opacity: view.contentOpacity
                    transform: Translate {
                        y: view.contentOffset
                        Behavior on y { enabled: root.animated; RevealAnimation {} }
                    }
                    Behavior on opacity { enabled: root.animated; RevealAnimation {} }

                    Repeater {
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
                }

                ColumnLayout {
                    objectName: "regionButtons"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    spacing: 16
                    opacity: view.contentOpacity
                    Behavior on opacity { enabled: root.animated; RevealAnimation {} }

                    Item {
                        objectName: "continueButton"
                        Layout.fillWidth: true
                        implicitHeight: continueRow.implicitHeight + 2 * Theme.standardPadding
                        Shadow {
                            source: continueFill
                            color: Colors.opacity(Colors.brandBlue, Theme.accentShadowOpacity)
                            radius: 10
                            offsetY: 5
                            cornerRadius: Theme.cardRadius
                        }
                        GradientBox {
                            id: continueFill
                            anchors.fill: parent
                            cornerRadius: Theme.cardRadius
                            colors: [Colors.brandBlue, Colors.brandBlueDeep]
                        }
                        RowLayout {
                            id: continueRow
                            anchors.centerIn: parent
                            spacing: 12
                            Text {
                                text: "Continue"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.headlineSize
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                            SymbolIcon {
                                name: "arrow.right"
                                size: Theme.headlineSize
                                color: "white"
                            }
                        }
                        MouseArea {
                            objectName: "continueTouch"
                            anchors.fill: parent
                            onClicked: view.confirm()
                        }
                    }

                    Item {
                        objectName: "backButton"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: backRow.implicitWidth
                        implicitHeight: backRow.implicitHeight
                        RowLayout {
                            id: backRow
                            spacing: 8
                            SymbolIcon {
                                name: "chevron.left"
                                size: Theme.subheadlineSize
                                color: Theme.secondaryText
                            }
                            Text {
                                text: "Back"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                color: Theme.secondaryText
                            }
                        }
                        MouseArea {
                            objectName: "backTouch"
                            anchors.fill: parent
                            anchors.margins: -8
                            onClicked: view.back()
                        }
                    }
                }

                Item { Layout.preferredHeight: 40 }
            }
        }
    }

    component RevealAnimation: SequentialAnimation {
        PauseAnimation { duration: Theme.regionRevealDelay }
        NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
    }

    Component.onCompleted: root.animated ? Qt.callLater(view.appear) : view.appear()
}
