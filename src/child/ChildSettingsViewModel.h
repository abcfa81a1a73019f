#pragma once

#include "app/ChildAppState.h"
#include "child/VPNDNSManager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::child {

// The settings sheet of an enrolled child device: its identity, its link to the service, the
// VPN configuration, the endpoint it was given, and the maintenance actions (reconnect or enable,
// copy the endpoint, synchronise at once, reset the enrolment).
class ChildSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::ChildAppState* childAppState READ childAppState WRITE setChildAppState NOTIFY
                   childAppStateChanged)
    Q_PROPERTY(norvanta::child::VPNDNSManager* vpnManager READ vpnManager CONSTANT)
    Q_PROPERTY(bool showResetConfirmation READ showResetConfirmation WRITE setShowResetConfirmation NOTIFY
                   showResetConfirmationChanged)
    Q_PROPERTY(QString deviceIdText READ deviceIdText NOTIFY stateChanged)
    Q_PROPERTY(bool showsReconnect READ showsReconnect NOTIFY stateChanged)
    Q_PROPERTY(bool showsEnable READ showsEnable NOTIFY stateChanged)

public:
    explicit ChildSettingsViewModel(QObject* parent = nullptr);

    app::ChildAppState* childAppState() const { return childAppState_; }
    void setChildAppState(app::ChildAppState* state);
    VPNDNSManager* vpnManager() const { return &VPNDNSManager::shared(); }
    bool showResetConfirmation() const { return showResetConfirmation_; }
    void setShowResetConfirmation(bool value);

    // The first 8 characters of the device identifier, then "...".
    QString deviceIdText() const;
    // A saved configuration that is not connected (still connecting counts) can only be restarted.
    bool showsReconnect() const;
    // Without a configuration, only the full enable path.
    bool showsEnable() const;

    Q_INVOKABLE void reconnectVPN();
    Q_INVOKABLE void enableProtection();
    Q_INVOKABLE void copyEndpoint();
    Q_INVOKABLE void forceSync();
    // Stops the timers, forgets the enrolment and closes the sheet; the VPN configuration stays.
    Q_INVOKABLE void resetEnrollment();

signals:
    void childAppStateChanged();
    void showResetConfirmationChanged();
    void stateChanged();
    // The sheet is to close.
    void dismiss();

private:
    QPointer<app::ChildAppState> childAppState_;
    QMetaObject::Connection deviceIDConnection_;
    bool showResetConfirmation_ = false;
};

}  // namespace norvanta::child
