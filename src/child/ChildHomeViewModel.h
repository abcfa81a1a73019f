#pragma once

#include "app/ChildAppState.h"
#include "app/ui/RelativeTimeTick.h"
#include "child/VPNDNSManager.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::child {

// The home screen of an enrolled child device: whether the device is in touch with the service
// and the state of its DNS protection, with the actions to enable or reconnect protection,
// check in at once and open the settings. Each time it comes into view it restarts the
// background sequence.
class ChildHomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::ChildAppState* childAppState READ childAppState WRITE setChildAppState NOTIFY
                   childAppStateChanged)
    Q_PROPERTY(norvanta::child::VPNDNSManager* vpnManager READ vpnManager CONSTANT)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(bool showDoHInstructions READ showDoHInstructions WRITE setShowDoHInstructions NOTIFY
                   showDoHInstructionsChanged)
    Q_PROPERTY(bool isPulsing READ isPulsing NOTIFY isPulsingChanged)
    // The status circle and the first status card, by the link to the service.
    Q_PROPERTY(bool isServerConnected READ isServerConnected NOTIFY stateChanged)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY stateChanged)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY stateChanged)
    Q_PROPERTY(QString statusSubtitle READ statusSubtitle NOTIFY stateChanged)
    Q_PROPERTY(QString serverConnectionText READ serverConnectionText NOTIFY stateChanged)
    // The second status card and the protection card, by the VPN state.
    Q_PROPERTY(QString vpnStatusText READ vpnStatusText NOTIFY stateChanged)
    Q_PROPERTY(ProtectionCard protectionCard READ protectionCard NOTIFY stateChanged)
    Q_PROPERTY(QString protectionRequiredText READ protectionRequiredText NOTIFY stateChanged)
    Q_PROPERTY(bool hasLastCheckin READ hasLastCheckin NOTIFY stateChanged)
    // Read from the clock: announced again whenever it reads differently while the screen is shown.
    Q_PROPERTY(QString lastCheckinText READ lastCheckinText NOTIFY lastCheckinTextChanged)

public:
    enum class ProtectionCard { Active, Connecting, Disconnected, ProtectionRequired };
    Q_ENUM(ProtectionCard)

    explicit ChildHomeViewModel(QObject* parent = nullptr);

    app::ChildAppState* childAppState() const { return childAppState_; }
    void setChildAppState(app::ChildAppState* state);
    VPNDNSManager* vpnManager() const { return &VPNDNSManager::shared(); }
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool value);
    bool showDoHInstructions() const { return showDoHInstructions_; }
    void setShowDoHInstructions(bool value);
    bool isPulsing() const { return isPulsing_; }

    bool isServerConnected() const;
    QString statusSymbol() const;
    QString statusTitle() const;
    QString statusSubtitle() const;
    QString serverConnectionText() const;
    QString vpnStatusText() const;
    ProtectionCard protectionCard() const;
    QString protectionRequiredText() const;
    bool hasLastCheckin() const;
    QString lastCheckinText() const;
    const app::RelativeTimeTick& relativeTimeTick() const { return tick_; }

    // "Just now", "n minute(s) ago", or the short time of day of `date`, counted to now.
    static QString timeAgoText(const QDateTime& date);

    // The screen came into view; it stays in view until it goes (the enrolment screen replaces it).
    Q_INVOKABLE void appeared();
    // The status circle came into view: the ring starts breathing, for good.
    Q_INVOKABLE void statusCircleShown();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void enableProtection();

signals:
    void childAppStateChanged();
    void showSettingsChanged();
    void showDoHInstructionsChanged();
    void isPulsingChanged();
    void stateChanged();
    void lastCheckinTextChanged();

private:
    // Announces the last check-in text when it reads differently from the one last announced.
    void redrawLastCheckin();

    QPointer<app::ChildAppState> childAppState_;
    QMetaObject::Connection stateConnections_[4];
    bool showSettings_ = false;
    bool showDoHInstructions_ = false;
    bool isPulsing_ = false;
    app::RelativeTimeTick tick_;
    QString announcedCheckinText_;
};

}  // namespace norvanta::child
