/*
 * Runs the VPN configuration work behind VPNDNSManager's properties, from endpoint checks through
 * load, save, reload, adoption and tunnel start. Calls to configure are serialised: runningChain_
 * holds the chain in progress and waiting_ gathers later calls, and chainEnded hands over from one
 * to the next. Every platform callback holds a QPointer to the manager and returns early once it
 * is gone. Property changes are routed through app::onMain with that pointer rather than made
 * inside the platform callback. handleStatusChange is the single mapping from a tunnel status to
 * the published flags and message, used by the observer, by loading and by startTunnel.
 */
#include "child/VPNDNSManager.h"

#include "app/OnMain.h"
#include "platform/Log.h"
#include "platform/PropertyAssign.h"

#include <QPointer>
#include <QUrl>

#include <atomic>

namespace norvanta::child {

namespace platform = norvanta::platform;
using platform::TunnelProviderManager;
using platform::VPNStatus;

namespace {

// Set by installShared; while it is null, shared() falls back to its own process-long instance.
std::atomic<VPNDNSManager*> installedShared{nullptr};

void log(const QString& message) { platform::log("VPNDNSManager", message.toStdString()); }

QString text(const std::string& value) { return QString::fromStdString(value); }

// The application's own configuration among those loaded: the first whose protocol names our
// packet-tunnel extension.
std::shared_ptr<TunnelProviderManager> ownConfiguration(
    const std::optional<TunnelProviderManager::Managers>& managers) {
    // No list loaded (an error) yields no configuration.
    if (!managers) return nullptr;
    for (const auto& manager : *managers) {
        const auto& protocol = manager->protocolConfiguration();
        // The first manager whose provider bundle is tunnelBundleId is returned; any later match
        // is ignored.
        if (protocol && protocol->providerBundleIdentifier == VPNDNSManager::tunnelBundleId) return manager;
    }
    return nullptr;
}

// An https URL exactly as typed: the scheme is compared before any normalisation.
bool isHttpsURL(const QString& endpoint, QUrl& url) {
    url = QUrl(endpoint, QUrl::StrictMode);
    const qsizetype colon = endpoint.indexOf(QLatin1Char(':'));
    // QUrl lowercases the scheme, so the raw text before the first colon is compared as well: a
    // text starting "HTTPS:" parses with scheme https but fails here, and a text with no colon or
    // a leading colon fails too.
    return url.isValid() && !url.scheme().isEmpty() && colon > 0 && endpoint.left(colon) == QLatin1String("https");
}

void deliver(std::vector<VPNDNSManager::Completion>& completions, const VPNDNSManager::Result& result) {
    // Moves the list out and empties it before any call, so each completion runs once per
    // delivery; empty completions are skipped.
    auto waiting = std::move(completions);
    completions.clear();
    for (auto& completion : waiting) {
        if (completion) completion(result);
    }
}

}  // namespace

VPNDNSManager& VPNDNSManager::shared() {
    // Acquire pairs with the release in installShared, so a manager installed on another thread is
    // seen whole; calls made before installation get the fallback instance.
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
    // Only a registered observer is removed.
    if (statusObserver_) platform::removeVPNStatusObserver(*statusObserver_);
}

void VPNDNSManager::configure(const QString& endpoint, Completion completion) {
    const QPointer<VPNDNSManager> self(this);
    // Shared refusal for bad endpoints: the caller's completion gets invalidEndpoint at once, for
    // example "Invalid DNS endpoint: Invalid HTTPS URL", while the error and status messages are
    // set through onMain.
    auto refuse = [&](const char* reason, const char* status) {
        const VPNDNSError error = VPNDNSError::invalidEndpoint(reason);
        completion(std::unexpected(error));
        app::onMain(self, [description = text(error.errorDescription()), status](VPNDNSManager& vpn) {
            vpn.setErrorMessage(description);
            vpn.setStatusMessage(QString::fromLatin1(status));
        });
    };
    if (endpoint.isEmpty()) {
        // An empty endpoint is refused before parsing and never starts or joins a chain.
        refuse("Endpoint URL is empty", "Configuration failed");
        return;
    }
    QUrl url;
    if (!isHttpsURL(endpoint, url)) {
        refuse("Invalid HTTPS URL", "Invalid endpoint URL");
        return;
    }
    // While a chain runs, a call for the same endpoint joins it only if nothing is waiting;
    // otherwise it joins the waiting chain and replaces its endpoint, so earlier waiting calls end
    // up with the newest endpoint's result.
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
    // Nothing is running, so this call starts a chain of its own.
    runChain(Chain{endpoint, {std::move(completion)}});
}

void VPNDNSManager::runChain(Chain chain) {
    // Shared ownership keeps the chain and its completions alive across the nested callbacks even
    // after chainEnded drops runningChain_.
    auto running = std::make_shared<Chain>(std::move(chain));
    runningChain_ = running;
    log(QStringLiteral("Configuring VPN with DoH endpoint: ") + running->endpoint);
    const QPointer<VPNDNSManager> self(this);
    TunnelProviderManager::loadAllFromPreferences(
        [self, running](std::optional<TunnelProviderManager::Managers> managers,
                        std::optional<platform::VPNError> error) {
            // A manager destroyed while loading ends the chain silently; its completions are never
            // called.
            if (!self) return;
            if (error) {
                const QString description = text(error->description);
                log(QStringLiteral("Error loading VPN configurations: ") + description);
                app::onMain(self, [running, description](VPNDNSManager& vpn) {
                    vpn.setErrorMessage(description);
                    vpn.setStatusMessage(QStringLiteral("Failed to load VPN"));
                    // Fails this chain with loadFailed and lets any waiting chain start.
                    vpn.configureFailed(running, VPNDNSError::loadFailed(description.toStdString()));
                });
                return;
            }
            // An existing configuration is rewritten in place, so the application never holds two.
            auto manager = ownConfiguration(managers);
            // With no configuration of our own, a new one is made and written.
            if (!manager) manager = TunnelProviderManager::make();
            const QUrl url(running->endpoint, QUrl::StrictMode);
            platform::TunnelProviderProtocol protocol;
            protocol.providerBundleIdentifier = tunnelBundleId;
            // The server address is the endpoint's host, or serverAddressWithoutHost when the URL
            // has no host.
            protocol.serverAddress = url.host().isEmpty() ? serverAddressWithoutHost : url.host().toStdString();
            // The endpoint travels to the extension as the single providerConfiguration entry
            // under providerEndpointKey.
            protocol.providerConfiguration = {{providerEndpointKey, running->endpoint.toStdString()}};
            manager->protocolConfiguration() = std::move(protocol);
            manager->configuration.localizedDescription = configurationDescription;
            manager->configuration.isEnabled = true;
            // A connect rule for any interface with on-demand enabled lets the platform bring the
            // tunnel back up on its own.
            manager->configuration.onDemandRules = {
                platform::OnDemandRuleConnect{platform::OnDemandRuleConnect::InterfaceType::any}};
            manager->configuration.isOnDemandEnabled = true;

            manager->saveToPreferences([self, running, manager](std::optional<platform::VPNError> error) {
                if (!self) return;
                if (error) {
                    const QString description = text(error->description);
                    log(QStringLiteral("Failed to save VPN configuration: ") + description);
                    app::onMain(self, [running, description](VPNDNSManager& vpn) {
                        vpn.setErrorMessage(description);
                        vpn.setStatusMessage(QStringLiteral("Configuration failed"));
                        vpn.configureFailed(running, VPNDNSError::saveFailed(description.toStdString()));
                    });
                    return;
                }
                log(QStringLiteral("VPN configuration saved successfully"));
                // After a successful save the configuration is reloaded before adoption; a reload
                // error fails the chain with loadFailed.
                manager->loadFromPreferences([self, running, manager](std::optional<platform::VPNError> error) {
                    if (!self) return;
                    if (error) {
                        const QString description = text(error->description);
                        log(QStringLiteral("Failed to reload VPN configuration: ") + description);
                        app::onMain(self, [running, description](VPNDNSManager& vpn) {
                            vpn.configureFailed(running, VPNDNSError::loadFailed(description.toStdString()));
                        });
                        return;
                    }
                    app::onMain(self, [running, manager](VPNDNSManager& vpn) {
                        // Only a saved and reloaded configuration is adopted as vpnManager_, which
                        // startVPN then uses directly.
                        vpn.vpnManager_ = manager;
                        vpn.setIsConfigured(true);
                        vpn.setErrorMessage(QString());
                        vpn.setStatusMessage(QStringLiteral("VPN configured"));
                        // The chain ends before the tunnel starts, so a waiting chain can begin
                        // while this one's start is still pending.
                        vpn.chainEnded();
                        vpn.startVPN([running](Result started) {
                            if (!started) {
                                log(QStringLiteral("VPN configured but start failed: ") +
                                    text(started.error().errorDescription()));
                            }
                            // Completions receive success even when the start failed; the start
                            // failure is only logged.
                            deliver(running->completions, {});
                        });
                    });
                });
            });
        });
}

void VPNDNSManager::configureFailed(const std::shared_ptr<Chain>& chain, const VPNDNSError& error) {
    // The next waiting chain is started before this chain's completions run, so a completion that
    // calls configure sees that chain as running.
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
    // An adopted configuration starts immediately; otherwise the saved one is loaded first.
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
            // Loading found no configuration of ours, so the caller gets notConfigured and no
            // tunnel start is attempted.
            completion(std::unexpected(VPNDNSError::notConfigured()));
        }
    });
}

void VPNDNSManager::startTunnel(const std::shared_ptr<TunnelProviderManager>& manager, Completion completion) {
    const QPointer<VPNDNSManager> self(this);
    app::onMain(self, [](VPNDNSManager& vpn) {
        vpn.setIsConnecting(true);
        vpn.setStatusMessage(QStringLiteral("Connecting..."));
    });
    auto connection = manager->connection();
    // A failure returned right away ends the attempt: connecting is cleared, the status reads
    // "Connection failed" and the completion gets connectionFailed.
    if (const auto failure = connection->startVPNTunnel()) {
        const QString description = text(failure->description);
        log(QStringLiteral("Failed to start VPN tunnel: ") + description);
        app::onMain(self, [description, completion = std::move(completion)](VPNDNSManager& vpn) {
            vpn.setIsConnecting(false);
            vpn.setStatusMessage(QStringLiteral("Connection failed"));
            completion(std::unexpected(VPNDNSError::connectionFailed(description.toStdString())));
        });
        return;
    }
    log(QStringLiteral("VPN tunnel start initiated"));
    // The outcome is judged from the connection's status one second after the start request, not
    // from a notification.
    app::onMainAfter(
        platform::Seconds(1.0), self, [connection, completion = std::move(completion)](VPNDNSManager& vpn) {
            vpn.setIsConnecting(false);
            const int status = connection->status();
            // A tunnel that was up already reports no change, so no notification replaces the
            // "Connecting..." above: its message is read from its status here.
            if (status == static_cast<int>(VPNStatus::connected)) vpn.handleStatusChange(status);
            // Both connected and still connecting count as success; any other status, such as
            // disconnected, fails with "VPN failed to connect".
            if (status == static_cast<int>(VPNStatus::connected) || status == static_cast<int>(VPNStatus::connecting)) {
                completion({});
            } else {
                completion(std::unexpected(VPNDNSError::connectionFailed("VPN failed to connect")));
            }
        });
}

void VPNDNSManager::loadExistingConfiguration(std::function<void()> completion) {
    const QPointer<VPNDNSManager> self(this);
    TunnelProviderManager::loadAllFromPreferences([self, completion = std::move(completion)](
                                                      std::optional<TunnelProviderManager::Managers> managers,
                                                      std::optional<platform::VPNError> error) {
        // The whole result is applied through onMain; if the manager is gone by then, the
        // completion is not called.
        app::onMain(self, [completion, managers = std::move(managers), error = std::move(error)](VPNDNSManager& vpn) {
            if (error) {
                log(QStringLiteral("Error loading VPN: ") + text(error->description));
                vpn.setIsConfigured(false);
                vpn.setStatusMessage(QStringLiteral("Load error"));
            } else if (auto manager = ownConfiguration(managers)) {
                vpn.vpnManager_ = manager;
                // Adopted whatever its state, but reported as configured only when the saved
                // configuration is enabled, and its current status is published at once.
                vpn.setIsConfigured(manager->isEnabled());
                const int status = manager->connection()->status();
                vpn.handleStatusChange(status);
                log(QStringLiteral("Loaded existing VPN config, status: ") + QString::number(status));
            } else {
                // A configuration adopted earlier stays adopted, and a start under way stays so.
                vpn.setIsConfigured(false);
                vpn.setIsConnected(false);
                vpn.setStatusMessage(QStringLiteral("Not configured"));
                log(QStringLiteral("No existing VPN configuration found"));
            }
            // Every branch, including the error branch, ends by calling the completion if one was
            // given.
            if (completion) completion();
        });
    });
}

void VPNDNSManager::setupStatusObserver() {
    const QPointer<VPNDNSManager> self(this);
    // The returned token is kept so the destructor can remove this observer.
    statusObserver_ = platform::addVPNStatusObserver([self](platform::VPNConnection& connection) {
        if (self) self->handleStatusChange(connection.status());
    });
}

void VPNDNSManager::handleStatusChange(int status) {
    // Only connected sets isConnected; connecting and reasserting set isConnecting, and the other
    // known states clear both.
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
    // An unknown status changes only the message, leaving both flags as they were.
    default: setStatusMessage(QStringLiteral("Unknown")); break;
    }
    log(QStringLiteral("Status changed: ") + statusMessage_);
}

// Each setter hands the field and its change signal to platform::assignProperty.
void VPNDNSManager::setIsConfigured(bool value) {
    platform::assignProperty(this, isConfigured_, value, &VPNDNSManager::isConfiguredChanged);
}

void VPNDNSManager::setIsConnected(bool value) {
    platform::assignProperty(this, isConnected_, value, &VPNDNSManager::isConnectedChanged);
}

void VPNDNSManager::setIsConnecting(bool value) {
    platform::assignProperty(this, isConnecting_, value, &VPNDNSManager::isConnectingChanged);
}

void VPNDNSManager::setStatusMessage(const QString& value) {
    platform::assignProperty(this, statusMessage_, value, &VPNDNSManager::statusMessageChanged);
}

void VPNDNSManager::setErrorMessage(const QString& value) {
    platform::assignProperty(this, errorMessage_, value, &VPNDNSManager::errorMessageChanged);
}

}  // namespace norvanta::child
