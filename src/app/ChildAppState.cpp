#include "app/ChildAppState.h"
#include "app/PropertyAssign.h"

#include "platform/Clock.h"
#include "platform/DefaultsStore.h"

#include <chrono>

namespace norvanta::app {

namespace platform = norvanta::platform;

namespace {

QString storedText(const char* key) {
    const auto value = platform::defaults().string(key);
    return value ? QString::fromStdString(*value) : QString();
}

void store(const char* key, const QString& text) { platform::defaults().set(key, text.toStdString()); }

QDateTime currentDate() {
    const auto sinceEpoch = platform::clock().now().time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count(),
                                          Qt::UTC);
}

}  // namespace

ChildAppState::ChildAppState(QObject* parent) : QObject(parent) { loadState(); }

void ChildAppState::setIsEnrolled(bool enrolled) {
    assignProperty(this, isEnrolled_, enrolled, &ChildAppState::isEnrolledChanged);
}

void ChildAppState::setDeviceID(const QString& id) {
    assignProperty(this, deviceID_, id, &ChildAppState::deviceIDChanged);
}

void ChildAppState::setDohEndpoint(const QString& endpoint) {
    assignProperty(this, dohEndpoint_, endpoint, &ChildAppState::dohEndpointChanged);
}

void ChildAppState::setDohBaseUrl(const QString& url) {
    assignProperty(this, dohBaseUrl_, url, &ChildAppState::dohBaseUrlChanged);
}

void ChildAppState::setIsConnectedToServer(bool connected) {
    assignProperty(this, isConnectedToServer_, connected, &ChildAppState::isConnectedToServerChanged);
}

void ChildAppState::setLastCheckinTime(const QDateTime& time) {
    assignProperty(this, lastCheckinTime_, time, &ChildAppState::lastCheckinTimeChanged);
}

void ChildAppState::setIsDohConfigured(bool configured) {
    assignProperty(this, isDohConfigured_, configured, &ChildAppState::isDohConfiguredChanged);
}

void ChildAppState::setDohConfigWarning(const QString& warning) {
    assignProperty(this, dohConfigWarning_, warning, &ChildAppState::dohConfigWarningChanged);
}

void ChildAppState::loadState() {
    setIsEnrolled(platform::defaults().boolValue(isEnrolledKey));
    setDeviceID(storedText(deviceIDKey));
    setDohEndpoint(storedText(dohEndpointKey));
    setDohBaseUrl(storedText(dohBaseUrlKey));
}

void ChildAppState::saveEnrollment(const QString& deviceId, const QString& dohEndpoint,
                                   const std::optional<QString>& dohBaseUrl, const std::optional<QString>& apiBaseUrl) {
    setDeviceID(deviceId);
    setDohEndpoint(dohEndpoint);
    setIsEnrolled(true);

    platform::defaults().set(isEnrolledKey, true);
    store(deviceIDKey, deviceId);
    store(dohEndpointKey, dohEndpoint);

    if (dohBaseUrl) {
        setDohBaseUrl(*dohBaseUrl);
        store(dohBaseUrlKey, *dohBaseUrl);
    }
    if (apiBaseUrl) store(apiURLKey, *apiBaseUrl);
}

void ChildAppState::updateDohConfig(const std::optional<QString>& dohEndpoint,
                                    const std::optional<QString>& dohBaseUrl) {
    if (dohEndpoint) {
        setDohEndpoint(*dohEndpoint);
        store(dohEndpointKey, *dohEndpoint);
    }
    if (dohBaseUrl) {
        setDohBaseUrl(*dohBaseUrl);
        store(dohBaseUrlKey, *dohBaseUrl);
    }
    setIsConnectedToServer(true);
    setLastCheckinTime(currentDate());
}

void ChildAppState::reset() {
    setIsEnrolled(false);
    setDeviceID({});
    setDohEndpoint({});
    setDohBaseUrl({});
    setIsConnectedToServer(false);
    setLastCheckinTime({});
    setIsDohConfigured(false);
    setDohConfigWarning({});

    auto& store = platform::defaults();
    store.remove(isEnrolledKey);
    store.remove(deviceIDKey);
    store.remove(dohEndpointKey);
    store.remove(dohBaseUrlKey);
}

}  // namespace norvanta::app
