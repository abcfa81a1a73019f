/*
 * Each setter hands its field, the new value and the signal to emit to platform::assignProperty.
 * finishEnrollment and cancel only emit, and the presenter listening on completed or
 * dismissRequested does the closing and any reload.
 */
#include "parent/dashboard/AddDeviceSheetModel.h"

#include "platform/PropertyAssign.h"

namespace norvanta::parent {

void AddDeviceSheetModel::setChildId(const QString& value) {
    // childId and childName both notify childChanged, which is also the title property's notify
    // signal, so a new name refreshes the title.
    platform::assignProperty(this, childId_, value, &AddDeviceSheetModel::childChanged);
}

void AddDeviceSheetModel::setChildName(const QString& value) {
    platform::assignProperty(this, childName_, value, &AddDeviceSheetModel::childChanged);
}

void AddDeviceSheetModel::setAuthState(app::AuthState* state) {
    platform::assignProperty(this, authState_, state, &AddDeviceSheetModel::authStateChanged);
}

void AddDeviceSheetModel::setShowScanner(bool value) {
    platform::assignProperty(this, showScanner_, value, &AddDeviceSheetModel::showScannerChanged);
}

void AddDeviceSheetModel::setShowManualEnrollment(bool value) {
    platform::assignProperty(this, showManualEnrollment_, value, &AddDeviceSheetModel::showManualEnrollmentChanged);
}

void AddDeviceSheetModel::finishEnrollment() { emit completed(); }

void AddDeviceSheetModel::cancel() { emit dismissRequested(); }

}  // namespace norvanta::parent
