import QtQuick
import Norvanta

// The parent's dashboard, "My Family": the summary of children, devices and devices online, the
// home network card, one card per child and "Add Another Child"; the account menu (settings,
// family members, home network, theme, logout) and the ways to every other parent screen, all
// sheets. The list refreshes itself every 30 seconds while the dashboard is shown.
FocusScope {
    id: root
    objectName: "deviceListView"
    focus: true
    property AuthState authState
    property AppearanceManager appearanceManager
    property bool animated: true
    property bool menuOpen: false
    readonly property alias model: view
    readonly property bool sheetShown: view.showAddChild || Object.keys(view.selectedChild).length > 0
        || view.showSettings || view.showHomeNetwork || view.showFamilyMembers || view.showAddDevice
    readonly property real accountCircleSize: 32
    readonly property real accountSpacing: 6
    readonly property real barItemSpacing: 8
    readonly property bool covered: sheetShown || view.showLogoutConfirmation || view.showNotice || menuOpen
    // A sheet that closes into a reload of an empty family finds the loading view where the
    // control that opened it stood; its focus returns once the dashboard shows again.
    readonly property bool settled: view.content !== DeviceListViewModel.Loading
    // "Try Again" pressed from the keyboard: the loading view takes its place, and once the
    // answer has come the focus goes to what the dashboard shows then.
    property bool retryFocused: false
    onSettledChanged: if (settled && retryFocused) Qt.callLater(focusAfterRetry)
    function focusAfterRetry() {
        retryFocused = false
        FocusReturn.moveTo([loadFailed.item ? loadFailed.item.tryAgainButton : null,
                            list.item ? FocusReturn.firstControl(list.item) : null,
                            emptyFamily.item ? emptyFamily.item.addChildButton : null], root)
    }
    // The control that opened the new child's sheet, by a click as by a key: the focus returns
    // there when the sheet goes, not to whatever had it before the click.
    property Item addChildOpener: null
    function addChild(opener) {
        addChildOpener = opener
        view.showAddChild = true
    }

    DeviceListViewModel {
        id: view
        authState: root.authState
        appearanceManager: root.appearanceManager
    }

    Component.onCompleted: view.appear()
    Component.onDestruction: view.disappear()

    Rectangle { anchors.fill: parent; color: (Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight) }

    // What shows at the start is placed by anchors and positioners, so that the first frame needs
    // no layout engine.
    Item {
        anchors.fill: parent
        enabled: !root.covered

        // ---- Navigation bar ----
        Rectangle {
            id: bar
            objectName: "dashboardBar"
            anchors.left: parent.left
            anchors.right: parent.right
            height: Theme.navigationBarHeight
            color: Theme.dark ? Theme.navigationBarDark : Theme.navigationBarLight
            Pressable {
                id: accountButton
                objectName: "accountMenuButton"
                anchors.left: parent.left
                anchors.leftMargin: Theme.standardPadding
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: accountRow.implicitWidth
                implicitHeight: accountRow.implicitHeight
                accessibleName: "Account menu"
                focusRadius: root.accountCircleSize / 2
                onClicked: root.menuOpen = true
                Row {
                    id: accountRow
                    spacing: root.accountSpacing
                    GradientBox {
                        width: root.accountCircleSize
                        height: root.accountCircleSize
                        cornerRadius: root.accountCircleSize / 2
                        colors: [Colors.brandBlue, Colors.brandBlueDeep]
                        InitialText {
                            objectName: "accountInitials"
                            text: root.authState ? root.authState.initials : ""
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.accountInitialsSize
                            font.weight: Font.DemiBold
                            color: Theme.labelOnAccent
                        }
                    }
                    SymbolIcon {
                        // The glyph's own box, as a layout would size it.
                        width: Math.ceil(implicitWidth)
                        height: Math.ceil(implicitHeight)
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.down"
                        size: Theme.captionSize
                        color: Theme.secondaryText
                    }
                }
            }
            PlainText {
                anchors.centerIn: parent
                text: "My Family"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.navigationTitleSize
                font.weight: Font.DemiBold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: Theme.standardPadding
                anchors.verticalCenter: parent.verticalCenter
                spacing: root.barItemSpacing
                BarSymbolButton {
                    objectName: "barRefreshButton"
                    symbol: "arrow.clockwise"
                    accessibleName: "Refresh"
                    onClicked: view.loadChildren()
                }
                BarSymbolButton {
                    id: barAddChildButton
                    objectName: "barAddChildButton"
                    symbol: "plus"
                    bold: true
                    accessibleName: "Add Child"
                    onClicked: root.addChild(barAddChildButton)
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: Math.max(Theme.alertSeparatorHeight, 1 / Screen.devicePixelRatio)
                color: Theme.dark ? Theme.navigationBarShadowDark : Theme.navigationBarShadowLight
            }
        }

        // ---- Content ----
        Item {
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            LoadingNote {
                objectName: "loadingView"
                visible: view.content === DeviceListViewModel.Loading
                anchors.fill: parent
            }

            // The empty family and the list are made when they first show (named by file, so that
            // their types load then too) and kept from then on.
            Loader {
                id: emptyFamily
                anchors.fill: parent
                visible: view.content === DeviceListViewModel.EmptyFamily
                onVisibleChanged: if (visible && !item) setSource("DashboardEmptyFamily.qml", { objectName: "emptyFamilyView" })
            }
            Connections {
                target: emptyFamily.item
                function onAddChild() { root.addChild(emptyFamily.item.addChildButton) }
                function onHomeNetwork() { view.showHomeNetwork = true }
            }

            // A failed load with no child shown says so, with the way to try again.
            Loader {
                id: loadFailed
                anchors.fill: parent
                visible: view.content === DeviceListViewModel.LoadFailed
                onVisibleChanged: if (visible && !item) setSource("DashboardLoadFailed.qml", {
                    objectName: "loadFailedView",
                    failure: Qt.binding(() => view.loadFailure)
                })
            }
            Connections {
                target: loadFailed.item
                function onRetry() {
                    root.retryFocused = loadFailed.item.tryAgainButton.activeFocus
                    view.loadChildren()
                }
            }

            Loader {
                id: list
                anchors.fill: parent
                visible: view.content === DeviceListViewModel.List
                onVisibleChanged: {
                    if (!visible) return
                    if (!item) setSource("DashboardList.qml", {
                        model: view,
                        animated: Qt.binding(() => root.animated),
                        emptyFamilyControl: Qt.binding(() => emptyFamily.item ? emptyFamily.item.addChildButton : null)
                    })
                    view.listShown()
                }
            }
            Connections {
                target: list.item
                function onAddChild() { root.addChild(list.item.addAnotherChildButton) }
            }
        }
    }

    // ---- Account menu ----
    // Made when first opened and kept from then on. It is made closed and then bound to
    // `menuOpen`, so that its first opening fades in and takes the focus as every later one does.
    Loader {
        id: accountMenu
        anchors.fill: parent
        z: 400
        onLoaded: item.shown = Qt.binding(() => root.menuOpen)
    }
    onMenuOpenChanged: {
        if (menuOpen && !accountMenu.item) {
            accountMenu.setSource("DashboardAccountMenu.qml", {
                objectName: "accountMenu",
                shown: false,
                screen: root,
                animated: Qt.binding(() => root.animated),
                returnFocusTo: accountButton,
                themeTitle: Qt.binding(() => view.themeTitle),
                themeSymbol: Qt.binding(() => view.themeSymbol)
            })
        }
    }
    Connections {
        target: accountMenu.item
        function onCloseRequested() { root.menuOpen = false }
        function onSettings() { root.menuOpen = false; view.showSettings = true }
        function onFamilyMembers() { root.menuOpen = false; view.showFamilyMembers = true }
        function onHomeNetwork() { root.menuOpen = false; view.showHomeNetwork = true }
        function onTheme() { view.cycleTheme() }
        function onLogout() { root.menuOpen = false; view.showLogoutConfirmation = true }
    }

    // ---- Sheets ----
    // Made once the window has drawn the dashboard's first frame, which shows none of them (at
    // once where nothing animates). Named by file, so that their presenters' type loads with them.
    FrameLatch {
        id: frames
        window: root.Window.window
        waits: root.animated
    }
    Loader {
        id: sheets
        anchors.fill: parent
        z: 500
        active: frames.ready
        Component.onCompleted: setSource("DashboardSheets.qml", {
            dashboard: root,
            view: view,
            authState: Qt.binding(() => root.authState),
            appearanceManager: Qt.binding(() => root.appearanceManager),
            animated: Qt.binding(() => root.animated),
            settled: Qt.binding(() => root.settled),
            accountButton: accountButton,
            addChildOpener: Qt.binding(() => root.addChildOpener)
        })
    }

    // Made when first asked, like the menu.
    Loader {
        id: logoutConfirmation
        anchors.fill: parent
        z: 1000
        onLoaded: item.shown = Qt.binding(() => view.showLogoutConfirmation)
    }
    Connections {
        target: view
        function onShowLogoutConfirmationChanged() {
            if (!view.showLogoutConfirmation || logoutConfirmation.item) return
            logoutConfirmation.setSource("AlertBox.qml", {
                objectName: "logoutConfirmation",
                shown: false,
                screen: root,
                animated: Qt.binding(() => root.animated),
                actionSheet: true,
                title: "Logout?",
                message: "Are you sure you want to logout?",
                buttonText: "Logout",
                cancelText: "Cancel",
                destructive: true
            })
        }
    }
    Connections {
        target: logoutConfirmation.item
        function onAccepted() { view.logout() }
        function onCancelled() { view.showLogoutConfirmation = false }
    }

    // What became of a card's child that is gone; made when first needed, like the confirmation.
    Loader {
        id: notice
        anchors.fill: parent
        z: 1000
        onLoaded: item.shown = Qt.binding(() => view.showNotice)
    }
    Connections {
        target: view
        function onNoticeChanged() {
            if (!view.showNotice || notice.item) return
            notice.setSource("AlertBox.qml", {
                objectName: "dashboardNotice",
                shown: false,
                screen: root,
                animated: Qt.binding(() => root.animated),
                title: "Child Not Found",
                message: Qt.binding(() => view.noticeMessage)
            })
        }
    }
    Connections {
        target: notice.item
        function onAccepted() { view.showNotice = false }
    }
}
