import QtQuick
import Norvanta

// A site of the Real-Time tab's recent activity: a right swipe (or Enter) allows it, unless it is
// already allowed (it then reads "Allowed").
ActivitySiteRow {
    signal allow()
    kind: SwipeRowController.RecentActivity
    onActed: allow()
}
