import QtQuick
import Norvanta

// The dashboard's sheets: settings, a new device, a new child, a child's detail, the home network
// and the family members, each presented while its flag on the dashboard's model is up. Each one's
// types load when it is first opened.
Item {
    id: root
    property Item dashboard
    property DeviceListViewModel view
    property AuthState authState
    property AppearanceManager appearanceManager
    property bool animated: true
    // False while the dashboard reloads: a closing sheet's focus returns once it has settled.
    property bool settled: true
    // Where the focus returns when the settings close.
    property Item accountButton
    // The control that opened the new child's sheet, where the focus returns when it closes.
    property Item addChildOpener

    SheetPresenter {
        presented: root.view.showSettings
        animated: root.animated
        returnFocusTo: root.accountButton
        settled: root.settled
        screen: root.dashboard
        onDismissRequested: root.view.showSettings = false
        sheetFile: "SettingsView.qml"
        sheetProperties: ({
            authState: Qt.binding(() => root.authState),
            appearanceManager: Qt.binding(() => root.appearanceManager),
            animated: Qt.binding(() => root.animated)
        })
    }
    SheetPresenter {
        id: addDeviceSheet
        presented: root.view.showAddDevice
        animated: root.animated
        settled: root.settled
        screen: root.dashboard
        onDismissRequested: root.view.showAddDevice = false
        sheetFile: "AddDeviceSheet.qml"
        sheetProperties: ({
            childId: Qt.binding(() => root.view.childForNewDevice.id || ""),
            childName: Qt.binding(() => root.view.childForNewDevice.name || ""),
            authState: Qt.binding(() => root.authState),
            animated: Qt.binding(() => root.animated)
        })
    }
    Connections {
        target: addDeviceSheet.sheetItem
        function onCompleted() { root.view.addDeviceFinished() }
    }
    SheetPresenter {
        presented: root.view.showAddChild
        animated: root.animated
        returnFocusTo: root.addChildOpener
        settled: root.settled
        screen: root.dashboard
        onDismissRequested: root.view.addChildClosed()
        sheetFile: "AddChildView.qml"
        sheetProperties: ({ animated: Qt.binding(() => root.animated) })
    }
    SheetPresenter {
        presented: Object.keys(root.view.selectedChild).length > 0
        animated: root.animated
        settled: root.settled
        screen: root.dashboard
        onDismissRequested: root.view.clearSelectedChild()
        sheetFile: "ChildDetailView.qml"
        sheetProperties: ({ dashboard: root.view, animated: Qt.binding(() => root.animated) })
    }
    SheetPresenter {
        presented: root.view.showHomeNetwork
        animated: root.animated
        settled: root.settled
        screen: root.dashboard
        onDismissRequested: root.view.showHomeNetwork = false
        sheetFile: "HomeNetworkView.qml"
        sheetProperties: ({ animated: Qt.binding(() => root.animated) })
    }
    SheetPresenter {
        presented: root.view.showFamilyMembers
        animated: root.animated
        settled: root.settled
        screen: root.dashboard
        onDismissRequested: root.view.showFamilyMembers = false
        sheetFile: "FamilyMembersView.qml"
        sheetProperties: ({
            authState: Qt.binding(() => root.authState),
            animated: Qt.binding(() => root.animated)
        })
    }
}
