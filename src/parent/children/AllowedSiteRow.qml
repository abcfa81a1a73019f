import QtQuick
import Norvanta

// A site of the Sites Visited card: a right swipe (or Enter) blocks it.
ActivitySiteRow {
    signal block()
    kind: SwipeRowController.AllowedSite
    onActed: block()
}
