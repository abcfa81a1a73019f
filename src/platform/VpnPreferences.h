#pragma once

#include "Clock.h"
#include "DefaultsStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace norvanta::platform {

// The tunnel's state as the platform reports it. Reports may carry values outside this list.
enum class VPNStatus : int {
    invalid = 0,
    disconnected = 1,
    connecting = 2,
    connected = 3,
    reasserting = 4,
    disconnecting = 5,
};

// A failure of a VPN preferences operation, with the platform's description.
struct VPNError {
    std::string description;
};

// Names the packet-tunnel extension and carries what it is handed.
struct TunnelProviderProtocol {
    std::string providerBundleIdentifier;
    std::string serverAddress;
    std::map<std::string, std::string> providerConfiguration;
    bool operator==(const TunnelProviderProtocol&) const = default;
};

// The on-demand rule that brings the tunnel up whenever it is down.
struct OnDemandRuleConnect {
    enum class InterfaceType : int { any = 0, ethernet = 1, wifi = 2, cellular = 3 };
    InterfaceType interfaceTypeMatch = InterfaceType::any;
    bool operator==(const OnDemandRuleConnect&) const = default;
};

// What is saved of one configuration.
struct VPNConfiguration {
    std::optional<TunnelProviderProtocol> protocolConfiguration;
    std::string localizedDescription;
    bool isEnabled = false;
    std::vector<OnDemandRuleConnect> onDemandRules;
    bool isOnDemandEnabled = false;
    bool operator==(const VPNConfiguration&) const = default;
};

// The connection of one saved configuration. Every manager of that configuration shares it.
class VPNConnection {
public:
    explicit VPNConnection(std::string configurationId) : configurationId_(std::move(configurationId)) {}
    // The raw status (see VPNStatus).
    int status() const;
    // Asks the platform to start the tunnel: fails at once, or returns and connects later.
    std::optional<VPNError> startVPNTunnel();
    // Empty for the connection of a configuration that was never saved.
    const std::string& configurationId() const { return configurationId_; }

private:
    friend class VPNPreferences;
    std::string configurationId_;
    mutable std::mutex mutex_;
    int status_ = static_cast<int>(VPNStatus::invalid);
};

// One of the application's VPN configurations: a copy of the saved one (or a new one) that is
// edited in place and written back with saveToPreferences. Completions run on the main queue.
class TunnelProviderManager : public std::enable_shared_from_this<TunnelProviderManager> {
public:
    using Completion = std::function<void(std::optional<VPNError>)>;
    using Managers = std::vector<std::shared_ptr<TunnelProviderManager>>;
    using LoadAllCompletion = std::function<void(std::optional<Managers>, std::optional<VPNError>)>;

    // The application's saved configurations, in the order they were first saved (possibly none).
    static void loadAllFromPreferences(LoadAllCompletion completion);
    // A new configuration, not yet saved.
    static std::shared_ptr<TunnelProviderManager> make();

    VPNConfiguration configuration;
    // Shorthands for the fields of `configuration`.
    std::optional<TunnelProviderProtocol>& protocolConfiguration() { return configuration.protocolConfiguration; }
    const std::optional<TunnelProviderProtocol>& protocolConfiguration() const {
        return configuration.protocolConfiguration;
    }
    bool isEnabled() const { return configuration.isEnabled; }

    // Writes the configuration (a new one gets its identity here). An error means nothing was saved.
    void saveToPreferences(Completion completion);
    // Replaces the fields with what is saved.
    void loadFromPreferences(Completion completion);
    std::shared_ptr<VPNConnection> connection();
    // Empty until the first successful save.
    std::string identifier() const;

    explicit TunnelProviderManager(std::string identifier) : identifier_(std::move(identifier)) {}

private:
    mutable std::mutex mutex_;
    std::string identifier_;
    std::shared_ptr<VPNConnection> unsavedConnection_;
};

using VPNStatusObserver = std::function<void(VPNConnection& connection)>;
// Registers for every status change of the application's tunnels, delivered on the main queue.
// Returns a token for removeVPNStatusObserver.
std::uint64_t addVPNStatusObserver(VPNStatusObserver observer);
void removeVPNStatusObserver(std::uint64_t token);

// The platform's VPN preferences and the packet tunnel behind them. The tunnel itself is outside
// the system: here a started connection is a state machine that goes connecting, then connected
// after `connectDelay`. Tests drive it: fail an operation, hold saves or starts and release them,
// drop a connected tunnel, report any status.
//
// On a phone the person answers a permission prompt before a configuration is first saved, and a
// tunnel can go down by itself. The application's preferences (`vpnPreferences()`) read two
// settings from its environment at first use that bring both about on the desktop; without them
// every save is allowed and a tunnel stays up:
//   NORVANTA_VPN_DECLINE=<n>       the person declines the prompt of the first n saves: each fails
//                                  with `declinedPromptDescription` and saves nothing; later saves
//                                  succeed, as once the person allows it.
//   NORVANTA_VPN_DROP_FILE=<path>  every tunnel that is up goes down when this file appears; the
//                                  file is looked for every `dropFileInterval` and removed when found.
class VPNPreferences {
public:
    enum class Operation { loadAll, save, load, start };

    // What the phone's permission prompt reports when the person declines it.
    static constexpr const char* declinedPromptDescription = "permission denied";
    static constexpr Seconds dropFileInterval{0.25};
    // The settings above, as read from the environment through `variable` (getenv's shape).
    struct Settings {
        std::size_t declinedPrompts = 0;
        std::filesystem::path dropFile;
        bool operator==(const Settings&) const = default;
    };
    static Settings settingsFrom(const std::function<const char*(const char*)>& variable);
    void apply(const Settings& settings);

    // Saved configurations are kept in `store` (a file in the application data folder in the
    // application, written atomically), so they are found again at the next launch.
    explicit VPNPreferences(DefaultsStore& store);
    ~VPNPreferences();
    VPNPreferences(const VPNPreferences&) = delete;
    VPNPreferences& operator=(const VPNPreferences&) = delete;

    // --- used by the managers --------------------------------------------------------------
    void loadAll(TunnelProviderManager::LoadAllCompletion completion);
    // Saves under `identifier`, or under a new identity when it is empty; reports the identity.
    void save(const std::string& identifier, const VPNConfiguration& configuration,
              std::function<void(std::string identifier, std::optional<VPNError>)> completion);
    void load(const std::string& identifier,
              std::function<void(std::optional<VPNConfiguration>, std::optional<VPNError>)> completion);
    std::shared_ptr<VPNConnection> connection(const std::string& identifier);
    std::optional<VPNError> start(VPNConnection& connection);

    // --- what is saved ----------------------------------------------------------------------
    std::vector<std::pair<std::string, VPNConfiguration>> saved() const;
    std::size_t saveCount() const;
    std::size_t startCount() const;

    // --- driving the tunnel -----------------------------------------------------------------
    // The next call of `operation` fails with this description (a start fails at once).
    void failNext(Operation operation, std::string description);
    // While held, saves keep their completion and starts stay connecting until released.
    void hold(Operation operation, bool held);
    std::size_t heldCount(Operation operation) const;
    // Releases the oldest held save or start: a save completes (with `failure`, or saved); a start
    // connects (or, with `failure`, falls back to disconnected). False when none was held.
    bool releaseHeld(Operation operation, std::optional<std::string> failure = std::nullopt);
    void setConnectDelay(Seconds delay);
    // Sets the status of a saved configuration's tunnel and notifies the observers.
    void reportStatus(const std::string& identifier, int status);
    // A connected tunnel goes down.
    void dropTunnel(const std::string& identifier);
    // The person declines the permission prompt of the next `count` saves.
    void declinePrompts(std::size_t count);
    // From now on, whenever `file` appears every tunnel that is up goes down and the file is removed.
    // Looked for on the main run loop, so that tests see it on virtual time.
    void watchDropFile(std::filesystem::path file);

private:
    struct HeldSave {
        std::string identifier;
        VPNConfiguration configuration;
        std::function<void(std::string, std::optional<VPNError>)> completion;
    };
    std::optional<VPNError> takeFailure(Operation operation);
    void readStore();
    void writeStoreLocked();
    std::string commitLocked(const std::string& identifier, const VPNConfiguration& configuration);
    static void setStatus(const std::shared_ptr<VPNConnection>& connection, int status);
    void scheduleDropFileCheck();
    void lookForDropFile();

    DefaultsStore& store_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, VPNConfiguration>> saved_;
    std::map<std::string, std::shared_ptr<VPNConnection>> connections_;
    std::map<Operation, std::string> failures_;
    std::map<Operation, bool> held_;
    std::vector<HeldSave> heldSaves_;
    std::vector<std::shared_ptr<VPNConnection>> heldStarts_;
    std::uint64_t nextIdentifier_ = 1;
    std::size_t saveCount_ = 0;
    std::size_t startCount_ = 0;
    Seconds connectDelay_{0.5};
    std::size_t declinedPrompts_ = 0;
    std::filesystem::path dropFile_;
    // Checks of the drop file still due hold this weakly, so none outlives the preferences.
    std::shared_ptr<VPNPreferences*> self_ = std::make_shared<VPNPreferences*>(this);
};

// The preferences in force: the installed ones, else ones kept in the application data folder.
VPNPreferences& vpnPreferences();
void installVPNPreferences(VPNPreferences* preferences);

}  // namespace norvanta::platform
