#include "child/VPNDNSManager.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QPointer>
#include <QUrl>

#include <atomic>

namespace norvanta::child {

namespace platform = norvanta::platform;
using platform::TunnelProviderManager;
using platform::VPNStatus;

namespace {

std::atomic<VPNDNSManager*> installedShared{nullptr};

void log(const QString& message) { platform::log("VPNDNSManager", message.toStdString()); }

QString text(const std::string& value) { return QString::fromStdString(value); }

// The application's own configuration among those loaded: the first whose protocol names our
// packet-tunnel extension.
std::shared_ptr<TunnelProviderManager> ownConfiguration(
    const std::optional<TunnelProviderManager::Managers>& managers) {
    if (!managers) return nullptr;
    for (const auto& manager : *managers) {
        const auto& protocol = manager->protocolConfiguration();
        if (protocol && protocol->providerBundleIdentifier == VPNDNSManager::tunnelBundleId) return manager;
    }
    return nullptr;
}

// An https URL exactly as typed: the scheme is compared before any normalisation.
bool isHttpsURL(const QString& endpoint, QUrl& url) {
    url = QUrl(endpoint, QUrl::StrictMode);
    const qsizetype colon = endpoint.indexOf(QLatin1Char(':'));
    return url.isValid() && !url.scheme().isEmpty() && colon > 0 && endpoint.left(colon) == QLatin1String("https");
}

void deliver(std::vector<VPNDNSManager::Completion>& completions, const VPNDNSManager::Result& result) {
    auto waiting = std::move(completions);
    completions.clear();
    for (auto& completion : waiting) {
        if (completion) completion(result);
    }
}

}  // namespace

VPNDNSManager& VPNDNSManager::shared() {
    if (VPNDNSManager* installed = installedShared.load(std::memory_order_acquire)) return *installed;
    static auto* manager = new VPNDNSManager;  // lives for the process, as its status registration does
    return *manager;
}

void VPNDNSManager::installShared(VPNDNSManager* manager) { installedShared.store(manager, std::memory_order_release); }

VPNDNSManager::VPNDNSManager(QObject* parent) : QObject(parent) {
    loadExistingConfiguration();
    setupStatusObserver();
}

VPNDNSManager::~VPNDNSManager() {
    if (statusObserver_) platform::removeVPNStatusObserver(*statusObserver_);
}

void VPNDNSManager::configure(const QString& endpoint, Completion completion) {
    const QPointer<VPNDNSManager> self(this);
    auto refuse = [&](const char* reason, const char* status) {
        const VPNDNSError error = VPNDNSError::invalidEndpoint(reason);
        completion(std::unexpected(error));
        platform::mainQueue().async([self, description = text(error.errorDescription()), status] {
            if (!self) return;
            self->setErrorMessage(description);
            self->setStatusMessage(QString::fromLatin1(status));
        });
    };
    if (endpoint.isEmpty()) {
        refuse("Endpoint URL is empty", "Configuration failed");
        return;
    }
    QUrl url;
    if (!isHttpsURL(endpoint, url)) {
        refuse("Invalid HTTPS URL", "Invalid endpoint URL");
        return;
    }
    if (runningChain_) {
        // The running chain already writes this endpoint: its result is this call's result.
        if (!waiting_ && runningChain_->endpoint == endpoint) {
            runningChain_->completions.push_back(std::move(completion));
            return;
        }
        if (!waiting_) waiting_.emplace();
        waiting_->endpoint = endpoint;
        waiting_->completions.push_back(std::move(completion));
        return;
    }
    runChain(Chain{endpoint, {std::move(completion)}});
}

void VPNDNSManager::runChain(Chain chain) {
    auto running = std::make_shared<Chain>(std::move(chain));
    runningChain_ = running;
    log(QStringLiteral("Configuring VPN with DoH endpoint: ") + running->endpoint);
    const QPointer<VPNDNSManager> self(this);
    TunnelProviderManager::loadAllFromPreferences(
        [self, running](std::optional<TunnelProviderManager::Managers> managers,
                        std::optional<platform::VPNError> error) {
            if (!self) return;
            if (error) {
                const QString description = text(error->description);
                log(QStringLiteral("Error loading VPN configurations: ") + description);
                platform::mainQueue().async([self, running, description] {
                    if (!self) return;
                    self->setErrorMessage(description);
                    self->setStatusMessage(QStringLiteral("Failed to load VPN"));
                    self->configureFailed(running, VPNDNSError::loadFailed(description.toStdString()));
                });
                return;
            }
            // An existing configuration is rewritten in place, so the application never holds two.
            auto manager = ownConfiguration(managers);
            if (!manager) manager = TunnelProviderManager::make();
            const QUrl url(running->endpoint, QUrl::StrictMode);
            platform::TunnelProviderProtocol protocol;
            protocol.providerBundleIdentifier = tunnelBundleId;
            protocol.serverAddress = url.host().isEmpty() ? serverAddressWithoutHost : url.host().toStdString();
            protocol.providerConfiguration = {{providerEndpointKey, running->endpoint.toStdString()}};
            manager->protocolConfiguration() = std::move(protocol);
            manager->configuration.localizedDescription = configurationDescription;
            manager->configuration.isEnabled = true;
            manager->configuration.onDemandRules = {
                platform::OnDemandRuleConnect{platform::OnDemandRuleConnect::InterfaceType::any}};
            manager->configuration.isOnDemandEnabled = true;

            manager->saveToPreferences([self, running, manager](std::optional<platform::VPNError> error) {
                if (!self) return;
                if (error) {
                    const QString description = text(error->description);
                    log(QStringLiteral("Failed to save VPN configuration: ") + description);
                    platform::mainQueue().async([self, running, description] {
                        if (!self) return;
                        self->setErrorMessage(description);
                        self->setStatusMessage(QStringLiteral("Configuration failed"));
                        self->configureFailed(running, VPNDNSError::saveFailed(description.toStdString()));
                    });
                    return;
                }
                log(QStringLiteral("VPN configuration saved successfully"));
                manager->loadFromPreferences([self, running, manager](std::optional<platform::VPNError> error) {
                    if (!self) return;
                    if (error) {
                        const QString description = text(error->description);
                        log(QStringLiteral("Failed to reload VPN configuration: ") + description);
                        platform::mainQueue().async([self, running, description] {
                            if (self)
                                self->configureFailed(running, VPNDNSError::loadFailed(description.toStdString()));
                        });
                        return;
                    }
                    platform::mainQueue().async([self, running, manager] {
                        if (!self) return;
                        self->vpnManager_ = manager;
                        self->setIsConfigured(true);
                        self->setErrorMessage(QString());
                        self->setStatusMessage(QStringLiteral("VPN configured"));
                        self->chainEnded();
                        self->startVPN([running](Result started) {
                            if (!started) {
                                log(QStringLiteral("VPN configured but start failed: ") +
                                    text(started.error().errorDescription()));
                            }
                            deliver(running->completions, {});
                        });
                    });
                });
            });
        });
}

void VPNDNSManager::configureFailed(const std::shared_ptr<Chain>& chain, const VPNDNSError& error) {
    chainEnded();
    deliver(chain->completions, std::unexpected(error));
}

void VPNDNSManager::chainEnded() {
    runningChain_.reset();
    if (waiting_) {
        Chain next = std::move(*waiting_);
        waiting_.reset();
        runChain(std::move(next));
    }
}

void VPNDNSManager::startVPN(Completion completion) {
    if (vpnManager_) {
        startTunnel(vpnManager_, std::move(completion));
        return;
    }
    const QPointer<VPNDNSManager> self(this);
    loadExistingConfiguration([self, completion = std::move(completion)] {
        if (!self) return;
        if (self->vpnManager_) {
            self->startTunnel(self->vpnManager_, completion);
        } else {
            completion(std::unexpected(VPNDNSError::notConfigured()));
        }
    });
}

void VPNDNSManager::startTunnel(const std::shared_ptr<TunnelProviderManager>& manager, Completion completion) {
    const QPointer<VPNDNSManager> self(this);
    platform::mainQueue().async([self] {
        if (!self) return;
        self->setIsConnecting(true);
        self->setStatusMessage(QStringLiteral("Connecting..."));
    });
    auto connection = manager->connection();
    if (const auto failure = connection->startVPNTunnel()) {
        const QString description = text(failure->description);
        log(QStringLiteral("Failed to start VPN tunnel: ") + description);
        platform::mainQueue().async([self, description, completion = std::move(completion)] {
            if (!self) return;
            self->setIsConnecting(false);
            self->setStatusMessage(QStringLiteral("Connection failed"));
            completion(std::unexpected(VPNDNSError::connectionFailed(description.toStdString())));
        });
        return;
    }
    log(QStringLiteral("VPN tunnel start initiated"));
    platform::mainQueue().asyncAfter(platform::Seconds(1.0), [self, connection, completion = std::move(completion)] {
        if (!self) return;
        self->setIsConnecting(false);
        const int status = connection->status();
        // A tunnel that was up already reports no change, so no notification replaces the
        // "Connecting..." above: its message is read from its status here.
        if (status == static_cast<int>(VPNStatus::connected)) self->handleStatusChange(status);
        if (status == static_cast<int>(VPNStatus::connected) || status == static_cast<int>(VPNStatus::connecting)) {
            completion({});
        } else {
            completion(std::unexpected(VPNDNSError::connectionFailed("VPN failed to connect")));
        }
    });
}

void VPNDNSManager::loadExistingConfiguration(std::function<void()> completion) {
    const QPointer<VPNDNSManager> self(this);
    TunnelProviderManager::loadAllFromPreferences(
        [self, completion = std::move(completion)](std::optional<TunnelProviderManager::Managers> managers,
                                                   std::optional<platform::VPNError> error) {
            platform::mainQueue().async([self, completion, managers = std::move(managers), error = std::move(error)] {
                if (!self) return;
                if (error) {
                    log(QStringLiteral("Error loading VPN: ") + text(error->description));
                    self->setIsConfigured(false);
                    self->setStatusMessage(QStringLiteral("Load error"));
                } else if (auto manager = ownConfiguration(managers)) {
                    self->vpnManager_ = manager;
                    self->setIsConfigured(manager->isEnabled());
                    const int status = manager->connection()->status();
                    self->handleStatusChange(status);
                    log(QStringLiteral("Loaded existing VPN config, status: ") + QString::number(status));
                } else {
                    // A configuration adopted earlier stays adopted, and a start under way stays so.
                    self->setIsConfigured(false);
                    self->setIsConnected(false);
                    self->setStatusMessage(QStringLiteral("Not configured"));
                    log(QStringLiteral("No existing VPN configuration found"));
                }
                if (completion) completion();
            });
        });
}

void VPNDNSManager::setupStatusObserver() {
    const QPointer<VPNDNSManager> self(this);
    statusObserver_ = platform::addVPNStatusObserver([self](platform::VPNConnection& connection) {
        if (self) self->handleStatusChange(connection.status());
    });
}

void VPNDNSManager::handleStatusChange(int status) {
    switch (status) {
    case static_cast<int>(VPNStatus::invalid):
        setIsConnected(false);
        setIsConnecting(false);
        setStatusMessage(QStringLiteral("Invalid"));
        break;
    case static_cast<int>(VPNStatus::disconnected):
        setIsConnected(false);
        setIsConnecting(false);
        setStatusMessage(QStringLiteral("Disconnected"));
        break;
    case static_cast<int>(VPNStatus::connecting):
        setIsConnected(false);
        setIsConnecting(true);
        setStatusMessage(QStringLiteral("Connecting..."));
        break;
    case static_cast<int>(VPNStatus::connected):
        setIsConnected(true);
        setIsConnecting(false);
        setStatusMessage(QStringLiteral("DNS Protection Active"));
        break;
    case static_cast<int>(VPNStatus::reasserting):
        setIsConnected(false);
        setIsConnecting(true);
        setStatusMessage(QStringLiteral("Reconnecting..."));
        break;
    case static_cast<int>(VPNStatus::disconnecting):
        setIsConnected(false);
        setIsConnecting(false);
        setStatusMessage(QStringLiteral("Disconnecting..."));
        break;
    default: setStatusMessage(QStringLiteral("Unknown")); break;
    }
    log(QStringLiteral("Status changed: ") + statusMessage_);
}

void VPNDNSManager::setIsConfigured(bool value) {
    if (isConfigured_ == value) return;
    isConfigured_ = value;
    emit isConfiguredChanged();
}

void VPNDNSManager::setIsConnected(bool value) {
    if (isConnected_ == value) return;
    isConnected_ = value;
    emit isConnectedChanged();
}

void VPNDNSManager::setIsConnecting(bool value) {
    if (isConnecting_ == value) return;
    isConnecting_ = value;
    emit isConnectingChanged();
}

void VPNDNSManager::setStatusMessage(const QString& value) {
    if (statusMessage_ == value) return;
    statusMessage_ = value;
    emit statusMessageChanged();
}

void VPNDNSManager::setErrorMessage(const QString& value) {
    if (errorMessage_ == value) return;
    errorMessage_ = value;
    emit errorMessageChanged();
}

}  // namespace norvanta::child
