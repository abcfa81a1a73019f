import QtQuick
import Norvanta

// In place of the child device's enrolment screen until it is built.
NotBuiltView {
    objectName: "childEnrollmentPlaceholder"
    property ChildAppState childAppState

    screenName: "ChildEnrollmentView"
    summary: "Enrolling this device with a QR code for a parent to scan comes later."
}
