#pragma once

#include "app/ChildAppState.h"
#include "app/ChildBackgroundService.h"
#include "child/VPNDNSManager.h"
#include "platform/Dispatch.h"
#include "records/Records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace norvanta::child {

// Keeps an enrolled child device in touch with the service (a check-in every 60 seconds) and
// supervises its DNS protection (a VPN status check every 15 seconds): configures the VPN when
// the endpoint is known, has changed or protection is missing, restarts a configured tunnel that
// is down, and writes the link and protection state into ChildAppState. Both timers run on the
// main run loop, so they fire only while the application runs.
class BackgroundService : public QObject, public app::ChildBackgroundService {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BackgroundService is shared")
    Q_PROPERTY(bool hasAttemptedDNSConfig READ hasAttemptedDNSConfig WRITE setHasAttemptedDNSConfig NOTIFY
                   hasAttemptedDNSConfigChanged)

public:
    static constexpr double checkinInterval = 60.0;
    static constexpr double vpnStatusCheckInterval = 15.0;
    // The status decision waits this long after asking the VPN manager to reload.
    static constexpr double statusDecisionDelay = 0.3;

    explicit BackgroundService(VPNDNSManager& vpnManager, QObject* parent = nullptr);
    ~BackgroundService() override;

    bool hasAttemptedDNSConfig() const { return hasAttemptedDNSConfig_; }
    void setHasAttemptedDNSConfig(bool value);
    app::ChildAppState* childAppState() const { return childAppState_; }
    const std::shared_ptr<platform::Timer>& checkinTimer() const { return checkinTimer_; }
    const std::shared_ptr<platform::Timer>& vpnStatusTimer() const { return vpnStatusTimer_; }
    VPNDNSManager& vpnManager() const { return vpnManager_; }

    void setChildAppState(app::ChildAppState* state) override;
    Q_INVOKABLE void stopTimers() override;
    void startCheckinTimer() override;
    void startVPNStatusTimer() override;
    // At most one check-in is in flight for a device; a call meanwhile leaves it to that one.
    Q_INVOKABLE void performCheckin() override;
    Q_INVOKABLE void applyVPNDNSConfiguration() override;
    Q_INVOKABLE void checkVPNStatus() override;
    using ChildBackgroundService::startServices;
    Q_INVOKABLE void startServices(norvanta::app::ChildAppState* state) {
        if (state) ChildBackgroundService::startServices(*state);
    }
    // The user's enable action: a fresh configure attempt even after an automatic one.
    Q_INVOKABLE void enableProtection() override;

signals:
    void hasAttemptedDNSConfigChanged();

private:
    void checkinCompleted(const QString& deviceId, const client::Result<records::CheckinResponse>& result);
    void decideVPNStatus(const QString& deviceId);
    // The state when it is still there and enrolled.
    app::ChildAppState* enrolledState() const;
    // The state when it is still there and enrolled as `deviceId`: where a result that arrives
    // later, for the enrolment it was started for, may be written. Null after a reset or a new
    // enrolment, which the result must then leave alone.
    app::ChildAppState* stateEnrolledAs(const QString& deviceId) const;
    void configureCompleted(const QString& deviceId, const VPNDNSManager::Result& result);

    VPNDNSManager& vpnManager_;
    QPointer<app::ChildAppState> childAppState_;
    std::shared_ptr<platform::Timer> checkinTimer_;
    std::shared_ptr<platform::Timer> vpnStatusTimer_;
    bool hasAttemptedDNSConfig_ = false;
    std::optional<QString> checkinInFlightFor_;
};

}  // namespace norvanta::child
