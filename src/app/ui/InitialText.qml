import QtQuick
import Norvanta

// The initial or initials of a name from outside inside an avatar's circle: centred in the circle
// (its parent), on one line, shrunk from its font size until it fits across the square inside the
// circle, and clipped to that band whatever is left. A script whose first character is a stack of
// marks, or one the machine has no font for and draws as a row of boxes, stays in its circle and
// never runs over the name beside it.
//     Rectangle { width: 56; height: 56; radius: 28
//                 InitialText { text: ChildAvatar.initial(name); font.pixelSize: Theme.title2Size } }
PlainText {
    anchors.centerIn: parent
    width: parent ? parent.width / Math.SQRT2 : 0
    height: parent ? parent.height : 0
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.NoWrap
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 6
    clip: true
}
