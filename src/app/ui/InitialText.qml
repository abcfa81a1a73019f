import QtQuick
import Norvanta

// The initial or initials of a name from outside inside an avatar's circle: on one line, its ink
// (what its glyphs draw, TextInk.inkRect) centred in the circle (its parent) and scaled down from
// its font size until it fits the square inside the circle. A letter that stacks marks far above
// and below its line (Tibetan), a tower of accents or a row of wide characters stays whole and in
// its circle, and never runs over the name beside it.
//     Rectangle { width: 56; height: 56; radius: 28
//                 InitialText { text: ChildAvatar.initial(name); font.pixelSize: Theme.title2Size } }
PlainText {
    id: root
    // The square inside the circle.
    readonly property real room: parent ? parent.width / Math.SQRT2 : 0
    readonly property rect ink: TextInk.inkRect(text, font)
    readonly property real fit: ink.width > 0 && ink.height > 0
                                ? Math.min(1, room / ink.width, room / ink.height) : 1

    anchors.centerIn: parent
    // The ink's centre on the circle's: the item scales about its own centre.
    anchors.horizontalCenterOffset: (width / 2 - (ink.x + ink.width / 2)) * fit
    anchors.verticalCenterOffset: (height / 2 - (ink.y + ink.height / 2)) * fit
    // Measured against the bare line box: no padding.
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    wrapMode: Text.NoWrap
    scale: fit
}
