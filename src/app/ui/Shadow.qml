import QtQuick
import Norvanta

// The shadow of `source`, a sibling item with the rounded corners `cornerRadius`. Declare it
// before the source so that it lies beneath.
ShadowBox {
    property Item source
    x: source ? source.x - margin : 0
    y: source ? source.y - margin : 0
    width: source ? source.width + 2 * margin : 0
    height: source ? source.height + 2 * margin : 0
    scale: source ? source.scale : 1
}
