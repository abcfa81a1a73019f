/*
 * Checks how the role manager loads the device role and region from the defaults store, stores a
 * role only once, saves a selected region and describes each region for display. Stored texts must
 * match exactly, and loading never writes. A network client built from three regional server
 * addresses shows that saving a region picks the server it talks to. The fixture's store records
 * each write as text, so the tests compare exactly what was written.
 */
#include "ShellTestSupport.h"

#include "app/RoleManager.h"
#include "client/NetworkService.h"

#include <QSignalSpy>

#include <optional>
#include <string>

namespace norvanta::app {
namespace {

using Role = RoleManager::DeviceRole;
using Region = RoleManager::Region;

class RoleManagerTest : public test::DefaultsFixture {};

struct StoredRoleCase {
    const char* name;
    std::optional<std::string> stored;
    Role expected;
};

TEST_F(RoleManagerTest, LoadsTheStoredRoleOnlyOnAnExactMatch) {
    // Only lower-case "parent" and "child" load a role; "unset", other casing or padding all give
    // Unset.
    const StoredRoleCase cases[] = {
        {"nothing stored", std::nullopt, Role::Unset},
        {"parent", "parent", Role::Parent},
        {"child", "child", Role::Child},
        {"unset stored as text", "unset", Role::Unset},
        {"capitalised text", "Parent", Role::Unset},
        {"padded text", " child", Role::Unset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row installs its own in-memory store, so every row starts empty and apart from the
        // others.
        platform::MemoryDefaultsStore store;
        platform::installDefaults(&store);
        if (c.stored) store.set(RoleManager::roleKey, *c.stored);
        RoleManager manager;
        EXPECT_EQ(manager.currentRole(), c.expected);
        // Loading never writes: a text that matches no case stays until a role is saved.
        if (c.stored)
            EXPECT_EQ(store.string(RoleManager::roleKey), c.stored);
        else
            EXPECT_FALSE(store.value(RoleManager::roleKey));
    }
}

TEST_F(RoleManagerTest, TheFirstRoleIsStoredAndNeverReplaced) {
    RoleManager manager;
    QSignalSpy changes(&manager, &RoleManager::currentRoleChanged);

    // Setting Unset writes nothing, and the first real role is written as its lower-case text.
    manager.setRole(Role::Unset);
    EXPECT_EQ(manager.currentRole(), Role::Unset);
    EXPECT_TRUE(store.writes.empty());

    manager.setRole(Role::Parent);
    EXPECT_EQ(manager.currentRole(), Role::Parent);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"set com.norvanta.deviceRole=parent"}));

    // Once a role is set, later calls are ignored, with no write and no announcement, so there is
    // one change in all.
    manager.setRole(Role::Child);
    manager.setRole(Role::Parent);
    EXPECT_EQ(manager.currentRole(), Role::Parent);
    EXPECT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(RoleManagerTest, AChildDeviceIgnoresTheParentRole) {
    // A role loaded from storage blocks a change just as one set during this run does.
    store.set(RoleManager::roleKey, std::string("child"));
    store.writes.clear();
    RoleManager manager;
    manager.setRole(Role::Parent);
    EXPECT_EQ(manager.currentRole(), Role::Child);
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(RoleManagerTest, LoadingAnnouncesTheRoleOnlyWhenItChanged) {
    RoleManager manager;
    QSignalSpy changes(&manager, &RoleManager::currentRoleChanged);
    // Reloading the same absent role announces nothing, and setRole announces only its first
    // effective change.
    manager.loadRole();
    EXPECT_EQ(changes.count(), 0);
    manager.setRole(RoleManager::DeviceRole::Parent);
    EXPECT_EQ(changes.count(), 1);
    manager.setRole(RoleManager::DeviceRole::Parent);
    EXPECT_EQ(changes.count(), 1);
}

struct StoredRegionCase {
    const char* name;
    std::optional<std::string> stored;
    std::optional<Region> expected;
};

TEST_F(RoleManagerTest, LoadsTheStoredRegionOnlyOnAnExactMatch) {
    // Region texts are lower-case names without spaces, so display names or other casing load no
    // region.
    const StoredRegionCase cases[] = {
        {"nothing stored", std::nullopt, std::nullopt},
        {"australia", "australia", Region::Australia},
        {"new zealand", "newzealand", Region::NewZealand},
        {"singapore", "singapore", Region::Singapore},
        {"display name instead of text", "New Zealand", std::nullopt},
        {"upper case", "SINGAPORE", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MemoryDefaultsStore store;
        platform::installDefaults(&store);
        if (c.stored) store.set(RoleManager::regionKey, *c.stored);
        RoleManager manager;
        EXPECT_EQ(manager.selectedRegion(), c.expected);
    }
}

TEST_F(RoleManagerTest, ARegionWithoutARoleIsLoadedWhileTheRoleStaysUnset) {
    store.set(RoleManager::regionKey, std::string("singapore"));
    // Role and region come from separate keys, so a region loads even while no role is stored.
    RoleManager manager;
    EXPECT_EQ(manager.currentRole(), Role::Unset);
    EXPECT_EQ(manager.selectedRegion(), Region::Singapore);
    EXPECT_EQ(manager.selectedRegionText(), QStringLiteral("singapore"));
}

TEST_F(RoleManagerTest, SavingWithoutARegionKeepsTheStoredOne) {
    RoleManager manager;
    store.set(RoleManager::regionKey, std::string("newzealand"));
    store.writes.clear();
    // With no region selected, saving writes nothing and the stored text stays.
    manager.saveRegion();
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(store.string(RoleManager::regionKey), std::optional<std::string>("newzealand"));

    manager.setSelectedRegion(Region::Australia);
    manager.saveRegion();
    EXPECT_EQ(store.writes, (std::vector<std::string>{"set com.norvanta.region=australia"}));
}

TEST_F(RoleManagerTest, TheClientTalksToTheServerOfTheSavedRegion) {
    const client::NetworkService service(
        client::ClientSettings{"https://au.example", "https://nz.example", "https://sg.example", std::nullopt});
    RoleManager manager;
    // No region is saved yet, so the client has no base; after New Zealand is saved, its base is
    // that region's server with "/api/v1" appended.
    EXPECT_EQ(service.baseURL(), std::nullopt);
    manager.setSelectedRegion(Region::NewZealand);
    manager.saveRegion();
    EXPECT_EQ(service.baseURL(), std::optional<std::string>("https://nz.example/api/v1"));
}

TEST_F(RoleManagerTest, RegionsShowTheirNamesAndFlagsInListOrder) {
    struct Shown {
        Region region;
        const char* text;
        const char* name;
        const char32_t flag[2];
    };
    const Shown expected[] = {
        {Region::Australia, "australia", "Australia", {0x1F1E6, 0x1F1FA}},
        {Region::NewZealand, "newzealand", "New Zealand", {0x1F1F3, 0x1F1FF}},
        {Region::Singapore, "singapore", "Singapore", {0x1F1F8, 0x1F1EC}},
    };
    // allRegions holds exactly these three regions, in this order.
    ASSERT_EQ(RoleManager::allRegions.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(RoleManager::allRegions[i], e.region);
        EXPECT_EQ(RoleManager::rawValue(e.region), QString::fromLatin1(e.text));
        EXPECT_EQ(RoleManager::displayName(e.region), QString::fromLatin1(e.name));
        // Each flag is the text of the two UTF-32 code points in its row.
        EXPECT_EQ(RoleManager::flag(e.region), QString::fromUcs4(e.flag, 2));
    }
}

TEST_F(RoleManagerTest, ThePendingParentSelectionIsNeverStored) {
    RoleManager manager;
    // The pending selection lives only in memory: setting it writes nothing, and a new instance
    // starts with it false.
    manager.setPendingParentSelection(true);
    EXPECT_TRUE(manager.pendingParentSelection());
    EXPECT_TRUE(store.writes.empty());
    RoleManager restarted;
    EXPECT_FALSE(restarted.pendingParentSelection());
}

}  // namespace
}  // namespace norvanta::app
