import QtQuick
import QtQuick.Layouts
import Norvanta

// The parent's screen for one child, presented by the dashboard as a sheet: the header, the tab
// bar and the selected tab (Real-Time, Sites Blocked, Sites Allowed), with the link device and
// rename sheets, the delete and unlink confirmations and the error alert. Appearing loads the
// child and starts the refresh timers; going away stops them all.
FocusScope {
    id: root
    objectName: "childDetailView"
    focus: true
    // The dashboard whose selected child this screen shows; its reload runs after an unlink,
    // rename or delete.
    property DeviceListViewModel dashboard
    property bool animated: true
    readonly property alias model: view
    readonly property alias tabScroller: scroller
    readonly property bool covered: view.showLinkDevice || view.showEditName || view.showDeleteConfirmation
        || view.showUnlinkConfirmation || view.showError
    readonly property real headerTopSpace: 8
    readonly property real deleteRadius: 12
    readonly property real deletePadding: 12
    signal closeRequested()
    // "Try Again" pressed from the keyboard: the spinner takes its place, and once the answer has
    // come the focus goes to what the screen shows then.
    property bool retryFocused: false
    function focusAfterRetry() {
        retryFocused = false
        FocusReturn.moveTo([loadFailed.item ? loadFailed.item.tryAgainButton : null,
                            FocusReturn.firstControl(scroller)], root)
    }

    ChildDetailViewModel {
        id: view
        dashboard: root.dashboard
        heldLists: hold.held
        onDismissRequested: root.closeRequested()
        onLoadStateChanged: if (root.retryFocused && loadState !== ChildDetailViewModel.Loading) Qt.callLater(root.focusAfterRetry)
    }
    Component.onCompleted: if (view.childId !== "") view.loadChild()
    Component.onDestruction: view.stopAllTimers()
    // Escape closes the innermost open thing first: a field with typed text and the questions and
    // sheets over the screen take it where it arrives; a row's strip, however it opened and
    // wherever the focus is, closes here, before the key goes on to close the screen.
    Keys.onEscapePressed: (event) => event.accepted = OpenThing.closeInnermostInside()

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !root.covered

        SheetBar {
            id: bar
            Layout.fillWidth: true
            z: 2
            title: view.childName
            leadingText: "Done"
            onLeadingClicked: view.done()
            BarSymbolButton {
                objectName: "editNameButton"
                anchors.right: parent.right
                anchors.rightMargin: Theme.standardPadding / 2
                anchors.verticalCenter: parent.verticalCenter
                symbol: "pencil"
                accessibleName: "Edit Name"
                onClicked: view.showEditName = true
            }
        }

        // The header, the tab bar and the tab's content.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                AdaptiveContent {
                    Layout.fillWidth: true
                    implicitHeight: headerColumn.implicitHeight
                    ColumnLayout {
                        id: headerColumn
                        x: Theme.standardPadding
                        width: parent.width - 2 * Theme.standardPadding
                        spacing: 0
                        ChildHeaderCard {
                            Layout.fillWidth: true
                            Layout.topMargin: root.headerTopSpace
                            view: view
                        }
                        ChildChipStrip {
                            objectName: "tabSelector"
                            Layout.topMargin: ChildrenTheme.cardSpacing
                            Layout.bottomMargin: ChildrenTheme.cardSpacing
                            objectPrefix: "tab"
                            titles: view.tabTitles
                            selectedIndex: view.selectedTab
                            onChosen: (index) => view.selectedTab = index
                        }
                    }
                }

                // Until the child's first load has answered, nothing of its devices and sites is
                // known: the tabs wait, built once it has come, and the screen says so instead.
                LoadingNote {
                    objectName: "childLoading"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: view.loadState === ChildDetailViewModel.Loading
                }
                Loader {
                    id: loadFailed
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: view.loadState === ChildDetailViewModel.LoadFailed
                    active: visible || item !== null
                    sourceComponent: LoadFailed {
                        objectName: "childLoadFailed"
                        title: "This child could not be loaded"
                        failure: view.loadFailure
                        onRetry: {
                            root.retryFocused = tryAgainButton.activeFocus
                            view.retryLoad()
                        }
                    }
                }
                Flickable {
                    id: scroller
                    objectName: "tabScroller"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: view.loadState === ChildDetailViewModel.Loaded
                    clip: true
                    contentWidth: width
                    contentHeight: content.implicitHeight + ChildrenTheme.bottomSpace
                    boundsBehavior: Flickable.DragOverBounds
                    // A tab chosen shows from its top: the place read down to in another tab means
                    // nothing in it, and a tab shorter than that would open at its end.
                    Connections {
                        target: view
                        function onSelectedTabChanged() { scroller.contentY = scroller.originY }
                    }

                    AdaptiveContent {
                        width: scroller.width
                        implicitHeight: content.implicitHeight
                        // Each tab is built when it is first chosen, and kept while the screen stays.
                        ColumnLayout {
                            id: content
                            x: Theme.standardPadding
                            width: parent.width - 2 * Theme.standardPadding
                            spacing: 0

                            Loader {
                                id: realTimeTab
                                objectName: "realTimeTab"
                                Layout.fillWidth: true
                                visible: view.selectedTab === ChildDetailViewModel.RealTime
                                active: visible || item !== null
                                sourceComponent: ColumnLayout {
                                    readonly property alias devicesSection: devicesSection
                                    readonly property alias realTimeCard: realTimeCard
                                    spacing: ChildrenTheme.tabSpacingBetweenCards
                                    DevicesSection {
                                        id: devicesSection
                                        Layout.fillWidth: true
                                        view: root.model
                                        scroller: root.tabScroller
                                        animated: root.animated
                                    }
                                    RealTimeCard {
                                        id: realTimeCard
                                        Layout.fillWidth: true
                                        view: root.model
                                        scroller: root.tabScroller
                                        animated: root.animated
                                    }
                                    Pressable {
                                        objectName: "deleteChildButton"
                                        Layout.fillWidth: true
                                        implicitHeight: deleteLabel.implicitHeight + 2 * root.deletePadding
                                        accessibleName: "Delete Child Profile"
                                        focusRadius: root.deleteRadius
                                        onClicked: view.showDeleteConfirmation = true
                                        Rectangle {
                                            anchors.fill: parent
                                            radius: root.deleteRadius
                                            color: Colors.opacity(Colors.brandRed, ChildrenTheme.tintOpacity)
                                        }
                                        RowLayout {
                                            id: deleteLabel
                                            anchors.centerIn: parent
                                            SymbolIcon { name: "trash"; size: Theme.headlineSize; color: Colors.brandRed }
                                            PlainText {
                                                text: "Delete Child Profile"
                                                font.family: Theme.fontFamily
                                                font.pixelSize: Theme.headlineSize
                                                font.weight: Font.DemiBold
                                                color: Colors.brandRed
                                            }
                                        }
                                    }
                                }
                            }
                            Loader {
                                id: sitesBlockedTab
                                objectName: "sitesBlockedTab"
                                Layout.fillWidth: true
                                visible: view.selectedTab === ChildDetailViewModel.SitesBlocked
                                active: visible || item !== null
                                sourceComponent: SitesBlockedTab {
                                    view: root.model
                                    scroller: root.tabScroller
                                    animated: root.animated
                                }
                            }
                            Loader {
                                id: sitesAllowedTab
                                objectName: "sitesAllowedTab"
                                Layout.fillWidth: true
                                visible: view.selectedTab === ChildDetailViewModel.SitesAllowed
                                active: visible || item !== null
                                sourceComponent: SitesAllowedTab {
                                    view: root.model
                                    scroller: root.tabScroller
                                    animated: root.animated
                                }
                            }
                        }
                    }
                }
            }
        }

        // The cue of the selected tab's held lists, in a strip of its own below the tab's content:
        // its coming moves nothing and covers nothing, and Tab reaches it after the content.
        WaitingCue {
            id: cue
            objectName: "waitingCueStrip"
            Layout.fillWidth: true
            changes: view.waitingChanges
            where: view.waitingIn
            onClicked: {
                viewAnchor.keep(cue.focusReturnsTo)
                view.showWaitingChanges()
            }
        }
    }

    // Each list holds still while the person aims at it, or at what follows it in the tab (a list
    // that changes moves every row, field and button below it); the pointer or the focus on the
    // cue keeps what holds, and so does a question or sheet of the screen's own, so that the row a
    // question was asked about has not moved when it closes. In the order of the model's `heldLists`.
    ListHold {
        id: hold
        lists: [realTimeTab.item?.devicesSection ?? null, realTimeTab.item?.realTimeCard ?? null,
                sitesBlockedTab.item?.activityCard ?? null, sitesAllowedTab.item?.activityCard ?? null,
                view.selectedTab === ChildDetailViewModel.SitesAllowed ? sitesAllowedTab.item?.allowedDomainList ?? null
                                                                        : realTimeTab.item?.realTimeCard.allowedDomainList ?? null,
                realTimeTab.item?.realTimeCard.blockedDomainList ?? null]
        keepers: [cue.bar]
        paused: root.covered
    }
    // Changes brought in leave what is in view where it stands.
    ViewAnchor {
        id: viewAnchor
        view: scroller
    }

    SheetPresenter {
        presented: view.showLinkDevice
        animated: root.animated
        onDismissRequested: view.showLinkDevice = false
        sheet: Component {
            LinkDeviceView {
                childId: view.childId
                animated: root.animated
                Component.onCompleted: view.attachLinkSheet(model)
                onCloseRequested: view.showLinkDevice = false
            }
        }
    }
    SheetPresenter {
        presented: view.showEditName
        animated: root.animated
        onDismissRequested: view.showEditName = false
        sheet: Component {
            EditChildNameView {
                currentName: view.childName
                onSaved: (name) => view.saveName(name)
                onCloseRequested: view.showEditName = false
            }
        }
    }

    AlertBox {
        objectName: "deleteConfirmation"
        shown: view.showDeleteConfirmation
        animated: root.animated
        title: view.deleteTitle
        message: "This will remove the child profile and unlink all their devices. The devices will remain but won't be associated with this child."
        buttonText: "Delete"
        destructive: true
        cancelText: "Cancel"
        onAccepted: {
            view.showDeleteConfirmation = false
            view.deleteChild()
        }
        onCancelled: view.showDeleteConfirmation = false
    }
    AlertBox {
        objectName: "unlinkConfirmation"
        shown: view.showUnlinkConfirmation
        animated: root.animated
        title: "Unlink Device?"
        message: view.unlinkMessage
        buttonText: "Unlink"
        destructive: true
        cancelText: "Cancel"
        onAccepted: {
            view.showUnlinkConfirmation = false
            view.unlinkDevice()
        }
        onCancelled: view.showUnlinkConfirmation = false
    }
    AlertBox {
        objectName: "errorAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        onAccepted: view.showError = false
    }
}
