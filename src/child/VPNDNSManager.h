#pragma once

#include "child/VPNDNSError.h"
#include "platform/VpnPreferences.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace norvanta::child {

// The child device's one owner of the VPN configuration that hands the device's DNS-over-HTTPS
// endpoint to the packet-tunnel extension: builds, saves, reloads and starts it, and publishes
// the tunnel's state. It never stops the tunnel or removes the configuration; the on-demand rule
// lets the platform bring the tunnel back up.
class VPNDNSManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("VPNDNSManager is shared")
    Q_PROPERTY(bool isConfigured READ isConfigured NOTIFY isConfiguredChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectingChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    static constexpr const char* tunnelBundleId = "app.norvanta.norvanta.PacketTunnel";
    static constexpr const char* providerEndpointKey = "dohEndpoint";
    static constexpr const char* configurationDescription = "Norvanta Internet Protection";
    static constexpr const char* serverAddressWithoutHost = "Norvanta DNS";

    using Result = std::expected<void, VPNDNSError>;
    using Completion = std::function<void(Result)>;

    // The instance every screen and the background service use: the installed one, else one made
    // on first use that lives for the process.
    static VPNDNSManager& shared();
    static void installShared(VPNDNSManager* manager);

    // Loads the saved configuration and registers for status changes.
    explicit VPNDNSManager(QObject* parent = nullptr);
    ~VPNDNSManager() override;

    bool isConfigured() const { return isConfigured_; }
    bool isConnected() const { return isConnected_; }
    bool isConnecting() const { return isConnecting_; }
    QString statusMessage() const { return statusMessage_; }
    QString errorMessage() const { return errorMessage_; }
    std::shared_ptr<platform::TunnelProviderManager> vpnManager() const { return vpnManager_; }

    // Writes (or rewrites) the one configuration for `endpoint`, saves and reloads it, adopts it
    // and starts the tunnel. Succeeds once saved and reloaded, whatever the start then does.
    // One load-save-reload chain runs at a time: a call that arrives meanwhile waits, the newest
    // waiting endpoint wins, and every waiting call gets the result of the chain that carries it.
    void configure(const QString& endpoint, Completion completion);
    // Starts the adopted configuration's tunnel, loading the saved one first when none is adopted.
    void startVPN(Completion completion);
    Q_INVOKABLE void startVPN() {
        startVPN([](Result) {});
    }
    void loadExistingConfiguration(std::function<void()> completion = {});
    void startTunnel(const std::shared_ptr<platform::TunnelProviderManager>& manager, Completion completion);
    void handleStatusChange(int status);

signals:
    void isConfiguredChanged();
    void isConnectedChanged();
    void isConnectingChanged();
    void statusMessageChanged();
    void errorMessageChanged();

private:
    struct Chain {
        QString endpoint;
        std::vector<Completion> completions;
    };
    void setupStatusObserver();
    void runChain(Chain chain);
    void chainEnded();
    void configureFailed(const std::shared_ptr<Chain>& chain, const VPNDNSError& error);
    void setIsConfigured(bool value);
    void setIsConnected(bool value);
    void setIsConnecting(bool value);
    void setStatusMessage(const QString& value);
    void setErrorMessage(const QString& value);

    bool isConfigured_ = false;
    bool isConnected_ = false;
    bool isConnecting_ = false;
    QString statusMessage_ = QStringLiteral("Not configured");
    QString errorMessage_;
    std::shared_ptr<platform::TunnelProviderManager> vpnManager_;
    std::optional<std::uint64_t> statusObserver_;

    // The chain in its load-save-reload steps, if any, and the calls waiting for the next one.
    std::optional<QString> runningEndpoint_;
    std::shared_ptr<Chain> runningChain_;
    std::optional<Chain> waiting_;
};

}  // namespace norvanta::child
