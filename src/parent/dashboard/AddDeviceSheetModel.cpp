#include "parent/dashboard/AddDeviceSheetModel.h"

namespace norvanta::parent {

void AddDeviceSheetModel::setChildId(const QString& value) {
    if (childId_ == value) {
        return;
    }
    childId_ = value;
    emit childChanged();
}

void AddDeviceSheetModel::setChildName(const QString& value) {
    if (childName_ == value) {
        return;
    }
    childName_ = value;
    emit childChanged();
}

void AddDeviceSheetModel::setAuthState(app::AuthState* state) {
    if (authState_ == state) {
        return;
    }
    authState_ = state;
    emit authStateChanged();
}

void AddDeviceSheetModel::setShowScanner(bool value) {
    if (showScanner_ == value) {
        return;
    }
    showScanner_ = value;
    emit showScannerChanged();
}

void AddDeviceSheetModel::setShowManualEnrollment(bool value) {
    if (showManualEnrollment_ == value) {
        return;
    }
    showManualEnrollment_ = value;
    emit showManualEnrollmentChanged();
}

void AddDeviceSheetModel::finishEnrollment() { emit completed(); }

void AddDeviceSheetModel::cancel() { emit dismissRequested(); }

}  // namespace norvanta::parent
