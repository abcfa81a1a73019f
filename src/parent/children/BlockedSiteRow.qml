import QtQuick
import Norvanta

// A site of the Blocked Sites card: a right swipe (or Enter) allows it, unless it is already
// allowed (it then reads "Now Allowed").
ActivitySiteRow {
    signal allow()
    kind: SwipeRowController.BlockedSite
    onActed: allow()
}
