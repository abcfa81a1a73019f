// Children, child policies, devices, device policies and DNS logs of the stand-in, through our
// client.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "DnsActivity.h"
#include "StandInTestSupport.h"
#include "records/Coding.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using NS = client::NetworkService;

// Adds three helpers to StandInTest, each wrapping one client call in run so a test gets back a
// Result it can assert on or hand to networkError.
class ChildrenTest : public StandInTest {
protected:
    Result<records::ChildProfileWithDevices> child(const std::string& id) {
        return run<records::ChildProfileWithDevices>([&](auto done) { client->getChild(id, done); });
    }
    // Takes a pointer to one of the client's child-domain operations, all sharing the shape
    // (childId, domain, Callback<ChildPolicy>), so one helper drives block, unblock, allow and
    // remove. Device-domain operations have a different callback, so tests call those through
    // run<void> directly.
    Result<records::ChildPolicy> policyChange(void (client::NetworkService::*operation)(const std::string&,
                                                                                        const std::string&,
                                                                                        Callback<records::ChildPolicy>),
                                              const std::string& childId, const std::string& domain) {
        // The parentheses around (*client).*operation are required: the call operator binds
        // tighter than .*, so without them the call would be applied to operation alone.
        return run<records::ChildPolicy>([&](auto done) { ((*client).*operation)(childId, domain, done); });
    }
    // Gathers the entries of several devices at once. It uses non-fatal EXPECTs, since gtest's
    // fatal ASSERTs only compile in functions returning void. On failure it returns an empty list,
    // so the calling test goes on and reports its own mismatches too.
    std::vector<records::DNSLog> logs(const std::vector<std::string>& deviceIds, long long seconds, long long limit) {
        auto result = run<client::GatheredLogs>([&](auto done) { client->getLogs(deviceIds, seconds, limit, done); });
        EXPECT_TRUE(result) << describe(result);
        // Checking !result first keeps result->missing from being read on a failed Result; a reply
        // that succeeds but flags a device's entries as missing still fails the test.
        EXPECT_TRUE(!result || !result->missing) << "a device's entries are missing";
        return result ? result->entries : std::vector<records::DNSLog>{};
    }
};

// A new child gets its name trimmed ("  Sam " becomes "Sam") and a default policy: blacklist mode,
// not blocked. The list keeps creation order.
TEST_F(ChildrenTest, ChildrenAreCreatedListedRenamedAndDeleted) {
    registerParent();
    auto created = run<records::ChildProfileWithDevices>(
        [&](auto done) { client->createChild("  Sam ", std::string("https://pics.example/sam"), 2015, done); });
    ASSERT_TRUE(created) << describe(created);
    EXPECT_EQ(created->name, "Sam");
    EXPECT_EQ(created->birthYear, 2015);
    ASSERT_TRUE(created->policy);
    EXPECT_EQ(created->policy->blockMode, "blacklist");
    EXPECT_FALSE(created->policy->isBlocked);
    auto second = createChild("Alex");

    auto list = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
    ASSERT_TRUE(list);
    ASSERT_EQ(list->children.size(), 2u);
    EXPECT_EQ(list->children[0].id, created->id);
    EXPECT_EQ(list->children[1].id, second.id);
    // The second child created gets displayOrder 1, so display order follows creation order.
    EXPECT_EQ(list->children[1].displayOrder, 1);

    auto renamed = run<records::ChildProfile>([&](auto done) {
        // Only the name is sent; the two nullopts leave the other fields out of the request, which
        // the birth-year check below relies on.
        client->updateChild(created->id, std::string("Samantha"), std::nullopt, std::nullopt, done);
    });
    ASSERT_TRUE(renamed) << describe(renamed);
    EXPECT_EQ(renamed->name, "Samantha");
    EXPECT_EQ(renamed->birthYear, 2015) << "absent fields are left as they were";

    ASSERT_TRUE(run<void>([&](auto done) { client->deleteChild(created->id, done); }));
    // A deleted child reads as notFound, the same answer an id that never existed gets.
    EXPECT_EQ(networkError(child(created->id)), NetworkError::notFound());
}

TEST_F(ChildrenTest, BadChildInputIsRefused) {
    registerParent();
    auto sam = createChild("Sam");
    auto create = [&](const std::string& name, std::optional<std::int64_t> year) {
        return networkError(run<records::ChildProfileWithDevices>(
            [&](auto done) { client->createChild(name, std::nullopt, year, done); }));
    };
    EXPECT_EQ(create(" ", std::nullopt), NetworkError::serverError("Name is required"));
    EXPECT_EQ(create("Kim", 1850), NetworkError::serverError("Invalid birth year"));
    EXPECT_EQ(create("Kim", 2027), NetworkError::serverError("Invalid birth year"));
    auto rename = run<records::ChildProfile>(
        [&](auto done) { client->updateChild(sam.id, std::string(""), std::nullopt, std::nullopt, done); });
    EXPECT_EQ(networkError(rename), NetworkError::serverError("Name must not be empty"));
}

// registerParent leaves the client holding the newest parent's token. Every call below is made as
// the second family on the first family's ids, and each gets notFound, the same answer as an
// unknown id, rather than a refusal that would confirm the id exists.
TEST_F(ChildrenTest, AnotherFamilysChildAndDevicesAreNotFound) {
    registerParent("first@example.com");
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    registerParent("second@example.com");
    EXPECT_EQ(networkError(child(sam.id)), NetworkError::notFound());
    EXPECT_EQ(networkError(policyChange(&client::NetworkService::blockChildDomain, sam.id, "a.com")),
              NetworkError::notFound());
    EXPECT_EQ(networkError(run<void>([&](auto done) { client->deleteDevice(device, done); })),
              NetworkError::notFound());
    auto theirLogs = run<std::vector<records::DNSLog>>([&](auto done) { client->getDeviceLogs(device, 10, 0, done); });
    EXPECT_EQ(networkError(theirLogs), NetworkError::notFound());
    auto own = createChild("Kim");
    // Linking the other family's device to one's own child is refused the same way, so the device
    // id is checked against its owner as well as the child id.
    EXPECT_EQ(networkError(run<void>([&](auto done) { client->linkDeviceToChild(own.id, device, done); })),
              NetworkError::notFound());
}

// A device enrolled with no child starts unassigned. Unlinking it from a child it is not linked to
// is notFound. Deleting its child keeps the device, moving it to the unassigned list with no
// childId.
TEST_F(ChildrenTest, DevicesAreLinkedUnlinkedAndLeftUnassignedWhenTheirChildGoes) {
    registerParent();
    auto sam = createChild("Sam");
    auto alex = createChild("Alex");
    std::string device = enrollDevice(std::nullopt);

    ASSERT_TRUE(run<void>([&](auto done) { client->linkDeviceToChild(sam.id, device, done); }));
    ASSERT_EQ(child(sam.id)->devices.size(), 1u);
    EXPECT_EQ(networkError(run<void>([&](auto done) { client->unlinkDeviceFromChild(alex.id, device, done); })),
              NetworkError::notFound());
    ASSERT_TRUE(run<void>([&](auto done) { client->unlinkDeviceFromChild(sam.id, device, done); }));
    EXPECT_TRUE(child(sam.id)->devices.empty());

    ASSERT_TRUE(run<void>([&](auto done) { client->linkDeviceToChild(alex.id, device, done); }));
    ASSERT_TRUE(run<void>([&](auto done) { client->deleteChild(alex.id, done); }));
    auto list = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
    ASSERT_TRUE(list);
    ASSERT_EQ(list->unassignedDevices.size(), 1u);
    EXPECT_EQ(list->unassignedDevices[0].id, device);
    EXPECT_FALSE(list->unassignedDevices[0].childId);
}

// Domains are stored in one canonical form: "Games.Example.com." is lowercased and loses its
// trailing dot, so blocking "games.example.com" afterwards adds no second entry. Lists keep
// insertion order, games before video.
TEST_F(ChildrenTest, ChildPolicyListsKeepOneCanonicalEntryPerDomain) {
    registerParent();
    auto sam = createChild("Sam");
    using NS = client::NetworkService;
    ASSERT_TRUE(policyChange(&NS::blockChildDomain, sam.id, "Games.Example.com."));
    ASSERT_TRUE(policyChange(&NS::blockChildDomain, sam.id, "games.example.com"));
    auto blocked = policyChange(&NS::blockChildDomain, sam.id, "video.example");
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->blockedDomains, (Strings{"games.example.com", "video.example"}));
    auto allowed = policyChange(&NS::allowChildDomain, sam.id, "school.example");
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->allowedDomains, Strings{"school.example"});
    // Allowing a domain leaves the blocked list untouched; the two lists are changed independently
    // here.
    EXPECT_EQ(allowed->blockedDomains, (Strings{"games.example.com", "video.example"}));

    auto unblocked = policyChange(&NS::unblockChildDomain, sam.id, "games.example.com");
    ASSERT_TRUE(unblocked);
    EXPECT_EQ(unblocked->blockedDomains, Strings{"video.example"});
    // Unblocking a domain that is not listed still succeeds, so removal is idempotent.
    auto again = policyChange(&NS::unblockChildDomain, sam.id, "games.example.com");
    ASSERT_TRUE(again) << "removing a domain that is not listed changes nothing";
    auto removed = policyChange(&NS::removeChildAllowedDomain, sam.id, "school.example");
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->allowedDomains.empty());

    // updateChildPolicy takes (childId, isBlocked, blockMode). true with "whitelist" is the
    // whole-internet block tested further down, and it must also show on a fresh read of the
    // child.
    auto mode =
        run<records::ChildPolicy>([&](auto done) { client->updateChildPolicy(sam.id, true, "whitelist", done); });
    ASSERT_TRUE(mode);
    EXPECT_TRUE(mode->isBlocked);
    EXPECT_EQ(mode->blockMode, "whitelist");
    EXPECT_EQ(child(sam.id)->policy->blockMode, "whitelist");
}

// Covers an empty name, a single label, an empty label, a space, a slash, a query string, a lone
// hyphen and a non-ASCII label. Each is refused with the same message.
TEST_F(ChildrenTest, DomainsThatAreNotHostNamesAreRefused) {
    registerParent();
    auto sam = createChild("Sam");
    for (const char* domain :
         {"", "youtube", "a..b.com", "bad domain.com", "a/b.com", "x.com?y=1", "-", "ünïcode.com"}) {
        auto result = policyChange(&client::NetworkService::blockChildDomain, sam.id, domain);
        EXPECT_EQ(networkError(result), NetworkError::serverError("Invalid domain")) << domain;
        // In a path the client percent-encodes it; it must still arrive as one segment.
        auto removal = policyChange(&client::NetworkService::unblockChildDomain, sam.id, domain);
        // The removal request is still sent for the empty domain, but only non-empty domains have
        // their removal reply checked. The final check shows no attempt changed the list.
        if (std::string_view(domain).empty()) continue;
        EXPECT_EQ(networkError(removal), NetworkError::serverError("Invalid domain")) << domain;
    }
    EXPECT_TRUE(child(sam.id)->policy->blockedDomains.empty());
}

// updateDevice sets friendlyName and leaves the enrolled deviceName as it was. The device-domain
// calls deliver no policy, so the lists are read back with getDevicePolicy.
TEST_F(ChildrenTest, DevicePolicyAndDisplayNameChange) {
    registerParent();
    std::string device = enrollDevice(std::nullopt, "iPad");
    auto renamed = run<records::Device>([&](auto done) { client->updateDevice(device, "Sam's tablet", done); });
    ASSERT_TRUE(renamed) << describe(renamed);
    EXPECT_EQ(renamed->friendlyName, "Sam's tablet");
    EXPECT_EQ(renamed->deviceName, "iPad");

    ASSERT_TRUE(run<void>([&](auto done) { client->blockDeviceDomain(device, "games.example", done); }));
    ASSERT_TRUE(run<void>([&](auto done) { client->allowDeviceDomain(device, "school.example", done); }));
    auto policy = run<records::DevicePolicy>([&](auto done) { client->getDevicePolicy(device, done); });
    ASSERT_TRUE(policy) << describe(policy);
    EXPECT_EQ(policy->blockedDomains, Strings{"games.example"});
    EXPECT_EQ(policy->allowedDomains, Strings{"school.example"});
    ASSERT_TRUE(run<void>([&](auto done) { client->unblockDeviceDomain(device, "games.example", done); }));
    ASSERT_TRUE(run<void>([&](auto done) { client->removeDeviceAllowedDomain(device, "school.example", done); }));
    // The lists are empty here because of the unblock and remove just before; the mode update
    // itself only sets isBlocked and the mode.
    auto updated =
        run<records::DevicePolicy>([&](auto done) { client->updateDevicePolicy(device, true, "whitelist", done); });
    ASSERT_TRUE(updated);
    EXPECT_TRUE(updated->blockedDomains.empty());
    EXPECT_TRUE(updated->allowedDomains.empty());
    EXPECT_TRUE(updated->isBlocked);
    auto badMode =
        run<records::DevicePolicy>([&](auto done) { client->updateDevicePolicy(device, true, "everything", done); });
    // An unknown mode is refused with the exact text the service returns, quotes included.
    EXPECT_EQ(networkError(badMode), NetworkError::serverError("block_mode must be \"blacklist\" or \"whitelist\""));
}

// Once deleted, the device's own calls (check-in, enrollment status) are refused with serverError
// texts rather than the notFound that parent-side lookups get.
TEST_F(ChildrenTest, DeletedDeviceNoLongerChecksIn) {
    registerParent();
    std::string device = enrollDevice(std::nullopt);
    ASSERT_TRUE(checkin(device));
    ASSERT_TRUE(run<void>([&](auto done) { client->deleteDevice(device, done); }));
    EXPECT_EQ(networkError(checkin(device)), NetworkError::serverError("Device not found"));
    auto status = run<records::EnrollmentStatusResponse>([&](auto done) { client->getEnrollmentStatus(device, done); });
    EXPECT_EQ(networkError(status), NetworkError::serverError("Enrollment not found"));
}

// Entries appear only after a check-in. Each queryInterval of active time adds one entry: for
// example, a 10 s interval gives 60 / 10 = 6 entries in the first minute.
TEST_F(ChildrenTest, ActivityFollowsCheckInsAndTheClock) {
    registerParent();
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    EXPECT_TRUE(logs({device}, 3600, 100).empty()) << "no traffic before the first check-in";

    ASSERT_TRUE(checkin(device));
    loop.advance(60s);
    auto minute = logs({device}, 60, 100);
    // Integer division: an interval that does not divide 60 seconds is expected to yield the
    // truncated count.
    const auto perMinute = static_cast<std::size_t>(60 / options.queryInterval.count());
    EXPECT_EQ(minute.size(), perMinute);

    // The same instants give the same entries, however often the log is read.
    auto reread = logs({device}, 60, 100);
    // Entries are derived from the instants they fall on, so a second read over the same span
    // returns the same ids and domains in the same order.
    ASSERT_EQ(reread.size(), minute.size());
    for (std::size_t i = 0; i < minute.size(); ++i) {
        EXPECT_EQ(reread[i].id, minute[i].id);
        EXPECT_EQ(reread[i].domain, minute[i].domain);
    }

    // Without further check-ins the device falls silent after the activity window.
    loop.advance(options.activityWindow + 10min);
    auto window = logs({device}, 86400, 1000);
    EXPECT_EQ(window.size(), static_cast<std::size_t>(options.activityWindow / options.queryInterval));
    EXPECT_TRUE(logs({device}, 300, 100).empty());
}

// One check-in and 100 s give ten entries. The newest carries 00:01:40 on 2026-01-01, 100 s after
// the clock's start.
TEST_F(ChildrenTest, DeviceLogsArePagedNewestFirst) {
    registerParent();
    std::string device = enrollDevice(std::nullopt);
    ASSERT_TRUE(checkin(device));
    loop.advance(100s);
    auto page = [&](long long limit, long long offset) {
        auto result =
            run<std::vector<records::DNSLog>>([&](auto done) { client->getDeviceLogs(device, limit, offset, done); });
        EXPECT_TRUE(result) << describe(result);
        return result ? *result : std::vector<records::DNSLog>{};
    };
    auto all = page(100, 0);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_TRUE(
        std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.timestamp > b.timestamp; }));
    EXPECT_EQ(all.front().timestamp, "2026-01-01T00:01:40Z");
    // Limit 3 at offset 3 skips the three newest entries, so the page starts at the fourth entry
    // of the full list.
    auto second = page(3, 3);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].id, all[3].id);
    // A limit of 0 is a valid request that returns nothing, while -1 is refused with the service's
    // wording.
    EXPECT_TRUE(page(0, 0).empty());
    auto negative = run<std::vector<records::DNSLog>>([&](auto done) { client->getDeviceLogs(device, -1, 0, done); });
    EXPECT_EQ(networkError(negative), NetworkError::serverError("limit must be a whole number of at least 0"));
}

// "since" is read like every other service timestamp: a date before or after the span the
// wall clock holds is still a date, not a malformed query.
TEST_F(ChildrenTest, DeviceLogsSinceReadsEveryFourDigitYear) {
    // Sends the request to the service directly, as {method, path, authorization header, body,
    // remote address}, so the query string reaches it exactly as written, with colons
    // percent-encoded as %3A.
    registerParent();
    std::string device = enrollDevice(std::nullopt);
    ASSERT_TRUE(checkin(device));
    loop.advance(100s);
    auto since = [&](const std::string& query) {
        return server->service().handle(
            {"GET", "/api/v1/devices/" + device + "/logs?since=" + query, "Bearer " + currentToken(), "", "127.0.0.1"});
    };
    // The run spans 100 s. Year 0001 and 1600 with a half second both precede it, keeping all ten
    // entries. One minute in keeps the five newest. Year 9999 keeps none but is still a 200. A
    // date without a time is a 400.
    const struct {
        const char* since;
        int status;
        std::size_t entries;
    } table[] = {
        {"0001-01-01T00%3A00%3A00Z", 200, 10},
        {"1600-01-01T00%3A00%3A00.5Z", 200, 10},
        {"2026-01-01T00%3A01%3A00Z", 200, 5},
        {"9999-12-31T23%3A59%3A59Z", 200, 0},
        {"0001-01-01", 400, 0},
    };
    for (const auto& c : table) {
        const auto reply = since(c.since);
        EXPECT_EQ(reply.status, c.status) << c.since << ": " << reply.body;
        // Only successful replies carry a log body to parse; the 400 row is judged on its status
        // alone.
        if (reply.status != 200) continue;
        const auto read = records::read<records::DNSLogsResponse>(reply.body);
        ASSERT_TRUE(read) << reply.body;
        EXPECT_EQ(read->logs.size(), c.entries) << c.since;
    }
}

// Blocked in whitelist mode, the child's device may reach only its allowed list. An entry counts
// as allowed when its baseDomain is wikipedia.org, so subdomains of the allowed site pass as well.
TEST_F(ChildrenTest, WholeInternetBlockSparesOnlyTheAllowedList) {
    registerParent();
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    ASSERT_TRUE(
        run<records::ChildPolicy>([&](auto done) { client->updateChildPolicy(sam.id, true, "whitelist", done); }));
    ASSERT_TRUE(policyChange(&client::NetworkService::allowChildDomain, sam.id, "wikipedia.org"));
    ASSERT_TRUE(checkin(device));
    // A check-in each minute keeps the device active, so four minutes of queries are judged under
    // the block.
    for (int i = 0; i < 4; ++i) {
        loop.advance(60s);
        ASSERT_TRUE(checkin(device));
    }
    auto entries = logs({device}, 3600, 100);
    ASSERT_FALSE(entries.empty());
    bool sawAllowed = false;
    for (const auto& entry : entries) {
        bool allowed = entry.baseDomain() == "wikipedia.org";
        sawAllowed = sawAllowed || allowed;
        EXPECT_EQ(entry.wasBlocked, !allowed) << entry.domain;
    }
    EXPECT_TRUE(sawAllowed);

    // Switching the block off judges later queries by the new policy, earlier ones keep theirs.
    ASSERT_TRUE(
        run<records::ChildPolicy>([&](auto done) { client->updateChildPolicy(sam.id, false, "blacklist", done); }));
    loop.advance(60s);
    // The 55 s window opens after the policy change, so each entry in it was made under the
    // unblocked policy.
    auto later = logs({device}, 55, 100);
    ASSERT_FALSE(later.empty());
    for (const auto& entry : later) EXPECT_FALSE(entry.wasBlocked) << entry.domain;
    auto earlier = logs({device}, 3600, 100);
    // Entries made before the change still show as blocked: each verdict is fixed when its query
    // is made, not recomputed when the log is read.
    EXPECT_TRUE(std::any_of(earlier.begin(), earlier.end(), [](const auto& e) { return e.wasBlocked; }));
}

// A parent allows a site while the whole internet is blocked, switches the block off and then
// blocks that site: the block takes it off the allowed list, and the device's next look-ups of it
// are blocked.
TEST_F(ChildrenTest, ASiteAllowedWhileEverythingWasBlockedIsBlockedWhenBlockedLater) {
    // The mode stays "whitelist" but isBlocked turns false. The entries below show that in this
    // state only the blocked list applies, and every other domain passes.
    registerParent();
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    ASSERT_TRUE(
        run<records::ChildPolicy>([&](auto done) { client->updateChildPolicy(sam.id, true, "whitelist", done); }));
    ASSERT_TRUE(policyChange(&NS::allowChildDomain, sam.id, "youtube.com"));
    ASSERT_TRUE(
        run<records::ChildPolicy>([&](auto done) { client->updateChildPolicy(sam.id, false, "whitelist", done); }));
    // Blocking youtube.com moves it off the allowed list, so a domain never sits on both lists.
    auto policy = policyChange(&NS::blockChildDomain, sam.id, "youtube.com");
    ASSERT_TRUE(policy) << describe(policy);
    EXPECT_TRUE(policy->allowedDomains.empty());
    EXPECT_EQ(policy->blockedDomains, Strings{"youtube.com"});

    ASSERT_TRUE(checkin(device));
    for (int minute = 0; minute < 3; ++minute) {
        loop.advance(60s);
        ASSERT_TRUE(checkin(device));
    }
    auto entries = logs({device}, 3600, 100);
    bool sawYouTube = false;
    for (const auto& entry : entries) {
        const bool youTube = entry.baseDomain() == "youtube.com";
        sawYouTube = sawYouTube || youTube;
        EXPECT_EQ(entry.wasBlocked, youTube) << entry.domain;
    }
    EXPECT_TRUE(sawYouTube) << "the built-in traffic reaches youtube.com within three minutes";
}

// A device's own rule is the more specific one: where it blocks or allows a domain (or a wider one),
// it decides for that device whatever the device's child says, for the domain and what lies under
// it; where the device says nothing the child's policy holds. The device's next queries show it.
TEST_F(ChildrenTest, ADevicesOwnRuleDecidesOverItsChildsPolicy) {
    // All rows are applied before any query, to one child policy and one device policy. Each row
    // uses its own domains, so the rows do not interfere. The later lists show every rule kept in
    // insertion order.
    registerParent();
    auto sam = createChild("Sam");
    const std::string device = enrollDevice(sam.id);
    struct Rule {
        const char* name;
        std::string childAllows;
        std::string childBlocks;
        std::string deviceBlocks;
        std::string deviceAllows;
        // The asked domain must be one the device's built-in traffic queries, or the find below
        // fails.
        std::string asked;  // a built-in domain the device asks for
        bool blocked;
    };
    const Rule rules[] = {
        {"child allows, device blocks", "reddit.com", "", "reddit.com", "", "static.reddit.com", true},
        {"child allows, device blocks a subdomain", "youtube.com", "", "www.youtube.com", "", "www.youtube.com", true},
        {"child allows a subdomain, device blocks the domain", "www.bbc.co.uk", "", "bbc.co.uk", "", "www.bbc.co.uk",
         true},
        {"child blocks, device allows", "", "tiktok.com", "", "tiktok.com", "www.tiktok.com", false},
        {"child blocks, device allows a subdomain", "", "roblox.com", "", "cdn.roblox.com", "cdn.roblox.com", false},
        {"child allows, device says nothing", "wikipedia.org", "", "", "", "www.wikipedia.org", false},
        {"child blocks, device says nothing", "", "discord.com", "", "", "discord.com", true},
    };
    for (const Rule& r : rules) {
        // Child rules apply the allow before the block, device rules the block before the allow.
        // An empty string means the row sets no rule there.
        for (const auto& [domain, operation] : {std::pair{r.childAllows, &NS::allowChildDomain},
                                                 std::pair{r.childBlocks, &NS::blockChildDomain}}) {
            if (domain.empty()) continue;
            ASSERT_TRUE(policyChange(operation, sam.id, domain)) << r.name;
        }
        for (const auto& [domain, operation] : {std::pair{r.deviceBlocks, &NS::blockDeviceDomain},
                                                 std::pair{r.deviceAllows, &NS::allowDeviceDomain}}) {
            if (domain.empty()) continue;
            ASSERT_TRUE(run<void>([&](auto done) { ((*client).*operation)(device, domain, done); })) << r.name;
        }
    }
    // The device's answer lists its own rules; the child's policy is left as it was.
    auto own = run<records::DevicePolicy>([&](auto done) { client->getDevicePolicy(device, done); });
    ASSERT_TRUE(own) << describe(own);
    EXPECT_EQ(own->blockedDomains, (Strings{"reddit.com", "www.youtube.com", "bbc.co.uk"}));
    EXPECT_EQ(own->allowedDomains, (Strings{"tiktok.com", "cdn.roblox.com"}));
    auto childs = child(sam.id);
    ASSERT_TRUE(childs) << describe(childs);
    ASSERT_TRUE(childs->policy);
    EXPECT_EQ(childs->policy->allowedDomains,
              (Strings{"reddit.com", "youtube.com", "www.bbc.co.uk", "wikipedia.org"}));
    EXPECT_EQ(childs->policy->blockedDomains, (Strings{"tiktok.com", "roblox.com", "discord.com"}));

    // One query every interval walks through every built-in domain within the window.
    ASSERT_TRUE(checkin(device));
    // One query per interval, with one interval for each built-in domain, so the device has asked
    // for every domain once by now.
    loop.advance(options.queryInterval * static_cast<int>(activityDomains().size()));
    auto entries = logs({device}, 3600, 1000);
    for (const Rule& r : rules) {
        // Entries come newest first, so this finds the latest query for the domain.
        auto asked = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.domain == r.asked; });
        ASSERT_NE(asked, entries.end()) << r.name << ": " << r.asked << " was not asked for";
        EXPECT_EQ(asked->wasBlocked, r.blocked) << r.name << ": " << r.asked;
    }
}

// As a new user tries it: allow the site of a row just visited, block it, allow it again and block
// it again. The latest action decides: each answer has the site on exactly one list, the one of
// that action, and the device's next query asks for the site again with that verdict, not once
// its walk through the built-in domains comes round to the site again. The same for a child's
// policy and for a device's own.
TEST_F(ChildrenTest, TheLatestOfAllowAndBlockDecidesAndShowsAtTheNextQuery) {
    // The same five steps run twice: once against a child's policy through the child's device, and
    // once against an unassigned device's own policy.
    registerParent();
    auto sam = createChild("Sam");
    const std::string samsDevice = enrollDevice(sam.id, "Sam's iPad");
    const std::string ownDevice = enrollDevice(std::nullopt, "Family TV");
    struct Lists {
        Strings blocked;
        Strings allowed;
    };
    // A domain change, giving the policy's lists after it (nothing when it failed).
    using Change = std::function<std::optional<Lists>(const std::string& domain)>;
    // operation is copied into the returned lambda. Everything else is captured by reference to
    // locals of this test, which outlive the cases array that stores these lambdas.
    auto childChange = [&](auto operation) -> Change {
        return [&, operation](const std::string& domain) -> std::optional<Lists> {
            auto policy = policyChange(operation, sam.id, domain);
            if (!policy) return std::nullopt;
            return Lists{policy->blockedDomains, policy->allowedDomains};
        };
    };
    // Our client's device operations carry no policy back; the lists are read with the policy.
    auto deviceChange = [&](auto operation) -> Change {
        // Two requests: the change, then a read of the policy. A failure of either gives nullopt,
        // which the step's ASSERT reports.
        return [&, operation](const std::string& domain) -> std::optional<Lists> {
            if (!run<void>([&](auto done) { ((*client).*operation)(ownDevice, domain, done); })) return std::nullopt;
            auto policy = run<records::DevicePolicy>([&](auto done) { client->getDevicePolicy(ownDevice, done); });
            if (!policy) return std::nullopt;
            return Lists{policy->blockedDomains, policy->allowedDomains};
        };
    };
    struct Case {
        const char* name;
        std::string device;
        Change block;
        Change allow;
        std::function<bool()> blockEverything;
        // The raw policy path, used for the whole-policy PUT at the end of each case.
        std::string policyPath;
    };
    const Case cases[] = {
        {"child policy", samsDevice, childChange(&NS::blockChildDomain), childChange(&NS::allowChildDomain),
         [&] {
             return bool(run<records::ChildPolicy>(
                 [&](auto done) { client->updateChildPolicy(sam.id, true, "whitelist", done); }));
         },
         "/api/v1/children/" + sam.id + "/policy"},
        {"device policy", ownDevice, deviceChange(&NS::blockDeviceDomain), deviceChange(&NS::allowDeviceDomain),
         [&] {
             return bool(run<records::DevicePolicy>(
                 [&](auto done) { client->updateDevicePolicy(ownDevice, true, "whitelist", done); }));
         },
         "/api/v1/devices/" + ownDevice + "/policy"},
    };
    for (const Case& c : cases) {
        // Thirty seconds after the check-in, the newest entry names the site just queried. Its id
        // becomes the mark that separates later queries from earlier ones.
        ASSERT_TRUE(checkin(c.device)) << c.name;
        loop.advance(30s);
        auto visited = logs({c.device}, 3600, 100);
        ASSERT_FALSE(visited.empty()) << c.name;
        // The site just visited: the walk through the built-in domains comes back to it last.
        const std::string site = visited.front().domain;
        std::int64_t seen = visited.front().id;
        // The device's queries in one query interval from now.
        auto nextQueries = [&] {
            loop.advance(options.queryInterval);
            std::vector<records::DNSLog> made;
            for (const auto& entry : logs({c.device}, 3600, 100)) {
                if (entry.id > seen) made.push_back(entry);
            }
            for (const auto& entry : made) seen = std::max(seen, entry.id);
            return made;
        };
        auto of = [](const std::vector<records::DNSLog>& made, std::string_view domain) {
            std::vector<records::DNSLog> found;
            std::copy_if(made.begin(), made.end(), std::back_inserter(found),
                         [&](const auto& entry) { return entry.domain == domain; });
            return found;
        };

        // Allow, block, allow, block, allow. Ending on allow leaves the site on the allowed list
        // when the whole internet is blocked next, which is why it alone passes there.
        const bool blocks[] = {false, true, false, true, false};
        for (std::size_t step = 0; step < std::size(blocks); ++step) {
            const bool block = blocks[step];
            const std::string what = std::string(c.name) + ", step " + std::to_string(step + 1) + " (" +
                                     (block ? "block" : "allow") + " " + site + ")";
            auto lists = (block ? c.block : c.allow)(site);
            ASSERT_TRUE(lists) << what;
            // After each step the site is on exactly one list, the one the step asked for, and no
            // other domain is listed.
            EXPECT_EQ(lists->blocked, block ? Strings{site} : Strings{}) << what;
            EXPECT_EQ(lists->allowed, block ? Strings{} : Strings{site}) << what;
            auto asked = of(nextQueries(), site);
            // The site was queried within one interval of the change. Its walk would only come
            // back to it last, so this query is caused by the change itself.
            ASSERT_EQ(asked.size(), 1u) << what << ": the site was not asked for again";
            EXPECT_EQ(asked[0].wasBlocked, block) << what;
        }

        // Blocking the whole internet changes every domain's verdict: each is asked for again, and
        // only the allowed site passes.
        ASSERT_TRUE(c.blockEverything()) << c.name;
        // Blocking everything makes each built-in domain queried exactly once in the next
        // interval, each blocked except the site.
        auto afterBlockingEverything = nextQueries();
        for (std::string_view domain : activityDomains()) {
            auto again = of(afterBlockingEverything, domain);
            ASSERT_EQ(again.size(), 1u) << c.name << ": " << domain;
            EXPECT_EQ(again[0].wasBlocked, domain != site) << c.name << ": " << domain;
        }

        // The whole-policy update sets the mode only: lists in its body, even one that names the
        // site on both, are not read, and the answer carries the lists as they were.
        const std::string body = R"({"is_blocked":true,"block_mode":"whitelist","blocked_domains":[")" + site +
                                 R"("],"allowed_domains":[")" + site + R"(","other.example"]})";
        auto reply = server->service().handle({"PUT", c.policyPath, "Bearer " + currentToken(), body, "127.0.0.1"});
        ASSERT_EQ(reply.status, 200) << c.name << ": " << reply.body;
        // Parsing with exceptions off returns a discarded value on bad text, which the is_object
        // check turns into a test failure.
        const auto answer = nlohmann::json::parse(reply.body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << c.name << ": " << reply.body;
        // value falls back to {"missing"} when the key is absent, so a missing list fails here
        // instead of passing as empty.
        EXPECT_EQ(answer.value("blocked_domains", Strings{"missing"}), Strings{}) << c.name;
        EXPECT_EQ(answer.value("allowed_domains", Strings{"missing"}), Strings{site}) << c.name;
    }
}

}  // namespace
}  // namespace norvanta::standin::testing
