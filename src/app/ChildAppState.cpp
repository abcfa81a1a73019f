/*
 * Keeps a child device's enrolment and link status as notifying properties, with the enrolment
 * mirrored in the defaults store under the keys the header declares. The three single-value
 * setters write and announce at once. loadState, saveEnrollment, updateDohConfig and reset instead
 * go through HeldChanges, which queues the signal assignProperty would emit for each member.
 * HeldChanges emits those queued signals only after every member and store write in the operation
 * is done. The constructor runs loadState, so a fresh object starts with what was stored.
 */
#include "app/ChildAppState.h"
#include "platform/PropertyAssign.h"

#include "platform/Clock.h"
#include "platform/DefaultsStore.h"

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace norvanta::app {

namespace platform = norvanta::platform;

namespace {

// A missing key reads as a null QString, so an absent entry and a stored empty text look the same
// to callers.
QString storedText(const char* key) {
    const auto value = platform::defaults().string(key);
    return value ? QString::fromStdString(*value) : QString();
}

void store(const char* key, const QString& text) { platform::defaults().set(key, text.toStdString()); }

// Time comes from platform::clock() and is truncated to whole milliseconds in UTC; for instance
// 1.5 s after the clock's epoch becomes 1500 ms.
QDateTime currentDate() {
    const auto sinceEpoch = platform::clock().now().time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count(),
                                          Qt::UTC);
}

// Qt runs an observer inside the emit, so a change announced while the others are still to be
// made shows the observer half a state: the root builds the home screen on isEnrolled, and that
// screen's start sequence checks in with the identifier and the API base it reads at once. The
// operations that change several values therefore make every change, in memory and in the
// defaults store, before they announce any; the announcements then follow in the order of the
// changes.
class HeldChanges {
public:
    using Change = void (ChildAppState::*)();

    // owner_ is not owned; a HeldChanges lives only within one operation of its owner.
    explicit HeldChanges(ChildAppState* owner) : owner_(owner) {}

    // Hands assignProperty a callback in place of the signal. Where the signal would be emitted,
    // it is appended to pending_ instead, so the member is updated now and the announcement waits
    // for announce.
    template <class Member, class Value>
    void assign(Member& member, Value&& value, Change change) {
        platform::assignProperty(owner_, member, std::forward<Value>(value),
                       [this, change](ChildAppState*) { pending_.push_back(change); });
    }

    // std::exchange empties pending_ before any signal runs, so a second announce emits nothing;
    // signals go out in the order their assigns were made.
    void announce() {
        for (const Change change : std::exchange(pending_, {})) std::invoke(change, owner_);
    }

private:
    ChildAppState* owner_;
    std::vector<Change> pending_;
};

}  // namespace

ChildAppState::ChildAppState(QObject* parent) : QObject(parent) { loadState(); }

void ChildAppState::setIsConnectedToServer(bool connected) {
    platform::assignProperty(this, isConnectedToServer_, connected, &ChildAppState::isConnectedToServerChanged);
}

void ChildAppState::setIsDohConfigured(bool configured) {
    platform::assignProperty(this, isDohConfigured_, configured, &ChildAppState::isDohConfiguredChanged);
}

void ChildAppState::setDohConfigWarning(const QString& warning) {
    platform::assignProperty(this, dohConfigWarning_, warning, &ChildAppState::dohConfigWarningChanged);
}

// Only the enrolment is restored; connection status, check-in time and DNS configuration keep
// their in-memory values.
void ChildAppState::loadState() {
    HeldChanges changes(this);
    changes.assign(isEnrolled_, platform::defaults().boolValue(isEnrolledKey), &ChildAppState::isEnrolledChanged);
    changes.assign(deviceID_, storedText(deviceIDKey), &ChildAppState::deviceIDChanged);
    changes.assign(dohEndpoint_, storedText(dohEndpointKey), &ChildAppState::dohEndpointChanged);
    changes.assign(dohBaseUrl_, storedText(dohBaseUrlKey), &ChildAppState::dohBaseUrlChanged);
    changes.announce();
}

// Members are set first and the store is written after, but no signal goes out until both are
// done. An observer reacting to isEnrolled therefore finds the identifier and endpoints already
// stored.
void ChildAppState::saveEnrollment(const QString& deviceId, const QString& dohEndpoint,
                                   const std::optional<QString>& dohBaseUrl, const std::optional<QString>& apiBaseUrl) {
    HeldChanges changes(this);
    changes.assign(deviceID_, deviceId, &ChildAppState::deviceIDChanged);
    changes.assign(dohEndpoint_, dohEndpoint, &ChildAppState::dohEndpointChanged);
    // Assigned after deviceID and dohEndpoint, so isEnrolledChanged is emitted after their
    // signals.
    changes.assign(isEnrolled_, true, &ChildAppState::isEnrolledChanged);

    platform::defaults().set(isEnrolledKey, true);
    store(deviceIDKey, deviceId);
    store(dohEndpointKey, dohEndpoint);

    if (dohBaseUrl) {
        changes.assign(dohBaseUrl_, *dohBaseUrl, &ChildAppState::dohBaseUrlChanged);
        store(dohBaseUrlKey, *dohBaseUrl);
    }
    // The API base has no member here: it is only written to the store, under the client's key, so
    // nothing is announced for it. It is written before announce, so a screen started by
    // isEnrolledChanged already reads it.
    if (apiBaseUrl) store(apiURLKey, *apiBaseUrl);
    changes.announce();
}

// Every call marks the link up and stamps lastCheckinTime with the current time, even when both
// optional values are absent.
void ChildAppState::updateDohConfig(const std::optional<QString>& dohEndpoint,
                                    const std::optional<QString>& dohBaseUrl) {
    HeldChanges changes(this);
    if (dohEndpoint) {
        changes.assign(dohEndpoint_, *dohEndpoint, &ChildAppState::dohEndpointChanged);
        store(dohEndpointKey, *dohEndpoint);
    }
    if (dohBaseUrl) {
        changes.assign(dohBaseUrl_, *dohBaseUrl, &ChildAppState::dohBaseUrlChanged);
        store(dohBaseUrlKey, *dohBaseUrl);
    }
    changes.assign(isConnectedToServer_, true, &ChildAppState::isConnectedToServerChanged);
    changes.assign(lastCheckinTime_, currentDate(), &ChildAppState::lastCheckinTimeChanged);
    changes.announce();
}

// Clears the memory-only status as well, but removes only the four enrolment keys; the value under
// apiURLKey stays in the store.
void ChildAppState::reset() {
    HeldChanges changes(this);
    changes.assign(isEnrolled_, false, &ChildAppState::isEnrolledChanged);
    changes.assign(deviceID_, QString(), &ChildAppState::deviceIDChanged);
    changes.assign(dohEndpoint_, QString(), &ChildAppState::dohEndpointChanged);
    changes.assign(dohBaseUrl_, QString(), &ChildAppState::dohBaseUrlChanged);
    changes.assign(isConnectedToServer_, false, &ChildAppState::isConnectedToServerChanged);
    changes.assign(lastCheckinTime_, QDateTime(), &ChildAppState::lastCheckinTimeChanged);
    changes.assign(isDohConfigured_, false, &ChildAppState::isDohConfiguredChanged);
    changes.assign(dohConfigWarning_, QString(), &ChildAppState::dohConfigWarningChanged);

    auto& store = platform::defaults();
    store.remove(isEnrolledKey);
    store.remove(deviceIDKey);
    store.remove(dohEndpointKey);
    store.remove(dohBaseUrlKey);
    changes.announce();
}

}  // namespace norvanta::app
