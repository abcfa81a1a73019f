import QtQuick
import Norvanta

// The outlined TextInputField under the name the parent's screens know it by.
TextInputField {
    outlined: true
}
