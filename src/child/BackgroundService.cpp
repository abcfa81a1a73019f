/*
 * Runs a child device's check-ins and DNS protection checks on timers. Each timer callback holds
 * only a QPointer and calls performCheckin or checkVPNStatus. Each request records the device id
 * it was made for. Its answer comes back on the main thread and is written into ChildAppState only
 * if stateEnrolledAs still finds that enrolment, so a reset or a new enrolment in between leaves
 * the newer state untouched. hasAttemptedDNSConfig_ limits decideVPNStatus to one automatic
 * configure attempt until enableProtection clears it.
 */
#include "child/BackgroundService.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/Log.h"
#include "platform/PropertyAssign.h"

namespace norvanta::child {

namespace platform = norvanta::platform;

namespace {

void log(const QString& message) { platform::log("BackgroundService", message.toStdString()); }

// Whether DNS protection is on, and the warning that says why it is not: always written together.
void setProtection(app::ChildAppState& state, bool configured, const QString& warning) {
    state.setIsDohConfigured(configured);
    state.setDohConfigWarning(warning);
}

// An absent value stays absent rather than becoming an empty string, so checkinCompleted can tell
// "no endpoint sent" from an empty one.
std::optional<QString> optionalText(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return QString::fromStdString(*value);
}

}  // namespace

BackgroundService::BackgroundService(VPNDNSManager& vpnManager, QObject* parent)
    : QObject(parent), vpnManager_(vpnManager) {}

// Besides this, the timer callbacks check their QPointer, so a fire that races destruction does
// nothing.
BackgroundService::~BackgroundService() { stopTimers(); }

void BackgroundService::setHasAttemptedDNSConfig(bool value) {
    platform::assignProperty(this, hasAttemptedDNSConfig_, value, &BackgroundService::hasAttemptedDNSConfigChanged);
}

void BackgroundService::setChildAppState(app::ChildAppState* state) { childAppState_ = state; }

app::ChildAppState* BackgroundService::enrolledState() const {
    app::ChildAppState* state = childAppState_;
    // Null when no state was set, when the state object has been destroyed (the QPointer reads
    // null), or when it is not enrolled.
    return state != nullptr && state->isEnrolled() ? state : nullptr;
}

app::ChildAppState* BackgroundService::stateEnrolledAs(const QString& deviceId) const {
    app::ChildAppState* state = childAppState_;
    return state != nullptr && state->isEnrolledAs(deviceId) ? state : nullptr;
}

void BackgroundService::stopTimers() {
    // The accessors hand out these shared pointers, so dropping ours may not end a timer;
    // invalidating it first stops it even if another owner keeps it.
    if (checkinTimer_) checkinTimer_->invalidate();
    if (vpnStatusTimer_) vpnStatusTimer_->invalidate();
    checkinTimer_.reset();
    vpnStatusTimer_.reset();
}

void BackgroundService::startCheckinTimer() {
    const QPointer<BackgroundService> self(this);
    checkinTimer_ = platform::Timer::scheduled(platform::Seconds(checkinInterval), true, [self](platform::Timer&) {
        if (self) self->performCheckin();
    });
}

void BackgroundService::startVPNStatusTimer() {
    const QPointer<BackgroundService> self(this);
    vpnStatusTimer_ =
        platform::Timer::scheduled(platform::Seconds(vpnStatusCheckInterval), true, [self](platform::Timer&) {
            if (self) self->checkVPNStatus();
        });
}

void BackgroundService::performCheckin() {
    app::ChildAppState* state = enrolledState();
    if (state == nullptr) return;
    // Captured by value: the answer is matched against this id, not against whatever the state
    // holds when it arrives.
    const QString deviceId = state->deviceID();
    // Start sequences run on every activation; one answer in flight serves them all.
    if (checkinInFlightFor_ == deviceId) return;
    checkinInFlightFor_ = deviceId;
    app::networkService().checkin(deviceId.toStdString(), "ios",
                                  app::completionOnMain(this, [deviceId](BackgroundService& service, auto result) {
                                      service.checkinCompleted(deviceId, result);
                                  }));
}

void BackgroundService::checkinCompleted(const QString& deviceId,
                                         const client::Result<records::CheckinResponse>& result) {
    // Cleared only when it still names this device, so a late answer for an old enrolment does not
    // clear the marker of a newer check-in in flight.
    if (checkinInFlightFor_ == deviceId) checkinInFlightFor_.reset();
    // An answer for an enrolment that has been reset (or replaced) since it was sent must not
    // write its endpoint back or mark the new one connected.
    app::ChildAppState* state = stateEnrolledAs(deviceId);
    if (state == nullptr) {
        log(QStringLiteral("Check-in result dropped: the device is no longer enrolled as ") + deviceId);
        return;
    }
    if (result && result->status == "ok") {
        // Read before updateDohConfig overwrites it. For example, if "a" was remembered and the
        // answer sends "b", the VPN is reconfigured; an answer of "a", an empty one or none leaves
        // it alone.
        const QString remembered = state->dohEndpoint();
        const auto endpoint = optionalText(result->dohEndpoint);
        state->updateDohConfig(endpoint, optionalText(result->dohBaseUrl));
        if (endpoint && !endpoint->isEmpty() && *endpoint != remembered) applyVPNDNSConfiguration();
        return;
    }
    // Any failure, or a status other than "ok", marks the link down and keeps the stored endpoint.
    state->setIsConnectedToServer(false);
}

void BackgroundService::applyVPNDNSConfiguration() {
    app::ChildAppState* state = enrolledState();
    if (state == nullptr) return;
    const QString endpoint = state->dohEndpoint();
    if (endpoint.isEmpty()) {
        log(QStringLiteral("No DoH endpoint available to configure"));
        return;
    }
    // Set before the configure call, so a status decision made while it is pending does not start
    // a second automatic attempt.
    setHasAttemptedDNSConfig(true);
    log(QStringLiteral("Applying VPN DNS configuration for endpoint: ") + endpoint);
    vpnManager_.configure(
        endpoint, app::completionOnMain(this, [deviceId = state->deviceID()](BackgroundService& service, auto result) {
            service.configureCompleted(deviceId, result);
        }));
}

void BackgroundService::configureCompleted(const QString& deviceId, const VPNDNSManager::Result& result) {
    // Logged before the enrolment check, so an outcome that is dropped still shows in the log.
    if (!result) {
        log(QStringLiteral("VPN DNS configuration failed: ") +
            QString::fromStdString(result.error().errorDescription()));
    } else {
        log(QStringLiteral("VPN DNS configuration applied successfully"));
    }
    // A configuration can take as long as a permission prompt stays open: an outcome for an
    // enrolment that has been reset (or replaced) since would put its warning on the new state.
    app::ChildAppState* state = stateEnrolledAs(deviceId);
    if (state == nullptr) {
        log(QStringLiteral("VPN DNS configuration result dropped: the device is no longer enrolled as ") + deviceId);
        return;
    }
    if (!result) {
        const VPNDNSError& error = result.error();
        const QString description = QString::fromStdString(error.errorDescription());
        // A save failure's description is shown as it is; any other kind gets the "VPN setup
        // failed." prefix.
        setProtection(*state, false,
                      error.kind() == VPNDNSError::Kind::saveFailed
                          ? description
                          : QStringLiteral("VPN setup failed. ") + description);
        return;
    }
    // A success that leaves the manager neither connected nor configured changes no state.
    if (vpnManager_.isConnected()) {
        setProtection(*state, true, QString());
    } else if (vpnManager_.isConfigured()) {
        setProtection(*state, false, QStringLiteral("VPN configured, connecting..."));
    }
}

void BackgroundService::checkVPNStatus() {
    app::ChildAppState* state = enrolledState();
    if (state == nullptr) return;
    const QPointer<BackgroundService> self(this);
    const QString deviceId = state->deviceID();
    // With no endpoint, nothing is reloaded and the decision step is skipped; only the warning is
    // written.
    if (state->dohEndpoint().isEmpty()) {
        // Queued, so a reset before it runs (the settings screen's, say) leaves its state alone.
        app::onMain(self, [deviceId](BackgroundService& service) {
            app::ChildAppState* target = service.stateEnrolledAs(deviceId);
            if (target == nullptr) return;
            setProtection(*target, false, QStringLiteral("No DoH endpoint configured. Please wait for server sync."));
        });
        return;
    }
    // The decision reads the manager's flags statusDecisionDelay (0.3 s) after the reload request,
    // not right away.
    vpnManager_.loadExistingConfiguration();
    app::onMainAfter(platform::Seconds(statusDecisionDelay), self,
                     [deviceId](BackgroundService& service) { service.decideVPNStatus(deviceId); });
}

void BackgroundService::decideVPNStatus(const QString& deviceId) {
    // A reset (or a new enrolment) within the delay ends the supervision of that enrolment.
    app::ChildAppState* state = stateEnrolledAs(deviceId);
    if (state == nullptr) return;
    if (vpnManager_.isConnected()) {
        setProtection(*state, true, QString());
    } else if (vpnManager_.isConnecting()) {
        setProtection(*state, false, QStringLiteral("Connecting to VPN..."));
    } else if (vpnManager_.isConfigured()) {
        setProtection(*state, false, QStringLiteral("VPN disconnected. Reconnecting..."));
        // The start result is ignored; the next status check, 15 seconds later, sees whether the
        // tunnel came up.
        vpnManager_.startVPN([](VPNDNSManager::Result) {});
    } else if (!hasAttemptedDNSConfig_) {
        // Runs at most once until the flag is cleared, because applyVPNDNSConfiguration sets it
        // whenever it reaches the configure call.
        applyVPNDNSConfiguration();
    } else {
        setProtection(*state, false, QStringLiteral("DNS protection not enabled. Please tap the Enable button."));
    }
}

void BackgroundService::enableProtection() {
    // applyVPNDNSConfiguration sets the flag again when it configures. If it returns early (not
    // enrolled, no endpoint), the cleared flag lets the next status decision try on its own.
    setHasAttemptedDNSConfig(false);
    applyVPNDNSConfiguration();
}

}  // namespace norvanta::child
