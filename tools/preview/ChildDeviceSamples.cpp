/*
 * Builds the state the child device's previews start from: a tunnel configuration saved in the VPN
 * preferences with a reported status, an enrolment and a check-in stored in the app state, and a
 * clock the tool controls. recordCheckin dates its check-in through PreviewClock's wall-time
 * shift. endEnrollmentPolling wakes the clock before pumping the event loop, so polling workers
 * asleep in sleepFor return and can end. All of PreviewClock's fields sit behind one mutex, as
 * workers sleep on it from other threads.
 */
#include "ChildDeviceSamples.h"

#include "app/ChildAppState.h"
#include "child/ChildEnrollmentViewModel.h"
#include "child/VPNDNSManager.h"
#include "platform/VpnPreferences.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace norvanta::preview {

namespace platform = norvanta::platform;

// "configured" maps to the disconnected status; any other unknown name returns false before
// anything is saved.
bool saveTunnel(const QString& state) {
    int status = 0;
    if (state == QLatin1String("connected")) {
        status = static_cast<int>(platform::VPNStatus::connected);
    } else if (state == QLatin1String("connecting")) {
        status = static_cast<int>(platform::VPNStatus::connecting);
    } else if (state == QLatin1String("configured")) {
        status = static_cast<int>(platform::VPNStatus::disconnected);
    } else {
        return false;
    }
    platform::VPNConfiguration configuration;
    configuration.protocolConfiguration =
        platform::TunnelProviderProtocol{child::VPNDNSManager::tunnelBundleId, "Norvanta DNS", {}};
    configuration.localizedDescription = "Norvanta DNS Protection";
    configuration.isEnabled = true;
    configuration.onDemandRules = {platform::OnDemandRuleConnect{}};
    configuration.isOnDemandEnabled = true;
    platform::VPNPreferences& preferences = platform::vpnPreferences();
    // The save's completion result is ignored; whether anything was stored is checked through
    // saved() instead.
    preferences.save({}, configuration, [](std::string, std::optional<platform::VPNError>) {});
    const auto saved = preferences.saved();
    if (saved.empty()) return false;
    // The status is reported under the key of the last saved entry.
    preferences.reportStatus(saved.back().first, status);
    return true;
}

void recordEnrollment(app::ChildAppState& state, const std::optional<QString>& deviceId) {
    // Without `deviceId`, the identifier is the one in enrollmentStarted, so the stored enrolment
    // matches the sample answers.
    state.saveEnrollment(deviceId.value_or(QStringLiteral("3f1d2c4b-5a69-4c59-9a8e-0b7c6f1e2d4a")),
                         QStringLiteral("https://doh.example/dns-query/7c41e9a2"),
                         QStringLiteral("https://doh.example/dns-query"), std::nullopt);
}

void recordCheckin(app::ChildAppState& state, PreviewClock& clock) {
    // Now reads 120 seconds earlier only while updateDohConfig records the check-in, then goes
    // back to the system time.
    clock.setShift(platform::Seconds(-120));
    state.updateDohConfig(std::nullopt, std::nullopt);
    clock.setShift(platform::Seconds(0));
}

platform::WallTime PreviewClock::now() const {
    std::lock_guard lock(mutex_);
    return system_.now() + std::chrono::duration_cast<platform::WallTime::duration>(shift_);
}

platform::MonotonicTime PreviewClock::monotonicNow() const {
    std::lock_guard lock(mutex_);
    // Only the monotonic time carries passUntil's advance; now() is unaffected by it.
    return system_.monotonicNow() + passed_;
}

void PreviewClock::passUntil(platform::MonotonicTime time) {
    std::lock_guard lock(mutex_);
    // If the current monotonic time is 10 s and `time` is 25 s, passed_ grows by 15 s; an earlier
    // `time` adds zero, so the monotonic time never goes back.
    passed_ += std::max(time - (system_.monotonicNow() + passed_), platform::MonotonicTime::duration::zero());
}

void PreviewClock::sleepFor(platform::Seconds interval) {
    std::unique_lock lock(mutex_);
    // The predicate makes a sleep return at once once awake_ is set, so every sleep after
    // wakeSleepers ends immediately; otherwise it waits the whole interval.
    woken_.wait_for(lock, interval, [this] { return awake_; });
}

void PreviewClock::wakeSleepers() {
    {
        std::lock_guard lock(mutex_);
        awake_ = true;
    }
    woken_.notify_all();
}

bool PreviewClock::isAwake() const {
    std::lock_guard lock(mutex_);
    return awake_;
}

void PreviewClock::setShift(platform::Seconds shift) {
    std::lock_guard lock(mutex_);
    shift_ = shift;
}

void awaitEnrollmentPolling() {
    const QDeadlineTimer deadline(5000);
    // Gives up after 5000 ms. processEvents lets what the workers post run meanwhile, and the 1 ms
    // sleep keeps the loop from spinning.
    while (child::ChildEnrollmentViewModel::runningWorkers() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    // One more pass delivers anything the last worker posted just before it ended.
    QCoreApplication::processEvents();
}

void endEnrollmentPolling(PreviewClock& clock) {
    // Waking first matters: a worker still inside sleepFor would otherwise stay there for its
    // interval, and the wait would run into its deadline.
    clock.wakeSleepers();
    awaitEnrollmentPolling();
}

}  // namespace norvanta::preview
