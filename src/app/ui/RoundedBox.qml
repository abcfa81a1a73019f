import QtQuick
import Norvanta

// A box (`color`, corners `radius`) whose content is cut to its rounded outline, for a list of
// rows that fill it to its edges. `clip` alone cuts to the bounding box, so the rows' square
// corners would stand out past the rounded ones: each corner is covered with `outside`, the colour
// the box stands on.
Rectangle {
    id: root
    property color outside: Theme.cardSurface
    clip: true

    Repeater {
        model: [Qt.TopLeftCorner, Qt.TopRightCorner, Qt.BottomLeftCorner, Qt.BottomRightCorner]
        CornerMask {
            required property int modelData
            objectName: "cornerMask"
            z: 1
            corner: modelData
            width: root.radius
            height: root.radius
            x: corner === Qt.TopRightCorner || corner === Qt.BottomRightCorner ? root.width - width : 0
            y: corner === Qt.BottomLeftCorner || corner === Qt.BottomRightCorner ? root.height - height : 0
            color: root.outside
        }
    }
}
