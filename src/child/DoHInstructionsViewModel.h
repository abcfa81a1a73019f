#pragma once

#include "app/ChildAppState.h"
#include "child/VPNDNSManager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace norvanta::child {

// The sheet that explains how to switch DNS protection on: automatically through the VPN, or by
// hand with seven steps and the device's DNS-over-HTTPS endpoint to copy.
class DoHInstructionsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::ChildAppState* childAppState READ childAppState WRITE setChildAppState NOTIFY
                   childAppStateChanged)
    Q_PROPERTY(norvanta::child::VPNDNSManager* vpnManager READ vpnManager CONSTANT)
    Q_PROPERTY(bool isApplyingDNS READ isApplyingDNS NOTIFY isApplyingDNSChanged)
    // The manual steps, each {number, title, description, isLast}.
    Q_PROPERTY(QVariantList steps READ steps CONSTANT)

public:
    static constexpr double dismissCheckDelay = 2.0;

    explicit DoHInstructionsViewModel(QObject* parent = nullptr);

    app::ChildAppState* childAppState() const { return childAppState_; }
    void setChildAppState(app::ChildAppState* state);
    VPNDNSManager* vpnManager() const { return &VPNDNSManager::shared(); }
    bool isApplyingDNS() const { return isApplyingDNS_; }
    static QVariantList steps();

    // Configures and starts the VPN; two seconds later the sheet closes if a configuration exists.
    Q_INVOKABLE void enableProtection();
    Q_INVOKABLE void copyEndpoint();

signals:
    void childAppStateChanged();
    void isApplyingDNSChanged();
    void dismiss();

private:
    void setIsApplyingDNS(bool value);

    QPointer<app::ChildAppState> childAppState_;
    bool isApplyingDNS_ = false;
};

}  // namespace norvanta::child
