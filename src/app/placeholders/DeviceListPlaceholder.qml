import QtQuick
import Norvanta

// In place of the parent's dashboard until it is built: says so, and offers the dashboard's
// sign-out so that the sign-in can be tried again.
NotBuiltView {
    id: root
    objectName: "deviceListPlaceholder"
    property AuthState authState
    property AppearanceManager appearanceManager

    screenName: "DeviceListView"
    summary: "The parent dashboard (children, devices and settings) comes later."
        + (authState && authState.isLoggedIn ? "\nSigned in as " + authState.displayName + "." : "")

    NotBuiltView.Action {
        objectName: "signOutButton"
        text: "Sign Out"
        onClicked: root.authState.logout()
    }
}
