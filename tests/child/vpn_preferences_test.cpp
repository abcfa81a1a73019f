/*
 * Tests the simulated platform VPN preferences that the child tests run against.
 * TunnelProviderManager objects save and load configurations through the installed VPNPreferences.
 * Their connections move through numeric statuses on the test loop's clock, and registered
 * observers hear the changes. failNext and hold inject failures and pending operations. The
 * desktop settings, read from the environment, can decline save prompts and take tunnels down when
 * a drop file appears. One test installs file-backed preferences and reinstalls the fixture's
 * preferences before it ends, because the other tests use those.
 */
#include "../platform/TempFolder.h"
#include "ChildTestSupport.h"

#include <filesystem>
#include <map>
#include <unistd.h>

namespace norvanta::child::test {
namespace {

using platform::TunnelProviderManager;
using platform::VPNStatus;

class VPNPreferencesTest : public ChildTest {
protected:
    // Saves one configuration through a new manager and returns that manager.
    std::shared_ptr<TunnelProviderManager> saveOne(const std::string& endpoint, bool enabled = true) {
        auto manager = TunnelProviderManager::make();
        manager->protocolConfiguration() =
            platform::TunnelProviderProtocol{"app.example.Tunnel", "dns.example", {{"dohEndpoint", endpoint}}};
        manager->configuration.localizedDescription = "Example";
        manager->configuration.isEnabled = enabled;
        manager->configuration.onDemandRules = {platform::OnDemandRuleConnect{}};
        manager->configuration.isOnDemandEnabled = true;
        // The outer optional records that the completion ran; the inner one holds the error, if
        // there was one.
        std::optional<std::optional<platform::VPNError>> result;
        manager->saveToPreferences([&](std::optional<platform::VPNError> error) { result = error; });
        loop.runPending();
        EXPECT_TRUE(result.has_value());
        return manager;
    }
    // The statuses seen by the observers that the tests register, in the order they arrived.
    std::vector<int> observedStatuses;
};

TEST_F(VPNPreferencesTest, SavedConfigurationsAreFoundAgainByTheNextLaunch) {
    // The process id keeps concurrent test processes apart, and anything left from an earlier run
    // is removed first.
    const auto folder = std::filesystem::temp_directory_path() / ("norvanta-vpn-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto file = folder / "vpn-preferences.json";
    platform::VPNConfiguration written;
    {
        platform::FileDefaultsStore store(file);
        platform::VPNPreferences firstLaunch(store);
        platform::installVPNPreferences(&firstLaunch);
        auto manager = saveOne("https://dns.example/a");
        written = manager->configuration;
        EXPECT_FALSE(manager->identifier().empty());
    }
    platform::FileDefaultsStore store(file);
    platform::VPNPreferences secondLaunch(store);
    platform::installVPNPreferences(&secondLaunch);
    std::optional<TunnelProviderManager::Managers> loaded;
    TunnelProviderManager::loadAllFromPreferences([&](std::optional<TunnelProviderManager::Managers> managers,
                                                      std::optional<platform::VPNError>) { loaded = managers; });
    loop.runPending();
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0]->configuration, written);
    // A tunnel does not outlive the process that started it.
    EXPECT_EQ((*loaded)[0]->connection()->status(), static_cast<int>(VPNStatus::disconnected));
    // No temporary file is left beside the saved one.
    std::size_t files = 0;
    // A stray temporary file from the write would make the count two.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1u);
    // The fixture's preferences go back in before secondLaunch, a local, goes out of scope.
    platform::installVPNPreferences(&preferences);
    std::filesystem::remove_all(folder);
}

// Changing the endpoint through the same manager and saving again keeps a single entry. The later
// saveOne, through a fresh manager, adds a second one.
TEST_F(VPNPreferencesTest, SavingAManagerAgainRewritesItsConfigurationInPlace) {
    auto manager = saveOne("https://dns.example/a");
    manager->protocolConfiguration()->providerConfiguration["dohEndpoint"] = "https://dns.example/b";
    manager->saveToPreferences([](std::optional<platform::VPNError>) {});
    loop.runPending();
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(savedEndpoint(), "https://dns.example/b");
    // A second new manager is a second configuration.
    saveOne("https://dns.example/c");
    EXPECT_EQ(saved().size(), 2u);
}

// Both saves stay pending until released, in the order they were made. The first release carries
// an error, so only the first save fails and nothing is stored. The second release stores the
// configuration. A third release finds nothing held and returns false.
TEST_F(VPNPreferencesTest, AHeldSaveCompletesOnlyWhenReleasedAndAFailedOneSavesNothing) {
    preferences.hold(Operation::save, true);
    auto manager = TunnelProviderManager::make();
    manager->configuration.isEnabled = true;
    std::vector<std::optional<platform::VPNError>> results;
    manager->saveToPreferences([&](std::optional<platform::VPNError> error) { results.push_back(error); });
    manager->saveToPreferences([&](std::optional<platform::VPNError> error) { results.push_back(error); });
    loop.runPending();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(preferences.heldCount(Operation::save), 2u);
    ASSERT_TRUE(preferences.releaseHeld(Operation::save, "The user declined"));
    loop.runPending();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].has_value());
    EXPECT_EQ(results[0]->description, "The user declined");
    EXPECT_TRUE(saved().empty());
    ASSERT_TRUE(preferences.releaseHeld(Operation::save));
    loop.runPending();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].has_value());
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_FALSE(preferences.releaseHeld(Operation::save));
}

// With a two-second connect delay, the tunnel is still connecting at 1.9 seconds and connected at
// 2.1. A dropped tunnel reports 1, and a reported 9 reaches observers unchanged even though it is
// not a known status. After the observer is removed, the later 4 is not recorded.
TEST_F(VPNPreferencesTest, AStartedTunnelConnectsAfterItsDelayAndEveryChangeIsObserved) {
    const auto token = platform::addVPNStatusObserver(
        [&](platform::VPNConnection& connection) { observedStatuses.push_back(connection.status()); });
    auto manager = saveOne("https://dns.example/a");
    auto connection = manager->connection();
    preferences.setConnectDelay(platform::Seconds(2));
    // An empty result means the start was accepted; the status change arrives through the loop.
    EXPECT_FALSE(connection->startVPNTunnel().has_value());
    loop.runPending();
    EXPECT_EQ(connection->status(), static_cast<int>(VPNStatus::connecting));
    loop.advance(platform::Seconds(1.9));
    EXPECT_EQ(connection->status(), static_cast<int>(VPNStatus::connecting));
    loop.advance(platform::Seconds(0.2));
    EXPECT_EQ(connection->status(), static_cast<int>(VPNStatus::connected));
    preferences.dropTunnel(manager->identifier());
    loop.runPending();
    preferences.reportStatus(manager->identifier(), 9);
    loop.runPending();
    EXPECT_EQ(observedStatuses, (std::vector<int>{2, 3, 1, 9}));
    platform::removeVPNStatusObserver(token);
    preferences.reportStatus(manager->identifier(), 4);
    loop.runPending();
    EXPECT_EQ(observedStatuses.size(), 4u);
}

// A failed start returns its error at once and leaves the tunnel disconnected. A held start stays
// connecting however long the clock runs, and releasing it with an error disconnects it at once,
// without running the loop.
TEST_F(VPNPreferencesTest, HeldAndFailedStarts) {
    auto manager = saveOne("https://dns.example/a");
    auto connection = manager->connection();
    preferences.failNext(Operation::start, "The extension is missing");
    const auto failure = connection->startVPNTunnel();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description, "The extension is missing");
    EXPECT_EQ(connection->status(), static_cast<int>(VPNStatus::disconnected));

    preferences.hold(Operation::start, true);
    EXPECT_FALSE(connection->startVPNTunnel().has_value());
    loop.advance(platform::Seconds(60));
    EXPECT_EQ(connection->status(), static_cast<int>(VPNStatus::connecting));
    ASSERT_TRUE(preferences.releaseHeld(Operation::start, "no route"));
    EXPECT_EQ(connection->status(), static_cast<int>(VPNStatus::disconnected));

    // A disabled configuration and one never saved do not start.
    auto disabled = saveOne("https://dns.example/b", /*enabled=*/false);
    EXPECT_TRUE(disabled->connection()->startVPNTunnel().has_value());
    // A manager never saved reports status 0, invalid, and refuses to start.
    EXPECT_EQ(TunnelProviderManager::make()->connection()->status(), static_cast<int>(VPNStatus::invalid));
    EXPECT_TRUE(TunnelProviderManager::make()->connection()->startVPNTunnel().has_value());
}

// Both kinds of load are armed to fail before the loop runs. Each reports its own description, and
// loadAll delivers no managers.
TEST_F(VPNPreferencesTest, FailedLoadsReportTheirDescription) {
    auto manager = saveOne("https://dns.example/a");
    preferences.failNext(Operation::loadAll, "Preferences unavailable");
    std::optional<platform::VPNError> loadAllError;
    TunnelProviderManager::loadAllFromPreferences(
        [&](std::optional<TunnelProviderManager::Managers> managers, std::optional<platform::VPNError> error) {
            EXPECT_FALSE(managers.has_value());
            loadAllError = error;
        });
    preferences.failNext(Operation::load, "Gone");
    std::optional<platform::VPNError> loadError;
    manager->loadFromPreferences([&](std::optional<platform::VPNError> error) { loadError = error; });
    loop.runPending();
    ASSERT_TRUE(loadAllError && loadError);
    EXPECT_EQ(loadAllError->description, "Preferences unavailable");
    EXPECT_EQ(loadError->description, "Gone");
}

// settingsFrom takes a lookup function, so the cases need not touch the real environment. The
// decline count must be a whole positive number: zero, a negative, a word and trailing text all
// fall back to none. An empty value counts as unset for both variables.
TEST_F(VPNPreferencesTest, TheDesktopSettingsAreReadFromTheEnvironmentAndOffWithoutIt) {
    using Settings = platform::VPNPreferences::Settings;
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        Settings expected;
    } cases[] = {
        {"nothing set keeps every save allowed and the tunnel up", {}, Settings{}},
        {"a count declines that many prompts", {{"NORVANTA_VPN_DECLINE", "2"}}, Settings{2, {}}},
        {"zero declines none", {{"NORVANTA_VPN_DECLINE", "0"}}, Settings{}},
        {"a word is no count", {{"NORVANTA_VPN_DECLINE", "yes"}}, Settings{}},
        {"a negative count declines none", {{"NORVANTA_VPN_DECLINE", "-1"}}, Settings{}},
        {"trailing text is no count", {{"NORVANTA_VPN_DECLINE", "2x"}}, Settings{}},
        {"an empty value is unset", {{"NORVANTA_VPN_DECLINE", ""}, {"NORVANTA_VPN_DROP_FILE", ""}}, Settings{}},
        {"a drop file is named",
         {{"NORVANTA_VPN_DECLINE", "1"}, {"NORVANTA_VPN_DROP_FILE", "/tmp/drop"}},
         Settings{1, "/tmp/drop"}},
    };
    for (const auto& c : cases) {
        const auto settings = platform::VPNPreferences::settingsFrom([&](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(settings.declinedPrompts, c.expected.declinedPrompts) << c.name;
        EXPECT_EQ(settings.dropFile, c.expected.dropFile) << c.name;
    }
}

// With two declined prompts, the first two saves fail with "permission denied" and the manager
// stays without an identifier. The third save succeeds, and a fourth save passes without being
// counted against the prompts.
TEST_F(VPNPreferencesTest, DeclinedPromptsFailTheirSavesUntilThePersonAllows) {
    preferences.apply({.declinedPrompts = 2, .dropFile = {}});
    auto manager = TunnelProviderManager::make();
    manager->configuration.isEnabled = true;
    std::vector<std::optional<platform::VPNError>> results;
    for (int attempt = 0; attempt < 3; ++attempt) {
        manager->saveToPreferences([&](std::optional<platform::VPNError> error) { results.push_back(error); });
        loop.runPending();
        if (attempt < 2) {
            // Nothing saved: no identity, no configuration, no tunnel to start.
            EXPECT_TRUE(manager->identifier().empty());
            EXPECT_TRUE(saved().empty());
            EXPECT_TRUE(manager->connection()->startVPNTunnel().has_value());
        }
    }
    ASSERT_EQ(results.size(), 3u);
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(results[attempt].has_value()) << attempt;
        EXPECT_EQ(results[attempt]->description, "permission denied");
    }
    EXPECT_FALSE(results[2].has_value());
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_FALSE(manager->identifier().empty());
    // Once allowed, saving again asks no more.
    manager->saveToPreferences([&](std::optional<platform::VPNError> error) { results.push_back(error); });
    loop.runPending();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_FALSE(results[3].has_value());
}

// The default connect delay brings the first tunnel up within one second, while the second is
// still connecting when the file appears. Both go to 1, and the idle one, already down, sends no
// notification. The file is removed after it is handled, so a tunnel started again stays up until
// the file is written once more.
TEST_F(VPNPreferencesTest, TheDropFileTakesDownEveryTunnelThatIsUpOncePerAppearance) {
    const TempFolder folder;
    const auto dropFile = folder / "drop";
    preferences.apply({.declinedPrompts = 0, .dropFile = dropFile});
    const auto token = platform::addVPNStatusObserver(
        [&](platform::VPNConnection& connection) { observedStatuses.push_back(connection.status()); });
    auto first = saveOne("https://dns.example/a");
    auto second = saveOne("https://dns.example/b");
    auto idle = saveOne("https://dns.example/c");
    ASSERT_FALSE(first->connection()->startVPNTunnel().has_value());
    loop.advance(platform::Seconds(1));
    ASSERT_FALSE(second->connection()->startVPNTunnel().has_value());  // still connecting at the drop
    loop.runPending();
    EXPECT_EQ(observedStatuses, (std::vector<int>{2, 3, 2}));
    writeFile(dropFile, "");
    loop.advance(platform::VPNPreferences::dropFileInterval);
    EXPECT_FALSE(std::filesystem::exists(dropFile));
    EXPECT_EQ(first->connection()->status(), static_cast<int>(VPNStatus::disconnected));
    EXPECT_EQ(second->connection()->status(), static_cast<int>(VPNStatus::disconnected));
    EXPECT_EQ(idle->connection()->status(), static_cast<int>(VPNStatus::disconnected));
    EXPECT_EQ(observedStatuses, (std::vector<int>{2, 3, 2, 1, 1}));
    // Started again, a tunnel stays up until the file appears again.
    ASSERT_FALSE(first->connection()->startVPNTunnel().has_value());
    loop.advance(platform::Seconds(60));
    EXPECT_EQ(first->connection()->status(), static_cast<int>(VPNStatus::connected));
    writeFile(dropFile, "");
    loop.advance(platform::VPNPreferences::dropFileInterval);
    EXPECT_EQ(first->connection()->status(), static_cast<int>(VPNStatus::disconnected));
    EXPECT_EQ(observedStatuses, (std::vector<int>{2, 3, 2, 1, 1, 2, 3, 1}));
    platform::removeVPNStatusObserver(token);
}

}  // namespace
}  // namespace norvanta::child::test
