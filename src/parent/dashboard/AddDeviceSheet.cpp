/*
 * Each setter stores its value and emits its change signal only when the value differs, so writing
 * the same value back emits nothing. finishEnrollment and cancel only emit their signals and leave
 * closing and reloading to whoever listens.
 */
#include "parent/dashboard/AddDeviceSheet.h"

namespace norvanta::parent {

void AddDeviceSheet::setChildId(const QString& value) {
    if (childId_ == value) {
        return;
    }
    // childId and childName share childChanged, so a change to either one notifies listeners of
    // both.
    childId_ = value;
    emit childChanged();
}

void AddDeviceSheet::setChildName(const QString& value) {
    if (childName_ == value) {
        return;
    }
    childName_ = value;
    emit childChanged();
}

void AddDeviceSheet::setAuthState(app::AuthState* state) {
    if (authState_ == state) {
        return;
    }
    authState_ = state;
    emit authStateChanged();
}

void AddDeviceSheet::setShowScanner(bool value) {
    if (showScanner_ == value) {
        return;
    }
    showScanner_ = value;
    emit showScannerChanged();
}

void AddDeviceSheet::setShowManualEnrollment(bool value) {
    if (showManualEnrollment_ == value) {
        return;
    }
    showManualEnrollment_ = value;
    emit showManualEnrollmentChanged();
}

void AddDeviceSheet::finishEnrollment() { emit completed(); }

void AddDeviceSheet::cancel() { emit dismissRequested(); }

}  // namespace norvanta::parent
