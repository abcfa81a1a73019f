/*
 * Backs the settings sheet directly against two singletons: the shared VPN manager and
 * BackgroundService. VPN connected or configured changes and the state's deviceID changes all
 * surface as stateChanged, which every derived property notifies on. Each action forwards straight
 * to the singletons, and resetEnrollment finishes by emitting dismiss so the sheet closes.
 */
#include "child/ChildSettingsView.h"

#include "child/BackgroundService.h"
#include "platform/qt/Pasteboard.h"

namespace norvanta::child {

ChildSettingsView::ChildSettingsView(QObject* parent) : QObject(parent) {
    VPNDNSManager& vpn = VPNDNSManager::shared();
    connect(&vpn, &VPNDNSManager::isConnectedChanged, this, &ChildSettingsView::stateChanged);
    connect(&vpn, &VPNDNSManager::isConfiguredChanged, this, &ChildSettingsView::stateChanged);
}

void ChildSettingsView::setChildAppState(app::ChildAppState* state) {
    // Setting the same state again emits nothing.
    if (childAppState_ == state) return;
    // The previous state's deviceID connection is dropped before the new state is adopted.
    disconnect(deviceIDConnection_);
    childAppState_ = state;
    if (state) {
        deviceIDConnection_ =
            connect(state, &app::ChildAppState::deviceIDChanged, this, &ChildSettingsView::stateChanged);
    }
    emit childAppStateChanged();
    emit stateChanged();
}

void ChildSettingsView::setShowResetConfirmation(bool value) {
    if (showResetConfirmation_ == value) return;
    showResetConfirmation_ = value;
    emit showResetConfirmationChanged();
}

QString ChildSettingsView::deviceIdText() const {
    const QString id = childAppState_ ? childAppState_->deviceID() : QString();
    // left(8) counts UTF-16 units and returns the whole id when it is shorter; a null state yields
    // just "...".
    return id.left(8) + QStringLiteral("...");
}

bool ChildSettingsView::showsReconnect() const {
    const VPNDNSManager& vpn = VPNDNSManager::shared();
    // This is true for a configuration that is still connecting, not only for a stopped one.
    return vpn.isConfigured() && !vpn.isConnected();
}

bool ChildSettingsView::showsEnable() const { return !VPNDNSManager::shared().isConfigured(); }

void ChildSettingsView::reconnectVPN() {
    // The result is ignored; the outcome reaches the sheet through the VPN change signals
    // connected in the constructor.
    VPNDNSManager::shared().startVPN([](VPNDNSManager::Result) {});
}

void ChildSettingsView::enableProtection() { BackgroundService::shared().enableProtection(); }

void ChildSettingsView::copyEndpoint() {
    platform::copyToPasteboard(childAppState_ ? childAppState_->dohEndpoint() : QString());
}

void ChildSettingsView::forceSync() {
    BackgroundService& service = BackgroundService::shared();
    service.performCheckin();
    service.checkVPNStatus();
}

// The confirmation is closed first, the timers are stopped before the enrolment is forgotten, and
// the sheet is then asked to close.
void ChildSettingsView::resetEnrollment() {
    setShowResetConfirmation(false);
    BackgroundService::shared().stopTimers();
    if (childAppState_) childAppState_->reset();
    emit dismiss();
}

}  // namespace norvanta::child
