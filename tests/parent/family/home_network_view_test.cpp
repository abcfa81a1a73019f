// The home network screen through its C++ object: loading, creating, updating the address, the
// address mismatch, the success banner's timing and the display texts.

#include "FamilyTestSupport.h"
#include "parent/family/HomeNetworkViewModel.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

const std::string networkJson =
    R"({"id":"hn-1","parent_id":"p-1","name":"Home","public_ip":"203.0.113.7","is_active":true,)"
    R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-03-14T08:04:09.250Z"})";
// A blocking policy in blacklist mode with two blocked domains, which the mismatch test reads back
// as policyMode "Blacklist", internetBlocked and a blockedDomainCount of 2.
const std::string homePolicyJson =
    R"({"id":"hp-1","home_network_id":"hn-1","parent_id":"p-1","is_blocked":true,"block_mode":"blacklist",)"
    R"("blocked_domains":["a.example","b.example"],"allowed_domains":[],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})";

std::string loadJson(bool setUp, const std::string& currentIP, bool matches) {
    return std::string("{") +
           (setUp ? R"("home_network":)" + networkJson + R"(,"policy":)" + homePolicyJson + "," : "") +
           R"("current_ip":")" + currentIP + R"(","ip_matches":)" + (matches ? "true" : "false") + "}";
}

class HomeNetworkViewTest : public ParentScreenTest {
protected:
    // A load must report loading as soon as it is called and then finish within runUntil; the
    // tests rely on this before checking any loaded value.
    void loadAndSettle() {
        view.loadHomeNetwork();
        ASSERT_TRUE(view.isLoading());
        ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    }
    HomeNetworkViewModel view;
};

TEST_F(HomeNetworkViewTest, ANetworkNotSetUpOffersToCreateOneForTheCurrentAddress) {
    // Checked before any load is started, so loading is the view's initial state.
    EXPECT_TRUE(view.isLoading()) << "loading from the first frame";
    service.on("GET", homeNetworkPath, json(200, loadJson(false, "198.51.100.4", false)));
    loadAndSettle();
    EXPECT_EQ(requestsTo(homeNetworkPath), 1u);
    EXPECT_FALSE(view.hasHomeNetwork());
    EXPECT_EQ(view.currentIP(), "198.51.100.4");
    // The address sits between the Unicode first-strong isolate and pop directional isolate marks,
    // so the expected text includes them.
    EXPECT_TRUE(view.createConfirmationMessage().contains(
        QStringLiteral("(\u2068198.51.100.4\u2069) for filtering game consoles")));
}

TEST_F(HomeNetworkViewTest, AnAddressThatNoLongerMatchesShowsTheMismatch) {
    service.on("GET", homeNetworkPath, json(200, loadJson(true, "198.51.100.4", false)));
    loadAndSettle();
    EXPECT_TRUE(view.hasHomeNetwork());
    EXPECT_FALSE(view.ipMatches());
    EXPECT_EQ(view.registeredIP(), "203.0.113.7");
    EXPECT_EQ(view.currentIP(), "198.51.100.4");
    EXPECT_EQ(view.policyMode(), "Blacklist");
    EXPECT_TRUE(view.internetBlocked());
    EXPECT_EQ(view.blockedDomainCount(), 2);
    EXPECT_EQ(view.lastUpdated(), "Mar 14, 2026, 8:04 AM");
    EXPECT_TRUE(
        view.updateConfirmationMessage().contains(QStringLiteral("(\u2068198.51.100.4\u2069) for console filtering.")));
}

TEST_F(HomeNetworkViewTest, CreatingShowsTheNetworkFromItsAnswerWithTheBannerForThreeSeconds) {
    service.on("GET", homeNetworkPath, json(200, loadJson(false, "198.51.100.4", false)));
    // gate.hold keeps this answer back until gate.open, which lets the test see the loading state
    // while the request is still running.
    service.on("POST", homeNetworkPath,
               gate.hold(json(201, R"({"message":"created","home_network":)" + networkJson + R"(,"policy":)" +
                                       homePolicyJson + "}")));
    loadAndSettle();
    view.setShowCreateConfirmation(true);
    view.createHomeNetwork();
    EXPECT_TRUE(view.isLoading()) << "the loading view covers the page while the request runs";
    gate.open();
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    // Index 1 is the second request to the path, the POST; index 0 was the GET made by
    // loadAndSettle.
    EXPECT_EQ(nlohmann::json::parse(bodyOf(homeNetworkPath, 1)), nlohmann::json({{"confirm", true}}));
    EXPECT_TRUE(view.hasHomeNetwork());
    // The GET said the address did not match, so the match and the network shown here come from
    // the create answer, and the request count below confirms no reload happened.
    EXPECT_TRUE(view.ipMatches());
    EXPECT_EQ(view.currentIP(), "198.51.100.4");
    EXPECT_EQ(requestsTo(homeNetworkPath), 2u) << "no reload after creating";
    EXPECT_TRUE(view.showSuccessMessage());
    EXPECT_EQ(view.successMessage(), "Home Network created successfully!");
    // Together with the 0.2 seconds below this brackets three seconds: still shown at 2.9, hidden
    // at 3.1.
    loop.advance(platform::Seconds(2.9));
    EXPECT_TRUE(view.showSuccessMessage());
    loop.advance(platform::Seconds(0.2));
    EXPECT_FALSE(view.showSuccessMessage());
}

// No GET is registered and nothing is loaded first; the 409 answer's error text becomes the error
// message.
TEST_F(HomeNetworkViewTest, AFailedCreateBringsBackThePageNotSetUp) {
    service.on("POST", homeNetworkPath, json(409, R"({"error":"Home network already exists"})"));
    view.createHomeNetwork();
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    EXPECT_FALSE(view.hasHomeNetwork());
    EXPECT_TRUE(view.showError());
    EXPECT_EQ(view.errorMessage(), "Home network already exists");
}

TEST_F(HomeNetworkViewTest, UpdatingRegistersTheAddressThenReloads) {
    service.on("GET", homeNetworkPath, json(200, loadJson(true, "198.51.100.4", false)));
    // The two GET answers are used in the order they are registered: the first load sees a
    // mismatch, the reload sees a match.
    service.on("GET", homeNetworkPath, json(200, loadJson(true, "198.51.100.4", true)));
    service.on(
        "POST", updateIPPath,
        gate.hold(json(200, R"({"message":"ok","public_ip":"198.51.100.4","updated_at":"2026-03-15T00:00:00Z"})")));
    loadAndSettle();
    view.updateIP();
    EXPECT_TRUE(view.isUpdatingIP());
    EXPECT_FALSE(view.isLoading()) << "the page stays while the update runs";
    gate.open();
    ASSERT_TRUE(runUntil([&] { return !view.isUpdatingIP(); }));
    // The reload has started by the time the update stops running, and the success banner is
    // already showing.
    EXPECT_TRUE(view.isLoading()) << "the reload follows at once";
    EXPECT_TRUE(view.showSuccessMessage());
    EXPECT_EQ(view.successMessage(), QStringLiteral("IP updated to \u2068198.51.100.4\u2069"));
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    EXPECT_EQ(nlohmann::json::parse(bodyOf(updateIPPath)), nlohmann::json({{"confirm", true}}));
    EXPECT_EQ(requestsTo(homeNetworkPath), 2u);
    EXPECT_TRUE(view.ipMatches());
}

TEST_F(HomeNetworkViewTest, AFailedUpdateReloadsNothing) {
    service.on("GET", homeNetworkPath, json(200, loadJson(true, "198.51.100.4", false)));
    service.on("POST", updateIPPath, json(401, "{}"));
    // The refresh is also refused, so the session cannot be renewed and the view reports that the
    // user must log in again.
    service.on("POST", refreshPath, json(401, "{}"));
    loadAndSettle();
    view.updateIP();
    ASSERT_TRUE(runUntil([&] { return !view.isUpdatingIP(); }));
    EXPECT_EQ(view.errorMessage(), "Please log in again");
    EXPECT_FALSE(view.isLoading());
    EXPECT_FALSE(view.ipMatches());
    // Only the first load reached the network path, so a failed update starts no reload.
    EXPECT_EQ(requestsTo(homeNetworkPath), 1u);
}

// The second banner at two seconds does not restart the timer: it hides at 3.01 seconds, when the
// first one's three seconds end.
TEST_F(HomeNetworkViewTest, ASecondBannerWithinThreeSecondsHidesWithTheFirst) {
    view.showSuccess("first");
    loop.advance(platform::Seconds(2));
    view.showSuccess("second");
    EXPECT_EQ(view.successMessage(), "second");
    loop.advance(platform::Seconds(1.01));
    EXPECT_FALSE(view.showSuccessMessage());
    EXPECT_EQ(view.successMessage(), "second") << "the text is not cleared";
}

TEST_F(HomeNetworkViewTest, DatesAndModesReadAsShown) {
    struct Case {
        const char* name;
        QString timestamp;
        QString shown;
    };
    // Text that does not parse as a date-time is returned unchanged, as the "yesterday" case
    // shows.
    const std::vector<Case> cases = {
        {"with a fraction", "2026-03-14T08:04:09.250Z", "Mar 14, 2026, 8:04 AM"},
        {"without a fraction", "2026-03-14T20:04:09Z", "Mar 14, 2026, 8:04 PM"},
        {"not a date-time", "yesterday", "yesterday"},
        // Dates outside the span the wall clock holds are still dates, read as the relative
        // times and an invitation's expiry read them.
        {"the first year", "0001-01-01T00:00:00Z", "Jan 3, 1, 12:00 AM"},
        {"before the wall clock, with a fraction", "1600-06-01T12:30:00.5Z", "Jun 1, 1600, 12:30 PM"},
        {"the last year", "9999-12-31T23:59:59Z", "Dec 31, 9999, 11:59 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HomeNetworkViewModel::formatDate(c.timestamp), c.shown);
    }
    EXPECT_EQ(HomeNetworkViewModel::capitalized("blacklist"), "Blacklist");
    // Each word gets an upper-case first letter and the rest in lower case, so "WHITE list"
    // becomes "White List".
    EXPECT_EQ(HomeNetworkViewModel::capitalized("WHITE list"), "White List");
}

TEST_F(HomeNetworkViewTest, ANetworkWithoutAnAddressReadsNotSet) {
    // Removes the public_ip pair with its trailing comma so the JSON stays valid; the answer below
    // also has no policy key.
    std::string network = networkJson;
    network.replace(network.find(R"("public_ip":"203.0.113.7",)"), std::string(R"("public_ip":"203.0.113.7",)").size(),
                    "");
    service.on("GET", homeNetworkPath,
               json(200, R"({"home_network":)" + network + R"(,"current_ip":"","ip_matches":false})"));
    loadAndSettle();
    EXPECT_TRUE(view.hasHomeNetwork());
    EXPECT_FALSE(view.hasPolicy());
    EXPECT_EQ(view.registeredIP(), "Not set");
    // An empty current_ip stays empty, while a missing registered address reads "Not set".
    EXPECT_EQ(view.currentIP(), "");
}

}  // namespace
}  // namespace norvanta::parent::test
