#pragma once

#include "client/NetworkService.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace norvanta::app {

// A child device's enrolment (kept in the defaults store) and the live status of its link to the
// service and of its DNS protection (memory only).
class ChildAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ChildAppState is owned by the application entry")
    Q_PROPERTY(bool isEnrolled READ isEnrolled NOTIFY isEnrolledChanged)
    Q_PROPERTY(QString deviceID READ deviceID NOTIFY deviceIDChanged)
    Q_PROPERTY(QString dohEndpoint READ dohEndpoint NOTIFY dohEndpointChanged)
    Q_PROPERTY(QString dohBaseUrl READ dohBaseUrl NOTIFY dohBaseUrlChanged)
    Q_PROPERTY(bool isConnectedToServer READ isConnectedToServer WRITE setIsConnectedToServer NOTIFY
                   isConnectedToServerChanged)
    // Invalid while no check-in has succeeded since start.
    Q_PROPERTY(QDateTime lastCheckinTime READ lastCheckinTime NOTIFY lastCheckinTimeChanged)
    Q_PROPERTY(bool isDohConfigured READ isDohConfigured WRITE setIsDohConfigured NOTIFY isDohConfiguredChanged)
    Q_PROPERTY(QString dohConfigWarning READ dohConfigWarning WRITE setDohConfigWarning NOTIFY dohConfigWarningChanged)

public:
    static constexpr const char* isEnrolledKey = "child_isEnrolled";
    static constexpr const char* deviceIDKey = "child_deviceID";
    static constexpr const char* dohEndpointKey = "child_dohEndpoint";
    static constexpr const char* dohBaseUrlKey = "child_dohBaseUrl";
    // The service-given API base is written under the client's own key, so that its base-URL
    // choice finds it (and prefers it to any region).
    static constexpr const char* apiURLKey = client::NetworkService::apiURLKey;

    // Restores the stored enrolment.
    explicit ChildAppState(QObject* parent = nullptr);

    bool isEnrolled() const { return isEnrolled_; }
    QString deviceID() const { return deviceID_; }
    QString dohEndpoint() const { return dohEndpoint_; }
    QString dohBaseUrl() const { return dohBaseUrl_; }
    bool isConnectedToServer() const { return isConnectedToServer_; }
    QDateTime lastCheckinTime() const { return lastCheckinTime_; }
    bool isDohConfigured() const { return isDohConfigured_; }
    QString dohConfigWarning() const { return dohConfigWarning_; }
    // Whether the device is still enrolled as `deviceId`. Work started for one enrolment checks this
    // before it writes its result: a reset, or a new enrolment, since then makes the result stale.
    bool isEnrolledAs(const QString& deviceId) const { return isEnrolled_ && deviceID_ == deviceId; }

    void setIsConnectedToServer(bool connected);
    void setIsDohConfigured(bool configured);
    void setDohConfigWarning(const QString& warning);

    void loadState();
    // Stores a completed enrolment. An absent base URL leaves the earlier value in place.
    void saveEnrollment(const QString& deviceId, const QString& dohEndpoint, const std::optional<QString>& dohBaseUrl,
                        const std::optional<QString>& apiBaseUrl);
    // Records a successful check-in; absent values leave the stored ones in place.
    void updateDohConfig(const std::optional<QString>& dohEndpoint, const std::optional<QString>& dohBaseUrl);
    // Forgets the enrolment. The service-given API base stays, for the next enrolment too.
    Q_INVOKABLE void reset();

signals:
    void isEnrolledChanged();
    void deviceIDChanged();
    void dohEndpointChanged();
    void dohBaseUrlChanged();
    void isConnectedToServerChanged();
    void lastCheckinTimeChanged();
    void isDohConfiguredChanged();
    void dohConfigWarningChanged();

private:
    bool isEnrolled_ = false;
    QString deviceID_;
    QString dohEndpoint_;
    QString dohBaseUrl_;
    bool isConnectedToServer_ = false;
    QDateTime lastCheckinTime_;
    bool isDohConfigured_ = false;
    QString dohConfigWarning_;
};

}  // namespace norvanta::app
