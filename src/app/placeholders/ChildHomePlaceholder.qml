import QtQuick
import Norvanta

// In place of the enrolled child device's home screen until it is built.
NotBuiltView {
    objectName: "childHomePlaceholder"
    property ChildAppState childAppState

    screenName: "ChildHomeView"
    summary: "The protected device's home screen (connection and DNS protection status) comes later."
}
