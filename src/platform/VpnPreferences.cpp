/*
 * Keeps the application's VPN configurations as one JSON text in a DefaultsStore and runs each
 * saved configuration's tunnel as a status that the code moves from connecting to connected on the
 * main queue. Managers reach the preferences in force through vpnPreferences() and get their
 * answers as completions queued on the main queue. Every successful save passes through
 * commitLocked, which assigns "vpn-N" identities and rewrites the whole store. Every status change
 * passes through setStatus, which notifies the observers held in a process-wide table. The
 * preferences' own mutex_ guards all their fields, and each connection has its own mutex for its
 * status. Tests can inject one-shot failures and hold saves or starts, while environment settings
 * can decline saves or drop tunnels through a file checked on a timer.
 */
#include "VpnPreferences.h"

#include "Dispatch.h"
#include "Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace norvanta::platform {

namespace {

using Json = nlohmann::json;

// The saved configurations are one JSON text under this key of the preferences' own store:
//   {"version": 1, "configurations": [{"id": ..., "description": ..., "enabled": ...,
//    "onDemandEnabled": ..., "onDemandRules": [{"interfaceTypeMatch": 0}],
//    "protocol": {"providerBundleIdentifier": ..., "serverAddress": ..., "providerConfiguration": {...}}}]}
constexpr const char* storeKey = "vpn.configurations";
// readStore discards a document with any other version as a whole and starts with no
// configurations.
constexpr int storeVersion = 1;

// Each rule is stored as the integer of its InterfaceType, for example wifi as 2, which decode
// range-checks on the way back.
Json encode(const std::string& identifier, const VPNConfiguration& configuration) {
    Json rules = Json::array();
    for (const auto& rule : configuration.onDemandRules) {
        rules.push_back({{"interfaceTypeMatch", static_cast<int>(rule.interfaceTypeMatch)}});
    }
    Json entry = {{"id", identifier},
                  {"description", configuration.localizedDescription},
                  {"enabled", configuration.isEnabled},
                  {"onDemandEnabled", configuration.isOnDemandEnabled},
                  {"onDemandRules", std::move(rules)}};
    // The "protocol" key is written only when a protocol is set, and decode reads its absence back
    // as no protocol, so a configuration without one survives a round trip.
    if (const auto& protocol = configuration.protocolConfiguration) {
        entry["protocol"] = {{"providerBundleIdentifier", protocol->providerBundleIdentifier},
                             {"serverAddress", protocol->serverAddress},
                             {"providerConfiguration", protocol->providerConfiguration}};
    }
    return entry;
}

// A missing key or a value of the wrong type makes nlohmann's at() or get() throw Json::exception.
// That exception is caught here, so readStore skips only the one bad entry instead of abandoning
// the whole list.
std::optional<std::pair<std::string, VPNConfiguration>> decode(const Json& entry) {
    try {
        VPNConfiguration configuration;
        configuration.localizedDescription = entry.at("description").get<std::string>();
        configuration.isEnabled = entry.at("enabled").get<bool>();
        configuration.isOnDemandEnabled = entry.at("onDemandEnabled").get<bool>();
        for (const auto& rule : entry.at("onDemandRules")) {
            const int match = rule.at("interfaceTypeMatch").get<int>();
            // Only 0 to 3, any through cellular, are accepted. A 4 rejects the whole entry rather
            // than being cast to an enumerator that has no name.
            if (match < 0 || match > 3) return std::nullopt;
            configuration.onDemandRules.push_back({static_cast<OnDemandRuleConnect::InterfaceType>(match)});
        }
        if (const auto protocol = entry.find("protocol"); protocol != entry.end()) {
            configuration.protocolConfiguration =
                TunnelProviderProtocol{protocol->at("providerBundleIdentifier").get<std::string>(),
                                       protocol->at("serverAddress").get<std::string>(),
                                       protocol->at("providerConfiguration").get<std::map<std::string, std::string>>()};
        }
        // The id is read last, so an entry with every other field valid still fails when it has no
        // string id.
        return std::pair{entry.at("id").get<std::string>(), std::move(configuration)};
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// Gives the number after "vpn-", so that readStore can keep new identities above every saved one.
// For example, "vpn-7" gives 7, while "home" or "vpn-x" give 0. A result of 0 leaves
// nextIdentifier_ at its floor of 1.
std::uint64_t identifierNumber(const std::string& identifier) {
    constexpr std::string_view prefix = "vpn-";
    if (identifier.rfind(prefix, 0) != 0) return 0;
    try {
        return std::stoull(identifier.substr(prefix.size()));
    } catch (...) {
        return 0;
    }
}

// When set, this replaces the file-backed preferences on every later call of vpnPreferences(). The
// release store pairs with the acquire load there.
std::atomic<VPNPreferences*> installedPreferences{nullptr};

// Tokens start at 1 and only grow, so no token is ever reused. Each observer sits behind a
// shared_ptr, so a delivery already queued keeps the function alive even after it is removed.
struct Observers {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<VPNStatusObserver>> entries;
    std::uint64_t next = 1;
};
Observers& observers() {
    static Observers instance;
    return instance;
}

bool stillRegistered(std::uint64_t token) {
    auto& all = observers();
    std::lock_guard lock(all.mutex);
    return all.entries.count(token) != 0;
}

// Delivered on the main queue to each observer that is still registered at delivery.
void notifyStatusChange(const std::shared_ptr<VPNConnection>& connection) {
    // The snapshot is copied under the lock, so the queued task never walks the live map, and
    // observers added after this change do not receive it.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<VPNStatusObserver>>> targets;
    {
        auto& all = observers();
        std::lock_guard lock(all.mutex);
        targets.assign(all.entries.begin(), all.entries.end());
    }
    mainQueue().async([connection, targets = std::move(targets)] {
        for (const auto& [token, observer] : targets) {
            // The token is checked again at delivery, so an observer removed between the change
            // and the main queue's turn is skipped.
            if (stillRegistered(token)) (*observer)(*connection);
        }
    });
}

// Connecting and connected count as up. Reasserting and the other states do not, so start moves
// them back to connecting, and the drop file leaves them alone.
bool isUp(int status) {
    return status == static_cast<int>(VPNStatus::connected) || status == static_cast<int>(VPNStatus::connecting);
}

}  // namespace

// ---- connection ------------------------------------------------------------------------------

int VPNConnection::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

// Routed to whichever preferences are in force at the moment of the call, not to the ones that
// created this connection.
std::optional<VPNError> VPNConnection::startVPNTunnel() { return vpnPreferences().start(*this); }

// ---- manager ---------------------------------------------------------------------------------

void TunnelProviderManager::loadAllFromPreferences(LoadAllCompletion completion) {
    vpnPreferences().loadAll(std::move(completion));
}

// The empty identifier marks the manager as unsaved. Its first successful save gives it a "vpn-N"
// identity.
std::shared_ptr<TunnelProviderManager> TunnelProviderManager::make() {
    return std::make_shared<TunnelProviderManager>(std::string());
}

std::string TunnelProviderManager::identifier() const {
    std::lock_guard lock(mutex_);
    return identifier_;
}

void TunnelProviderManager::saveToPreferences(Completion completion) {
    // The manager is captured strongly so that it lives until the main-queue completion has
    // recorded its identity.
    auto self = shared_from_this();
    vpnPreferences().save(
        identifier(), configuration,
        [self, completion = std::move(completion)](std::string identifier, std::optional<VPNError> error) {
            // The identity is adopted only on success. After a failed or declined save the manager
            // stays unsaved, and its next save creates a new entry.
            if (!error) {
                std::lock_guard lock(self->mutex_);
                self->identifier_ = std::move(identifier);
            }
            completion(std::move(error));
        });
}

void TunnelProviderManager::loadFromPreferences(Completion completion) {
    auto self = shared_from_this();
    vpnPreferences().load(identifier(), [self, completion = std::move(completion)](
                                            std::optional<VPNConfiguration> saved, std::optional<VPNError> error) {
        // On failure `saved` is empty and the manager's fields stay as they were.
        if (saved) self->configuration = std::move(*saved);
        completion(std::move(error));
    });
}

// A saved manager shares the connection kept by the preferences. An unsaved one gets a private
// connection with an empty id and status invalid, created once. After the first save this call
// returns the shared one instead.
std::shared_ptr<VPNConnection> TunnelProviderManager::connection() {
    const std::string id = identifier();
    if (!id.empty()) return vpnPreferences().connection(id);
    std::lock_guard lock(mutex_);
    if (!unsavedConnection_) unsavedConnection_ = std::make_shared<VPNConnection>(std::string());
    return unsavedConnection_;
}

// ---- observers -------------------------------------------------------------------------------

std::uint64_t addVPNStatusObserver(VPNStatusObserver observer) {
    auto& all = observers();
    std::lock_guard lock(all.mutex);
    // The counter is read and advanced under the lock, so concurrent adds get distinct tokens.
    const std::uint64_t token = all.next++;
    all.entries.emplace(token, std::make_shared<VPNStatusObserver>(std::move(observer)));
    return token;
}

void removeVPNStatusObserver(std::uint64_t token) {
    std::shared_ptr<VPNStatusObserver> removed;  // destroyed outside the lock
    auto& all = observers();
    std::lock_guard lock(all.mutex);
    // An unknown or already removed token is ignored.
    if (const auto it = all.entries.find(token); it != all.entries.end()) {
        removed = std::move(it->second);
        all.entries.erase(it);
    }
}

// ---- preferences -----------------------------------------------------------------------------

VPNPreferences::VPNPreferences(DefaultsStore& store) : store_(store) { readStore(); }

VPNPreferences::~VPNPreferences() = default;

// Called only from the constructor, before the object is shared, so mutex_ is not taken. An absent
// key leaves the list empty.
void VPNPreferences::readStore() {
    const auto text = store_.string(storeKey);
    if (!text) return;
    // With exceptions off, malformed text yields a discarded value, which the check below rejects
    // instead of throwing.
    const Json document = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    // A missing "version" reads as 0, which never equals storeVersion, so such a document counts
    // as unreadable.
    if (document.is_discarded() || !document.is_object() || document.value("version", 0) != storeVersion ||
        !document.contains("configurations") || !document.at("configurations").is_array()) {
        log("VPNPreferences", "load - saved configurations unreadable; starting with none");
        return;
    }
    for (const auto& entry : document.at("configurations")) {
        auto decoded = decode(entry);
        if (!decoded) {
            log("VPNPreferences", "load - one saved configuration unreadable; skipped");
            continue;
        }
        // For example, loaded ids "vpn-2" and "vpn-7" leave nextIdentifier_ at 8, so the next new
        // configuration becomes "vpn-8".
        nextIdentifier_ = std::max(nextIdentifier_, identifierNumber(decoded->first) + 1);
        saved_.push_back(std::move(*decoded));
    }
}

// The caller holds mutex_. The whole list is rewritten on each commit, with invalid UTF-8 replaced
// rather than thrown on.
void VPNPreferences::writeStoreLocked() {
    Json list = Json::array();
    for (const auto& [identifier, configuration] : saved_) {
        list.push_back(encode(identifier, configuration));
    }
    const Json document = {{"version", storeVersion}, {"configurations", std::move(list)}};
    store_.set(storeKey, document.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A failure fires once: it is erased when taken, so only the next call of that operation fails.
// This takes mutex_ itself, so callers must not already hold it.
std::optional<VPNError> VPNPreferences::takeFailure(Operation operation) {
    std::lock_guard lock(mutex_);
    const auto it = failures_.find(operation);
    if (it == failures_.end()) return std::nullopt;
    VPNError error{std::move(it->second)};
    failures_.erase(it);
    return error;
}

void VPNPreferences::loadAll(TunnelProviderManager::LoadAllCompletion completion) {
    // An injected failure is reported on the main queue with no managers.
    if (auto failure = takeFailure(Operation::loadAll)) {
        mainQueue().async(
            [completion = std::move(completion), failure = std::move(*failure)] { completion(std::nullopt, failure); });
        return;
    }
    TunnelProviderManager::Managers managers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [identifier, configuration] : saved_) {
            // Each call builds fresh managers holding copies. Edits to them change nothing saved
            // until they are saved.
            auto manager = std::make_shared<TunnelProviderManager>(identifier);
            manager->configuration = configuration;
            managers.push_back(std::move(manager));
        }
    }
    mainQueue().async(
        [completion = std::move(completion), managers = std::move(managers)] { completion(managers, std::nullopt); });
}

// The caller holds mutex_. For example, an empty identifier with nextIdentifier_ at 3 saves as
// "vpn-3" and leaves the counter at 4. A non-empty id that is not found also gets a new identity.
std::string VPNPreferences::commitLocked(const std::string& identifier, const VPNConfiguration& configuration) {
    ++saveCount_;
    const auto it =
        std::find_if(saved_.begin(), saved_.end(), [&](const auto& entry) { return entry.first == identifier; });
    std::string id = identifier;
    if (it != saved_.end()) {
        it->second = configuration;
    } else {
        // A new manager (or one whose configuration is gone) saves a configuration of its own.
        id = "vpn-" + std::to_string(nextIdentifier_++);
        saved_.emplace_back(id, configuration);
    }
    // A connection that already exists keeps its status, so saving again does not reset a running
    // tunnel.
    if (!connections_.count(id)) {
        auto connection = std::make_shared<VPNConnection>(id);
        connection->status_ = static_cast<int>(VPNStatus::disconnected);
        connections_.emplace(id, std::move(connection));
    }
    writeStoreLocked();
    return id;
}

// Checks run in a fixed order: injected failure, then declined prompt, then hold, then commit.
// None of the first three commits anything or raises saveCount.
void VPNPreferences::save(const std::string& identifier, const VPNConfiguration& configuration,
                          std::function<void(std::string, std::optional<VPNError>)> completion) {
    if (auto failure = takeFailure(Operation::save)) {
        mainQueue().async([completion = std::move(completion), identifier, failure = std::move(*failure)] {
            completion(identifier, failure);
        });
        return;
    }
    std::unique_lock lock(mutex_);
    // Each save uses up one decline, whether it is new or an update. A declined save is never
    // held.
    if (declinedPrompts_ > 0) {
        --declinedPrompts_;
        lock.unlock();
        mainQueue().async([completion = std::move(completion), identifier] {
            completion(identifier, VPNError{declinedPromptDescription});
        });
        return;
    }
    // held_[] inserts false the first time an operation is looked up. Held saves queue in order,
    // and their completion waits for releaseHeld.
    if (held_[Operation::save]) {
        heldSaves_.push_back({identifier, configuration, std::move(completion)});
        return;
    }
    std::string id = commitLocked(identifier, configuration);
    lock.unlock();
    mainQueue().async([completion = std::move(completion), id = std::move(id)] { completion(id, std::nullopt); });
}

void VPNPreferences::load(const std::string& identifier,
                          std::function<void(std::optional<VPNConfiguration>, std::optional<VPNError>)> completion) {
    // A load fails either from an injected failure or from an identifier that is not saved, which
    // includes the empty identifier of an unsaved manager.
    std::optional<VPNError> failure = takeFailure(Operation::load);
    std::optional<VPNConfiguration> configuration;
    if (!failure) {
        std::lock_guard lock(mutex_);
        const auto it =
            std::find_if(saved_.begin(), saved_.end(), [&](const auto& entry) { return entry.first == identifier; });
        if (it != saved_.end()) {
            configuration = it->second;
        } else {
            failure = VPNError{"The VPN configuration does not exist."};
        }
    }
    mainQueue().async([completion = std::move(completion), configuration = std::move(configuration),
                       failure = std::move(failure)] { completion(configuration, failure); });
}

// The connection is created on first request and then cached, so every later caller shares it. Its
// status starts disconnected for a saved identifier and invalid otherwise.
std::shared_ptr<VPNConnection> VPNPreferences::connection(const std::string& identifier) {
    std::lock_guard lock(mutex_);
    auto& connection = connections_[identifier];
    if (!connection) {
        connection = std::make_shared<VPNConnection>(identifier);
        const bool saved =
            std::any_of(saved_.begin(), saved_.end(), [&](const auto& entry) { return entry.first == identifier; });
        connection->status_ = static_cast<int>(saved ? VPNStatus::disconnected : VPNStatus::invalid);
    }
    return connection;
}

// Failures come back synchronously, while success only promises a later status change.
std::optional<VPNError> VPNPreferences::start(VPNConnection& target) {
    if (auto failure = takeFailure(Operation::start)) return failure;
    std::shared_ptr<VPNConnection> connection;
    bool held = false;
    Seconds delay{};
    {
        std::lock_guard lock(mutex_);
        const auto saved = std::find_if(saved_.begin(), saved_.end(),
                                        [&](const auto& entry) { return entry.first == target.configurationId(); });
        if (saved == saved_.end()) return VPNError{"The VPN configuration does not exist."};
        if (!saved->second.isEnabled) return VPNError{"The VPN configuration is disabled."};
        // A missing or disabled configuration is not counted. A start on a tunnel that is already
        // up is counted but leaves its status alone.
        ++startCount_;
        auto& slot = connections_[target.configurationId()];
        if (!slot) slot = std::make_shared<VPNConnection>(target.configurationId());
        connection = slot;
        if (isUp(connection->status())) return std::nullopt;  // already up or on its way
        held = held_[Operation::start];
        // A held start stays connecting until releaseHeld, and no timer is set for it.
        if (held) heldStarts_.push_back(connection);
        delay = connectDelay_;
    }
    // This runs outside mutex_, since setStatus takes the connection's lock and the observers'
    // lock.
    setStatus(connection, static_cast<int>(VPNStatus::connecting));
    if (!held) {
        std::weak_ptr<VPNConnection> weak = connection;
        // With the default delay, connected follows 0.5 seconds later. It does so only if the
        // status is still connecting, so a drop or report in between is not overwritten.
        mainQueue().asyncAfter(delay, [weak] {
            auto connection = weak.lock();
            if (connection && connection->status() == static_cast<int>(VPNStatus::connecting)) {
                setStatus(connection, static_cast<int>(VPNStatus::connected));
            }
        });
    }
    return std::nullopt;
}

// Observers are notified even when the status is unchanged.
void VPNPreferences::setStatus(const std::shared_ptr<VPNConnection>& connection, int status) {
    {
        std::lock_guard lock(connection->mutex_);
        connection->status_ = status;
    }
    notifyStatusChange(connection);
}

std::vector<std::pair<std::string, VPNConfiguration>> VPNPreferences::saved() const {
    std::lock_guard lock(mutex_);
    return saved_;
}

std::size_t VPNPreferences::saveCount() const {
    std::lock_guard lock(mutex_);
    return saveCount_;
}

std::size_t VPNPreferences::startCount() const {
    std::lock_guard lock(mutex_);
    return startCount_;
}

void VPNPreferences::failNext(Operation operation, std::string description) {
    std::lock_guard lock(mutex_);
    failures_[operation] = std::move(description);
}

void VPNPreferences::hold(Operation operation, bool held) {
    std::lock_guard lock(mutex_);
    held_[operation] = held;
}

std::size_t VPNPreferences::heldCount(Operation operation) const {
    std::lock_guard lock(mutex_);
    // Load and loadAll are never held, so their count is always 0.
    if (operation == Operation::save) return heldSaves_.size();
    if (operation == Operation::start) return heldStarts_.size();
    return 0;
}

// A released save that fails commits nothing and reports the identifier it was given. Otherwise it
// is committed now, which is also when saveCount rises. A released start is set directly, whatever
// its status has become meanwhile.
bool VPNPreferences::releaseHeld(Operation operation, std::optional<std::string> failure) {
    if (operation == Operation::save) {
        std::unique_lock lock(mutex_);
        if (heldSaves_.empty()) return false;
        HeldSave save = std::move(heldSaves_.front());
        heldSaves_.erase(heldSaves_.begin());
        std::string id = save.identifier;
        std::optional<VPNError> error;
        if (failure) {
            error = VPNError{*failure};
        } else {
            id = commitLocked(save.identifier, save.configuration);
        }
        lock.unlock();
        mainQueue().async([completion = std::move(save.completion), id, error] { completion(id, error); });
        return true;
    }
    if (operation == Operation::start) {
        std::shared_ptr<VPNConnection> connection;
        {
            std::lock_guard lock(mutex_);
            if (heldStarts_.empty()) return false;
            connection = heldStarts_.front();
            heldStarts_.erase(heldStarts_.begin());
        }
        setStatus(connection, static_cast<int>(failure ? VPNStatus::disconnected : VPNStatus::connected));
        return true;
    }
    return false;
}

void VPNPreferences::setConnectDelay(Seconds delay) {
    std::lock_guard lock(mutex_);
    connectDelay_ = delay;
}

void VPNPreferences::reportStatus(const std::string& identifier, int status) {
    setStatus(connection(identifier), status);
}

void VPNPreferences::dropTunnel(const std::string& identifier) {
    reportStatus(identifier, static_cast<int>(VPNStatus::disconnected));
}

// Only a full unsigned number counts: "3" gives 3, while "3x" or "-1" give 0 with one log line.
// Unset or empty variables leave the defaults.
VPNPreferences::Settings VPNPreferences::settingsFrom(const std::function<const char*(const char*)>& variable) {
    Settings settings;
    if (const char* decline = variable("NORVANTA_VPN_DECLINE"); decline && *decline) {
        const std::string_view text(decline);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), settings.declinedPrompts);
        if (error != std::errc() || end != text.data() + text.size()) {
            settings.declinedPrompts = 0;
            log("VPNPreferences", "settings - NORVANTA_VPN_DECLINE is not a count; every prompt is allowed");
        }
    }
    if (const char* file = variable("NORVANTA_VPN_DROP_FILE"); file && *file) settings.dropFile = file;
    return settings;
}

void VPNPreferences::apply(const Settings& settings) {
    declinePrompts(settings.declinedPrompts);
    if (!settings.dropFile.empty()) watchDropFile(settings.dropFile);
}

void VPNPreferences::declinePrompts(std::size_t count) {
    std::lock_guard lock(mutex_);
    declinedPrompts_ = count;
}

// Only the first call with a non-empty path starts the repeating check. Later calls just change
// the path it looks for.
void VPNPreferences::watchDropFile(std::filesystem::path file) {
    if (!hasMainRunLoop()) {
        log("VPNPreferences", "settings - no main run loop to look for the drop file on; tunnels stay up");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        const bool watching = !dropFile_.empty();
        dropFile_ = std::move(file);
        if (watching) return;  // the checks under way look for the new file
    }
    scheduleDropFileCheck();
}

// The task holds self_ weakly. Once the preferences are destroyed, the pending check does nothing
// and the chain ends.
void VPNPreferences::scheduleDropFileCheck() {
    std::weak_ptr<VPNPreferences*> weak = self_;
    mainQueue().asyncAfter(dropFileInterval, [weak] {
        if (const auto self = weak.lock()) (*self)->lookForDropFile();
    });
}

// Reschedules itself on every run, so the file is looked for every dropFileInterval for the life
// of the preferences. A missing file makes remove return false, with the error kept in `error`.
void VPNPreferences::lookForDropFile() {
    std::vector<std::shared_ptr<VPNConnection>> up;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        // Removing is the test for the file, so one appearance drops the tunnels once.
        std::error_code error;
        found = std::filesystem::remove(dropFile_, error);
        if (found) {
            for (const auto& [identifier, connection] : connections_) {
                if (isUp(connection->status())) up.push_back(connection);
            }
        }
    }
    if (found) log("VPNPreferences", "drop file found - " + std::to_string(up.size()) + " tunnel(s) go down");
    // Statuses are set after mutex_ is released, and each change notifies the observers.
    for (const auto& connection : up) setStatus(connection, static_cast<int>(VPNStatus::disconnected));
    scheduleDropFileCheck();
}

// An installed instance wins on every call. Otherwise function-local statics build the file-backed
// preferences once, with thread-safe initialization.
VPNPreferences& vpnPreferences() {
    if (VPNPreferences* installed = installedPreferences.load(std::memory_order_acquire)) {
        return *installed;
    }
    static FileDefaultsStore store(applicationDataDirectory() / "vpn-preferences.json");
    static VPNPreferences preferences(store);
    // The environment settings are applied once, on the first call that reaches the file-backed
    // preferences.
    static const bool settingsApplied = [] {
        preferences.apply(VPNPreferences::settingsFrom([](const char* name) { return std::getenv(name); }));
        return true;
    }();
    (void)settingsApplied;
    return preferences;
}

void installVPNPreferences(VPNPreferences* preferences) {
    installedPreferences.store(preferences, std::memory_order_release);
}

}  // namespace norvanta::platform
