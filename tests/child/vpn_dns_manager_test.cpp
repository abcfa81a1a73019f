/*
 * Tests VPNDNSManager against the fixture's simulated VPN preferences and a test loop whose clock
 * the test advances, so that configure's chain of load, save, reload and start, and the one-second
 * check that follows the start, run in steps the test controls. The tests read back the manager's
 * published flags and messages, its log lines and the configurations left in preferences. failNext
 * makes one preference operation fail. hold and releaseHeld keep an operation pending, so the test
 * can observe what happens while it waits. A table-driven suite covers rejected endpoints and a
 * failure injected at load, save, reload or start.
 */
#include "ChildTestSupport.h"

namespace norvanta::child::test {
namespace {

using platform::VPNStatus;

class VPNDNSManagerTest : public ChildTest {
protected:
    // The manager is built anew for each test, and the pending work runs here, so its first load
    // of existing configurations has finished before the test body starts. The fresh-installation
    // test reads the log line that this load writes.
    VPNDNSManagerTest() {
        manager = std::make_unique<VPNDNSManager>();
        loop.runPending();
    }
    // Runs configure to its completion (through the one-second start check).
    std::optional<VPNDNSManager::Result> configure(const QString& endpoint) {
        std::optional<VPNDNSManager::Result> result;
        // The completion writes into a local captured by reference, so only a completion delivered
        // during the advance below is seen.
        manager->configure(endpoint, [&](VPNDNSManager::Result r) { result = r; });
        loop.advance(platform::Seconds(1.5));
        return result;
    }
    std::unique_ptr<VPNDNSManager> manager;
};

// With nothing saved, a start fails at once with its own error rather than reaching the tunnel. No
// timer is involved, so running the pending work is enough to get the result.
TEST_F(VPNDNSManagerTest, AFreshInstallationPublishesNotConfiguredAndCannotStart) {
    EXPECT_FALSE(manager->isConfigured());
    EXPECT_EQ(manager->statusMessage(), "Not configured");
    EXPECT_TRUE(logs.contains("[VPNDNSManager] No existing VPN configuration found"));
    std::optional<VPNDNSManager::Result> result;
    manager->startVPN([&](VPNDNSManager::Result r) { result = r; });
    loop.runPending();
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().errorDescription(), "VPN is not configured");
}

// The one configuration must carry the endpoint's host as its server address and the full endpoint
// under dohEndpoint. It must also hold a single connect rule with on-demand switched on, and the
// status simulated after the start must end at the connected message.
TEST_F(VPNDNSManagerTest, ConfigureWritesTheOneConfigurationThatCarriesTheEndpoint) {
    const auto result = configure("https://dns.example.net/dns-query/abc");
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->has_value());
    const auto all = saved();
    ASSERT_EQ(all.size(), 1u);
    const platform::VPNConfiguration& configuration = all[0].second;
    ASSERT_TRUE(configuration.protocolConfiguration.has_value());
    EXPECT_EQ(configuration.protocolConfiguration->providerBundleIdentifier, "app.norvanta.norvanta.PacketTunnel");
    EXPECT_EQ(configuration.protocolConfiguration->serverAddress, "dns.example.net");
    EXPECT_EQ(configuration.protocolConfiguration->providerConfiguration,
              (std::map<std::string, std::string>{{"dohEndpoint", "https://dns.example.net/dns-query/abc"}}));
    EXPECT_EQ(configuration.localizedDescription, "Norvanta Internet Protection");
    EXPECT_TRUE(configuration.isEnabled);
    EXPECT_EQ(configuration.onDemandRules, (std::vector<platform::OnDemandRuleConnect>{{}}));
    EXPECT_TRUE(configuration.isOnDemandEnabled);
    EXPECT_TRUE(manager->isConfigured());
    EXPECT_TRUE(manager->isConnected());
    EXPECT_EQ(manager->statusMessage(), "DNS Protection Active");
    EXPECT_TRUE(
        logs.contains("[VPNDNSManager] Configuring VPN with DoH endpoint: https://dns.example.net/dns-query/abc"));
    EXPECT_TRUE(logs.contains("[VPNDNSManager] VPN configuration saved successfully"));
    EXPECT_TRUE(logs.contains("[VPNDNSManager] VPN tunnel start initiated"));

    // A later endpoint rewrites that same configuration; an endpoint without a host names the
    // server "Norvanta DNS" and still travels unchanged.
    ASSERT_TRUE(configure("https:dns-query")->has_value());
    // The second configure leaves still one entry, so it reused the saved configuration rather
    // than saving a new one.
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(saved()[0].second.protocolConfiguration->serverAddress, "Norvanta DNS");
    EXPECT_EQ(savedEndpoint(), "https:dns-query");
}

// One row of the failure table. failing names the preference operation that fails once with
// platformMessage, or is empty when the endpoint is rejected before any operation. succeeds tells
// whether configure's completion reports success. An empty logLine skips the log check. savedCount
// is how many configurations preferences hold afterwards.
struct FailureCase {
    const char* name;
    QString endpoint;
    std::optional<Operation> failing;
    std::string platformMessage;
    bool succeeds;
    std::string errorDescription;  // of the completion's error, or of the logged start failure
    QString statusMessage;
    QString errorMessage;
    std::string logLine;
    std::size_t savedCount;
};
// Printed by its name, so that the test's listed name is the same from run to run.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class VPNDNSManagerFailures : public VPNDNSManagerTest, public ::testing::WithParamInterface<FailureCase> {};

// Whatever fails, isConnecting must be false at the end, so no failure path leaves a start shown
// as under way.
TEST_P(VPNDNSManagerFailures, ReportsAndPublishesTheFailure) {
    const FailureCase& c = GetParam();
    // The failure is armed before configure, so it hits the first call of that operation within
    // the chain.
    if (c.failing) preferences.failNext(*c.failing, c.platformMessage);
    const auto result = configure(c.endpoint);
    ASSERT_TRUE(result.has_value());
    if (c.succeeds) {
        EXPECT_TRUE(result->has_value());
    } else {
        ASSERT_FALSE(result->has_value());
        EXPECT_EQ(result->error().errorDescription(), c.errorDescription);
    }
    EXPECT_EQ(manager->statusMessage(), c.statusMessage);
    EXPECT_EQ(manager->errorMessage(), c.errorMessage);
    if (!c.logLine.empty()) {
        EXPECT_TRUE(logs.contains(c.logLine)) << c.logLine;
    }
    EXPECT_EQ(saved().size(), c.savedCount);
    EXPECT_FALSE(manager->isConnecting());
}

// The rows trace where the chain stops. An empty, http, upper-case HTTPS or space-containing
// endpoint is rejected before anything is saved; only the empty one gets "Configuration failed"
// rather than "Invalid endpoint URL". A failed load or save also leaves nothing saved. A failed
// reload comes after the save, so one configuration remains and the status falls back to Not
// configured. A failed start still completes configure successfully, and only the log records it.
INSTANTIATE_TEST_SUITE_P(
    Table, VPNDNSManagerFailures,
    ::testing::Values(
        FailureCase{"EmptyEndpoint", "", std::nullopt, "", false, "Invalid DNS endpoint: Endpoint URL is empty",
                    "Configuration failed", "Invalid DNS endpoint: Endpoint URL is empty", "", 0},
        FailureCase{"HttpEndpoint", "http://dns.example/q", std::nullopt, "", false,
                    "Invalid DNS endpoint: Invalid HTTPS URL", "Invalid endpoint URL",
                    "Invalid DNS endpoint: Invalid HTTPS URL", "", 0},
        FailureCase{"UpperCaseScheme", "HTTPS://dns.example/q", std::nullopt, "", false,
                    "Invalid DNS endpoint: Invalid HTTPS URL", "Invalid endpoint URL",
                    "Invalid DNS endpoint: Invalid HTTPS URL", "", 0},
        FailureCase{"NotAURL", "https://dns example/q", std::nullopt, "", false,
                    "Invalid DNS endpoint: Invalid HTTPS URL", "Invalid endpoint URL",
                    "Invalid DNS endpoint: Invalid HTTPS URL", "", 0},
        FailureCase{"LoadError", "https://dns.example/q", Operation::loadAll, "Preferences unavailable", false,
                    "Failed to load VPN configuration: Preferences unavailable", "Failed to load VPN",
                    "Preferences unavailable",
                    "[VPNDNSManager] Error loading VPN configurations: Preferences unavailable", 0},
        FailureCase{"SaveRefused", "https://dns.example/q", Operation::save, "Permission denied", false,
                    "Failed to save VPN configuration: Permission denied", "Configuration failed", "Permission denied",
                    "[VPNDNSManager] Failed to save VPN configuration: Permission denied", 0},
        FailureCase{"ReloadError", "https://dns.example/q", Operation::load, "Reload failed", false,
                    "Failed to load VPN configuration: Reload failed", "Not configured", "",
                    "[VPNDNSManager] Failed to reload VPN configuration: Reload failed", 1},
        FailureCase{"StartFails", "https://dns.example/q", Operation::start, "No extension", true, "",
                    "Connection failed", "",
                    "[VPNDNSManager] VPN configured but start failed: VPN connection failed: No extension", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The start is held, so the tunnel is connecting at 0.5 seconds. Releasing it with an error brings
// the tunnel down before the one-second check, which then reports the start failed with the
// manager's own "VPN failed to connect", not the platform's "no route". Configure itself still
// succeeds, because its completion does not depend on the start.
TEST_F(VPNDNSManagerTest, ATunnelThatIsDownOneSecondAfterTheStartFailsTheStartButNotTheConfigure) {
    preferences.hold(Operation::start, true);
    std::optional<VPNDNSManager::Result> result;
    manager->configure("https://dns.example/q", [&](VPNDNSManager::Result r) { result = r; });
    loop.advance(platform::Seconds(0.5));
    EXPECT_TRUE(manager->isConnecting());
    ASSERT_TRUE(preferences.releaseHeld(Operation::start, "no route"));
    loop.advance(platform::Seconds(1));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->has_value());
    EXPECT_TRUE(
        logs.contains("[VPNDNSManager] VPN configured but start failed: VPN connection failed: VPN failed to connect"));
    EXPECT_FALSE(manager->isConnecting());
    EXPECT_EQ(manager->statusMessage(), "Disconnected");

    // Still connecting one second after the start counts as started.
    std::optional<VPNDNSManager::Result> restart;
    manager->startVPN([&](VPNDNSManager::Result r) { restart = r; });
    // 1.1 seconds carries the restart just past the one-second check.
    loop.advance(platform::Seconds(1.1));
    ASSERT_TRUE(restart.has_value());
    EXPECT_TRUE(restart->has_value());
}

// Starting a tunnel that is up changes nothing on the platform, so no status notification
// follows the "Connecting..." of the start; the message must not stay beside a connected tunnel.
TEST_F(VPNDNSManagerTest, StartingATunnelThatIsUpLeavesTheMessageOfItsStatus) {
    ASSERT_TRUE(configure("https://dns.example/q").has_value());
    ASSERT_TRUE(manager->isConnected());
    std::optional<VPNDNSManager::Result> restart;
    manager->startVPN([&](VPNDNSManager::Result r) { restart = r; });
    loop.runPending();
    // Right after the start the message is the manager's own Connecting..., before any status
    // notification could arrive.
    EXPECT_EQ(manager->statusMessage(), "Connecting...");
    loop.advance(platform::Seconds(1.1));
    ASSERT_TRUE(restart.has_value());
    EXPECT_TRUE(restart->has_value());
    EXPECT_TRUE(manager->isConnected());
    EXPECT_FALSE(manager->isConnecting());
    // After the check, the message is again the one for the connected status, although the
    // platform reported no change.
    EXPECT_EQ(manager->statusMessage(), "DNS Protection Active");
}

// status is the raw platform number reported for the tunnel; the other three fields are what the
// manager must publish for it.
struct StatusCase {
    int status;
    bool isConnected;
    bool isConnecting;
    QString message;
};

TEST_F(VPNDNSManagerTest, StatusNotificationsSetThePublishedState) {
    ASSERT_TRUE(configure("https://dns.example/q")->has_value());
    const std::string id = saved()[0].first;
    // Each row starts from the state the row before it left, so the table also checks the moves
    // between statuses, ending at 1, Disconnected.
    const StatusCase table[] = {
        {0, false, false, "Invalid"},
        {2, false, true, "Connecting..."},
        {3, true, false, "DNS Protection Active"},
        {4, false, true, "Reconnecting..."},
        {5, false, false, "Disconnecting..."},
        {1, false, false, "Disconnected"},
    };
    for (const auto& c : table) {
        preferences.reportStatus(id, c.status);
        loop.runPending();
        EXPECT_EQ(manager->isConnected(), c.isConnected) << c.status;
        EXPECT_EQ(manager->isConnecting(), c.isConnecting) << c.status;
        EXPECT_EQ(manager->statusMessage(), c.message) << c.status;
        EXPECT_TRUE(logs.contains("[VPNDNSManager] Status changed: " + c.message.toStdString())) << c.status;
    }
    // A status outside the list changes only the message.
    preferences.reportStatus(id, 3);
    loop.runPending();
    // 42 is not in the table. isConnected keeps the true that the 3 just before it set, which
    // shows that an unknown status changes only the message.
    preferences.reportStatus(id, 42);
    loop.runPending();
    EXPECT_TRUE(manager->isConnected());
    EXPECT_EQ(manager->statusMessage(), "Unknown");
}

// A second manager reads the same simulated preferences, as at a relaunch. In these preferences
// the tunnel the first manager started is still connected, which the logged status 3 shows.
TEST_F(VPNDNSManagerTest, LoadingFindsTheSavedConfigurationAtTheNextLaunch) {
    ASSERT_TRUE(configure("https://dns.example/q")->has_value());
    VPNDNSManager nextLaunch;
    loop.runPending();
    EXPECT_TRUE(nextLaunch.isConfigured());
    EXPECT_TRUE(nextLaunch.isConnected());
    EXPECT_TRUE(logs.contains("[VPNDNSManager] Loaded existing VPN config, status: 3"));
}

// A failed reload-all on a configured manager clears isConfigured and sets Load error. It keeps
// the manager object it had already adopted and the connecting state from status 2, so a start
// under way survives. Its log line differs from the one configure's own load failure writes.
TEST_F(VPNDNSManagerTest, ALoadThatFindsNothingLeavesTheAdoptedConfigurationAndAStartUnderWay) {
    ASSERT_TRUE(configure("https://dns.example/q")->has_value());
    preferences.reportStatus(saved()[0].first, 2);
    loop.runPending();
    ASSERT_TRUE(manager->isConnecting());
    const auto adopted = manager->vpnManager();
    preferences.failNext(Operation::loadAll, "Preferences unavailable");
    manager->loadExistingConfiguration();
    loop.runPending();
    EXPECT_FALSE(manager->isConfigured());
    EXPECT_EQ(manager->statusMessage(), "Load error");
    EXPECT_TRUE(logs.contains("[VPNDNSManager] Error loading VPN: Preferences unavailable"));
    EXPECT_TRUE(manager->isConnecting());
    EXPECT_EQ(manager->vpnManager(), adopted);
}

// Start sequences run close together (activation, home screen, enrolment): a configure that
// arrives while another waits in its save must not find nothing saved and save a second one.
TEST_F(VPNDNSManagerTest, OneChainAtATimeAndTheNewestWaitingEndpointWins) {
    // With saves held, the later configures pile up behind the first chain's save.
    preferences.hold(Operation::save, true);
    std::vector<std::string> finished;
    auto record = [&](const char* name) {
        return [&finished, name](VPNDNSManager::Result r) {
            finished.push_back(std::string(name) + (r ? ":ok" : ":failed"));
        };
    };
    // a's duplicate joins the running chain. b and c wait, and c replaces b as the endpoint of the
    // next chain.
    manager->configure("https://dns.example/a", record("a"));
    manager->configure("https://dns.example/a", record("a-again"));
    manager->configure("https://dns.example/b", record("b"));
    manager->configure("https://dns.example/c", record("c"));
    loop.runPending();
    // Only one save is pending, so the waiting configures started no chain of their own.
    EXPECT_EQ(preferences.heldCount(Operation::save), 1u);
    ASSERT_TRUE(preferences.releaseHeld(Operation::save));
    loop.runPending();
    // The second chain starts once the first has saved and reloaded.
    EXPECT_EQ(preferences.heldCount(Operation::save), 1u);
    ASSERT_TRUE(preferences.releaseHeld(Operation::save));
    loop.advance(platform::Seconds(2));
    // b is completed by the chain that saved c. The waiting completions share the result of the
    // chain that carried the newest waiting endpoint.
    EXPECT_EQ(finished, (std::vector<std::string>{"a:ok", "a-again:ok", "b:ok", "c:ok"}));
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(savedEndpoint(), "https://dns.example/c");
    // Two saves for four configures: one per chain, into the same entry.
    EXPECT_EQ(preferences.saveCount(), 2u);
}

// The first chain's failure reaches only a's completion. b still waits, then gets the success of
// the second chain, which saves b's endpoint.
TEST_F(VPNDNSManagerTest, AWaitingConfigureGetsTheResultOfTheChainThatCarriesIt) {
    preferences.hold(Operation::save, true);
    std::optional<VPNDNSManager::Result> first;
    std::optional<VPNDNSManager::Result> second;
    manager->configure("https://dns.example/a", [&](VPNDNSManager::Result r) { first = r; });
    manager->configure("https://dns.example/b", [&](VPNDNSManager::Result r) { second = r; });
    loop.runPending();
    ASSERT_TRUE(preferences.releaseHeld(Operation::save, "Permission denied"));
    loop.runPending();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->has_value());
    EXPECT_FALSE(second.has_value());
    ASSERT_TRUE(preferences.releaseHeld(Operation::save));
    loop.advance(platform::Seconds(2));
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->has_value());
    EXPECT_EQ(savedEndpoint(), "https://dns.example/b");
}

}  // namespace
}  // namespace norvanta::child::test
