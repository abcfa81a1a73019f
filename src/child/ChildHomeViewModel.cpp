/*
 * Backs the home screen by turning two sources of state, the shared VPN manager and an optional
 * ChildAppState, into display strings and icons. Every change from either source is funnelled into
 * the single stateChanged signal that all derived properties notify on. stateChanged and the
 * relative-time tick both lead to redrawLastCheckin, which re-derives the check-in text and
 * announces it only when the string differs. The state is held by QPointer and every reader
 * tolerates it being null. appeared() marks the tick as shown and queues the start of the
 * background services, while refresh and enableProtection forward to the background service when
 * one exists.
 */
#include "child/ChildHomeViewModel.h"

#include "app/ChildBackgroundService.h"
#include "app/OnMain.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/PropertyAssign.h"

#include <QLocale>
#include <QTimeZone>

#include <chrono>

namespace norvanta::child {

namespace platform = norvanta::platform;

// The VPN manager is shared, so these connections follow the singleton for the life of this object
// and need no swapping when the state changes.
ChildHomeViewModel::ChildHomeViewModel(QObject* parent) : QObject(parent) {
    VPNDNSManager& vpn = VPNDNSManager::shared();
    connect(&vpn, &VPNDNSManager::isConnectedChanged, this, &ChildHomeViewModel::stateChanged);
    connect(&vpn, &VPNDNSManager::isConnectingChanged, this, &ChildHomeViewModel::stateChanged);
    connect(&vpn, &VPNDNSManager::isConfiguredChanged, this, &ChildHomeViewModel::stateChanged);
    // Any state change can alter the check-in text, so it is re-derived here as well as on each
    // tick.
    connect(this, &ChildHomeViewModel::stateChanged, this, &ChildHomeViewModel::redrawLastCheckin);
    connect(&tick_, &app::RelativeTimeTick::ticked, this, &ChildHomeViewModel::redrawLastCheckin);
}

void ChildHomeViewModel::setChildAppState(app::ChildAppState* state) {
    // Announced once the new state is followed, below.
    if (!platform::assignProperty(this, childAppState_, state)) return;
    // The old state's four connections are dropped first so it can no longer raise stateChanged;
    // the array starts with empty connections, which disconnect ignores.
    for (auto& connection : stateConnections_) disconnect(connection);
    if (state) {
        stateConnections_[0] =
            connect(state, &app::ChildAppState::isConnectedToServerChanged, this, &ChildHomeViewModel::stateChanged);
        stateConnections_[1] =
            connect(state, &app::ChildAppState::lastCheckinTimeChanged, this, &ChildHomeViewModel::stateChanged);
        stateConnections_[2] =
            connect(state, &app::ChildAppState::dohConfigWarningChanged, this, &ChildHomeViewModel::stateChanged);
        // When the state object goes away, the properties are re-read, and the QPointer makes them
        // fall back to their null-state values.
        stateConnections_[3] = connect(state, &QObject::destroyed, this, &ChildHomeViewModel::stateChanged);
    }
    emit childAppStateChanged();
    emit stateChanged();
}

void ChildHomeViewModel::setShowSettings(bool value) {
    platform::assignProperty(this, showSettings_, value, &ChildHomeViewModel::showSettingsChanged);
}

void ChildHomeViewModel::setShowDoHInstructions(bool value) {
    platform::assignProperty(this, showDoHInstructions_, value, &ChildHomeViewModel::showDoHInstructionsChanged);
}

// A null state reads as not connected, so the status strings show their connecting or disconnected
// side.
bool ChildHomeViewModel::isServerConnected() const { return childAppState_ && childAppState_->isConnectedToServer(); }

QString ChildHomeViewModel::statusSymbol() const {
    return isServerConnected() ? QStringLiteral("shield.fill") : QStringLiteral("shield.slash");
}

QString ChildHomeViewModel::statusTitle() const {
    return isServerConnected() ? QStringLiteral("Protection Active") : QStringLiteral("Connecting...");
}

QString ChildHomeViewModel::statusSubtitle() const {
    return isServerConnected() ? QStringLiteral("Your internet activity is being monitored")
                               : QStringLiteral("Establishing connection to Norvanta server");
}

QString ChildHomeViewModel::serverConnectionText() const {
    return isServerConnected() ? QStringLiteral("Connected") : QStringLiteral("Disconnected");
}

// ProtectionRequired breaks out of the switch to "Needs Setup", so every path returns a string.
QString ChildHomeViewModel::vpnStatusText() const {
    switch (protectionCard()) {
    case ProtectionCard::Active: return QStringLiteral("Active");
    case ProtectionCard::Connecting: return QStringLiteral("Connecting...");
    case ProtectionCard::Disconnected: return QStringLiteral("Disconnected");
    case ProtectionCard::ProtectionRequired: break;
    }
    return QStringLiteral("Needs Setup");
}

// Checks run in precedence order: a VPN that is both configured and connecting yields Connecting,
// and one that is connected yields Active whatever else holds.
ChildHomeViewModel::ProtectionCard ChildHomeViewModel::protectionCard() const {
    const VPNDNSManager& vpn = VPNDNSManager::shared();
    if (vpn.isConnected()) return ProtectionCard::Active;
    if (vpn.isConnecting()) return ProtectionCard::Connecting;
    if (vpn.isConfigured()) return ProtectionCard::Disconnected;
    return ProtectionCard::ProtectionRequired;
}

// A non-empty warning from the state replaces the default prompt; a null state or an empty warning
// gives the prompt.
QString ChildHomeViewModel::protectionRequiredText() const {
    const QString warning = childAppState_ ? childAppState_->dohConfigWarning() : QString();
    if (!warning.isEmpty()) return warning;
    return QStringLiteral(
        "Tap below to enable DNS protection. You'll see a VPN permission prompt - this is safe and only routes DNS "
        "queries through Norvanta.");
}

// An invalid QDateTime means no check-in yet, so no text is shown.
bool ChildHomeViewModel::hasLastCheckin() const { return childAppState_ && childAppState_->lastCheckinTime().isValid(); }

QString ChildHomeViewModel::lastCheckinText() const {
    if (!hasLastCheckin()) return QString();
    return QStringLiteral("Last check-in: ") + timeAgoText(childAppState_->lastCheckinTime());
}

// The text is compared with the one last announced, so a tick that leaves "2 minutes ago"
// unchanged emits nothing, while the move to "3 minutes ago" does emit.
void ChildHomeViewModel::redrawLastCheckin() {
    platform::assignProperty(this, announcedCheckinText_, lastCheckinText(), &ChildHomeViewModel::lastCheckinTextChanged);
}

// Elapsed time is measured against the platform clock rather than QDateTime, so the text follows
// the clock the rest of the app uses.
QString ChildHomeViewModel::timeAgoText(const QDateTime& date) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().now().time_since_epoch());
    const qint64 elapsedMs = now.count() - date.toMSecsSinceEpoch();
    const qint64 seconds = elapsedMs / 1000;  // truncated toward zero
    // For example, 59,999 ms gives 59 s and "Just now"; a date in the future gives negative
    // seconds, which also read "Just now".
    if (seconds < 60) return QStringLiteral("Just now");
    if (seconds < 3600) {
        // For example, 90 s gives 1 minute and "1 minute ago"; 3,599 s gives "59 minutes ago".
        const qint64 minutes = seconds / 60;
        return QString::number(minutes) +
               (minutes == 1 ? QStringLiteral(" minute ago") : QStringLiteral(" minutes ago"));
    }
    const platform::Environment environment = platform::environment();
    const QTimeZone zone(QByteArray::fromStdString(environment.timeZoneId));
    // From one hour on, the clock time of the check-in is shown in the environment's zone; an
    // unknown zone ID falls back to the system's local zone.
    const QDateTime local = zone.isValid() ? date.toTimeZone(zone) : date.toLocalTime();
    // The short time format is taken from the environment's locale rather than the system default.
    return QLocale(QString::fromStdString(environment.localeId)).toString(local.time(), QLocale::ShortFormat);
}

void ChildHomeViewModel::appeared() {
    tick_.setShown(true);
    // Queued: the screen can come into view while the enrolment that made it appear is still
    // being stored, and the check-in must carry what was stored.
    app::onMain(QPointer<app::ChildAppState>(childAppState_), [](app::ChildAppState& state) {
        // Only an enrolled device starts its services; an unenrolled state leaves them alone.
        if (!state.isEnrolled()) return;
        if (auto* service = app::childBackgroundService()) service->startServices(state);
    });
}

// Nothing in this class sets isPulsing back to false, so once the circle has been shown the ring
// keeps pulsing.
void ChildHomeViewModel::statusCircleShown() {
    platform::assignProperty(this, isPulsing_, true, &ChildHomeViewModel::isPulsingChanged);
}

// With no background service the tap does nothing.
void ChildHomeViewModel::refresh() {
    if (auto* service = app::childBackgroundService()) service->performCheckin();
}

void ChildHomeViewModel::enableProtection() {
    if (auto* service = app::childBackgroundService()) service->enableProtection();
}

}  // namespace norvanta::child
