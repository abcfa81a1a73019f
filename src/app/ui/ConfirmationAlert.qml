import QtQuick
import Norvanta

// The question form of AlertBox under the name the screens know it by: "Cancel" and a confirming
// `confirmText`, red unless `destructive` is turned off. `confirmed` and `cancelled` report the
// answer; the owner clears its flag on either.
AlertBox {
    property string confirmText
    signal confirmed()
    buttonText: confirmText
    cancelText: "Cancel"
    destructive: true
    onAccepted: confirmed()
}
