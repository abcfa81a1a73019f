import QtQuick
import Norvanta

// A text drawn as a square QR code `codeSize` points on a side, or the grey "qrcode" symbol of the
// same size when no code can be made. (An item's own `data` and `size` are taken, hence `text`
// and `codeSize`.)
Item {
    id: root
    property string text
    property real codeSize: ChildDeviceTheme.qrSize

    implicitWidth: codeSize
    implicitHeight: codeSize
    Accessible.role: Accessible.Graphic
    Accessible.name: "QR code"

    QRCodeImage {
        id: image
        objectName: "qrCodeImage"
        anchors.fill: parent
        text: root.text
        visible: hasCode
    }
    SymbolIcon {
        objectName: "qrCodePlaceholder"
        anchors.centerIn: parent
        visible: !image.hasCode
        name: "qrcode"
        size: root.codeSize
        color: Theme.systemGray
    }
}
