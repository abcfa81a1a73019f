/*
 * Backs the settings sheet of an enrolled child device. Changes to the VPN manager's connected or
 * configured state, and to the followed state's deviceID, all surface as stateChanged, which every
 * derived property notifies on. Actions go to the background service only when
 * app::childBackgroundService() returns one, and each does nothing otherwise. The device
 * identifier is shortened by user-perceived characters, not UTF-16 units.
 */
#include "child/ChildSettingsViewModel.h"

#include "app/ChildBackgroundService.h"
#include "client/LogText.h"
#include "platform/PropertyAssign.h"
#include "platform/qt/Pasteboard.h"

namespace norvanta::child {

namespace {
// How much of the device's identifier the settings show before "...".
constexpr std::size_t deviceIdShownCharacters = 8;
}  // namespace

ChildSettingsViewModel::ChildSettingsViewModel(QObject* parent) : QObject(parent) {
    VPNDNSManager& vpn = VPNDNSManager::shared();
    connect(&vpn, &VPNDNSManager::isConnectedChanged, this, &ChildSettingsViewModel::stateChanged);
    connect(&vpn, &VPNDNSManager::isConfiguredChanged, this, &ChildSettingsViewModel::stateChanged);
}

void ChildSettingsViewModel::setChildAppState(app::ChildAppState* state) {
    // Announced once the new state is followed, below.
    if (!platform::assignProperty(this, childAppState_, state)) return;
    // Stops following the previous state's identifier before following the new one.
    disconnect(deviceIDConnection_);
    if (state) {
        deviceIDConnection_ =
            connect(state, &app::ChildAppState::deviceIDChanged, this, &ChildSettingsViewModel::stateChanged);
    }
    emit childAppStateChanged();
    emit stateChanged();
}

void ChildSettingsViewModel::setShowResetConfirmation(bool value) {
    platform::assignProperty(this, showResetConfirmation_, value, &ChildSettingsViewModel::showResetConfirmationChanged);
}

// For example, "abcdefghij" gives "abcdefgh..."; an id shorter than eight characters is shown
// whole, followed by "...", and a null state gives just "...".
QString ChildSettingsViewModel::deviceIdText() const {
    const QString id = childAppState_ ? childAppState_->deviceID() : QString();
    // Characters as a reader sees them: a cut never splits an emoji's surrogate pair or a letter
    // from its marks.
    return QString::fromStdString(client::firstCharacters(id.toStdString(), deviceIdShownCharacters)) +
           QStringLiteral("...");
}

// This is true while still connecting, so a stalled connection can be restarted.
bool ChildSettingsViewModel::showsReconnect() const {
    const VPNDNSManager& vpn = VPNDNSManager::shared();
    return vpn.isConfigured() && !vpn.isConnected();
}

bool ChildSettingsViewModel::showsEnable() const { return !VPNDNSManager::shared().isConfigured(); }

void ChildSettingsViewModel::reconnectVPN() {
    // The result is ignored; the sheet learns the outcome from the VPN change signals connected in
    // the constructor.
    VPNDNSManager::shared().startVPN([](VPNDNSManager::Result) {});
}

void ChildSettingsViewModel::enableProtection() {
    if (auto* service = app::childBackgroundService()) service->enableProtection();
}

void ChildSettingsViewModel::copyEndpoint() {
    platform::copyToPasteboard(childAppState_ ? childAppState_->dohEndpoint() : QString());
}

void ChildSettingsViewModel::forceSync() {
    app::ChildBackgroundService* service = app::childBackgroundService();
    // Without a service, neither the check-in nor the VPN status check runs.
    if (!service) return;
    service->performCheckin();
    service->checkVPNStatus();
}

// The order matters: the confirmation is closed, the timers are stopped, the enrolment is cleared
// and then the sheet is dismissed; without a service, the state is still reset.
void ChildSettingsViewModel::resetEnrollment() {
    setShowResetConfirmation(false);
    if (auto* service = app::childBackgroundService()) service->stopTimers();
    if (childAppState_) childAppState_->reset();
    emit dismiss();
}

}  // namespace norvanta::child
