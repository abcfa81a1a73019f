// Policy editing on the child detail screen: the block switch's change hook (after a load has set
// every policy field, only on the Real-Time tab, the same path for the user, never twice), typed
// domains trimmed and lower-cased, both lists replaced by every answer of the service, and the
// common failure.

#include "ChildrenTestSupport.h"
#include "SessionTestSupport.h"
#include "dashboard/DashboardTestSupport.h"
#include "doubles/RecordingHaptics.h"
#include "parent/children/ChildDetailViewModel.h"
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"

#include <QSignalSpy>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>

namespace norvanta::parent::test {
namespace {

using Tab = ChildDetailViewModel::Tab;
using norvanta::testing::Answer;
using norvanta::testing::TestService;

class PolicyTest : public ChildScreenTest {
protected:
    PolicyTest() {
        platform::installHaptics(&haptics);
        view.setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
    }
    ~PolicyTest() override {
        view.stopAllTimers();
        platform::installHaptics(nullptr);
    }

    void load(const std::string& policy) {
        view.loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(deviceJson("d-1"), policy)));
        loop.runPending();
    }
    void answerPolicy(const std::string& blocked, const std::string& allowed) {
        client.policy.answer(readJson<records::ChildPolicy>(policyJson(false, "blacklist", blocked, allowed)));
        loop.runPending();
    }

    using Played = std::vector<platform::NotificationFeedback>;
    static constexpr auto success = platform::NotificationFeedback::success;

    platform::RecordingHaptics haptics;
    ChildDetailViewModel view;
};

TEST_F(PolicyTest, ALoadedBlockedPolicyOnTheRealTimeTabSendsOneUpdateWithTheLoadedMode) {
    QSignalSpy blocked(&view, &ChildDetailViewModel::isBlockedChanged);
    load(policyJson(true, "whitelist", R"("x.com")", R"("khan.org")"));
    ASSERT_EQ(client.count("updateChildPolicy"), 1u);
    EXPECT_EQ(client.last("updateChildPolicy").arguments, (std::vector<std::string>{"c-1", "true", "whitelist"}));
    EXPECT_EQ(blocked.count(), 1);
    EXPECT_EQ(view.blockedDomains(), (std::vector<std::string>{"x.com"}));
    EXPECT_EQ(view.allowedDomains(), (std::vector<std::string>{"khan.org"}));
}

TEST_F(PolicyTest, TheHookSeesEveryLoadedFieldBeforeItRuns) {
    // A reload finds the switch on with "blacklist" stored. Were the hook run before the load had
    // copied the mode, the screen would end up showing "blacklist" while "whitelist" was sent.
    load(policyJson(false, "custom", "", ""));
    EXPECT_EQ(client.count("updateChildPolicy"), 0u);
    EXPECT_EQ(view.blockMode(), "custom");
    view.reloadAfterLink();
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1"), policyJson(true, "blacklist", R"("a.com")", ""))));
    loop.runPending();
    ASSERT_EQ(client.count("updateChildPolicy"), 1u);
    EXPECT_EQ(client.last("updateChildPolicy").arguments[2], "whitelist");
    EXPECT_EQ(view.blockMode(), "whitelist");
    EXPECT_EQ(view.blockedDomains(), (std::vector<std::string>{"a.com"})) << "lists were in place first";
}

TEST_F(PolicyTest, ALoadArrivingOnAnotherTabSendsNothing) {
    view.loadChild();
    view.setSelectedTab(Tab::SitesAllowed);
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1"), policyJson(true, "whitelist", "", ""))));
    loop.runPending();
    EXPECT_TRUE(view.isBlocked());
    EXPECT_EQ(client.count("updateChildPolicy"), 0u);
    view.setSelectedTab(Tab::RealTime);
    EXPECT_EQ(client.count("updateChildPolicy"), 0u) << "showing the switch again is no change";
}

TEST_F(PolicyTest, UserTogglesGoThroughTheHookOnceEach) {
    load(policyJson(false, "blacklist", "", ""));
    view.setIsBlocked(true);
    view.setIsBlocked(true);  // the same value again is no change
    ASSERT_EQ(client.count("updateChildPolicy"), 1u);
    EXPECT_EQ(client.last("updateChildPolicy").arguments, (std::vector<std::string>{"c-1", "true", "whitelist"}));
    answerPolicy(R"("b.com")", R"("a.org")");
    view.setIsBlocked(false);
    ASSERT_EQ(client.count("updateChildPolicy"), 2u);
    EXPECT_EQ(client.last("updateChildPolicy").arguments, (std::vector<std::string>{"c-1", "false", "whitelist"}));
    // The answer says otherwise; the switch and mode stay as sent, the lists follow the answer.
    client.policy.answer(readJson<records::ChildPolicy>(policyJson(true, "blacklist", "", R"("z.org")")));
    loop.runPending();
    EXPECT_FALSE(view.isBlocked());
    EXPECT_EQ(view.blockMode(), "whitelist");
    EXPECT_TRUE(view.blockedDomains().empty());
    EXPECT_EQ(view.allowedDomains(), (std::vector<std::string>{"z.org"}));
}

TEST_F(PolicyTest, AFailedUpdateLeavesTheSwitchWhereTheUserPutItAndShowsTheError) {
    load(policyJson(false, "blacklist", R"("b.com")", ""));
    view.setIsBlocked(true);
    client.policy.fail(client::NetworkError::serverError("Policy locked"));
    loop.runPending();
    EXPECT_TRUE(view.isBlocked());
    EXPECT_EQ(view.blockedDomains(), (std::vector<std::string>{"b.com"}));
    EXPECT_TRUE(view.showError());
    EXPECT_EQ(view.errorMessage(), "Policy locked");
}

TEST_F(PolicyTest, TypedDomainsAreTrimmedAndLowerCasedAndTheFieldEmptiesOnSuccess) {
    struct Case {
        const char* name;
        QString typed;
        const char* sent;  // nullptr: nothing is sent
    };
    const Case cases[] = {
        {"capitals and blanks around", QStringLiteral("  YouTube.COM\t"), "youtube.com"},
        {"no-break and ideographic spaces", QStringLiteral("\u00a0a.com\u3000"), "a.com"},
        {"inner blank kept", QStringLiteral(" my site.com "), "my site.com"},
        {"line break is not stripped", QStringLiteral("a.com\n"), "a.com\n"},
        {"blanks only", QStringLiteral("   "), nullptr},
        {"empty", QString(), nullptr},
    };
    load(policyJson(false, "blacklist", "", ""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = client.count("allowChildDomain");
        view.setNewDomain(c.typed);
        view.addAllowedDomain();
        if (!c.sent) {
            EXPECT_EQ(client.count("allowChildDomain"), before);
            EXPECT_EQ(view.newDomain(), c.typed);
            continue;
        }
        ASSERT_EQ(client.count("allowChildDomain"), before + 1);
        EXPECT_EQ(client.last("allowChildDomain").arguments[1], c.sent);
        EXPECT_EQ(view.newDomain(), c.typed) << "the field empties only when the answer arrives";
        answerPolicy("", R"("listed.org")");
        EXPECT_EQ(view.newDomain(), "");
        EXPECT_EQ(view.allowedDomains(), (std::vector<std::string>{"listed.org"}));
    }
}

TEST_F(PolicyTest, AddingABlockedDomainShowsBothListsOfTheAnswer) {
    load(policyJson(false, "blacklist", R"("old.com")", R"("keep.org")"));
    view.setNewBlockedDomain(QStringLiteral(" Old.com "));
    view.addBlockedDomain();
    EXPECT_EQ(client.last("blockChildDomain").arguments[1], "old.com") << "a listed domain is sent again";
    answerPolicy(R"("old.com","new.com")", R"("other.org")");
    EXPECT_EQ(view.blockedDomains(), (std::vector<std::string>{"old.com", "new.com"}));
    EXPECT_EQ(view.allowedDomains(), (std::vector<std::string>{"other.org"}));
    EXPECT_EQ(view.newBlockedDomain(), "");
    EXPECT_TRUE(haptics.played().empty()) << "a typed domain plays no haptic";
}

TEST_F(PolicyTest, AFailedAddKeepsTheTextAndTheList) {
    load(policyJson(false, "blacklist", R"("b.com")", ""));
    view.setNewBlockedDomain(QStringLiteral("x.com"));
    view.addBlockedDomain();
    client.policy.fail(client::NetworkError::forbidden());
    loop.runPending();
    EXPECT_EQ(view.newBlockedDomain(), "x.com");
    EXPECT_EQ(view.blockedDomains(), (std::vector<std::string>{"b.com"}));
    EXPECT_EQ(view.errorMessage(), "Access denied");
}

TEST_F(PolicyTest, AllowingFromARowSkipsADomainAlreadyAllowedInAnyCase) {
    load(policyJson(false, "blacklist", "", R"("YouTube.com")"));
    view.allowDomainFromLog(QStringLiteral("youtube.com"));
    EXPECT_EQ(client.count("allowChildDomain"), 0u);
    EXPECT_TRUE(haptics.played().empty()) << "nothing sent, nothing played";
    view.allowDomainFromLog(QStringLiteral("tiktok.com"));
    client.policy.fail(client::NetworkError::forbidden());
    loop.runPending();
    EXPECT_TRUE(haptics.played().empty()) << "none on failure";
    view.allowDomainFromLog(QStringLiteral("tiktok.com"));
    ASSERT_EQ(client.count("allowChildDomain"), 2u);
    EXPECT_TRUE(haptics.played().empty()) << "not before the answer";
    answerPolicy("", R"("YouTube.com","tiktok.com")");
    EXPECT_EQ(haptics.played(), Played{success});
    EXPECT_TRUE(view.isDomainAllowed(QStringLiteral("TIKTOK.COM")));
}

TEST_F(PolicyTest, BlockingFromARowSendsEvenWhenAlreadyBlockedAndPlaysTheHapticOnSuccessOnly) {
    load(policyJson(false, "blacklist", R"("tiktok.com")", ""));
    view.blockDomainFromLog(QStringLiteral("tiktok.com"));
    client.policy.fail(client::NetworkError::notFound());
    loop.runPending();
    EXPECT_TRUE(haptics.played().empty());
    view.blockDomainFromLog(QStringLiteral("tiktok.com"));
    answerPolicy(R"("tiktok.com")", "");
    EXPECT_EQ(client.count("blockChildDomain"), 2u);
    EXPECT_EQ(haptics.played(), Played{success});
}

TEST_F(PolicyTest, RemovingSendsTheEntryAsListedAndTheListFollowsTheAnswer) {
    load(policyJson(false, "blacklist", R"("Ads.Example.com")", R"("Khan.org")"));
    view.removeBlockedDomain(QStringLiteral("Ads.Example.com"));
    EXPECT_EQ(client.last("unblockChildDomain").arguments[1], "Ads.Example.com");
    EXPECT_EQ(view.blockedDomains().size(), 1u) << "nothing is removed before the answer";
    answerPolicy("", R"("Khan.org")");
    EXPECT_TRUE(view.blockedDomains().empty());
    view.removeAllowedDomain(QStringLiteral("Khan.org"));
    EXPECT_EQ(client.last("removeChildAllowedDomain").arguments[1], "Khan.org");
    answerPolicy("", "");
    EXPECT_TRUE(view.allowedDomains().empty());
    EXPECT_EQ(view.allowedDomainRows()->count(), 0);
    EXPECT_TRUE(haptics.played().empty()) << "removing plays no haptic";
}

TEST_F(PolicyTest, ANewAllowedListMarksTheActivityRowsAsAllowed) {
    load(policyJson(false, "blacklist", "", ""));
    loop.advance(std::chrono::seconds(2));
    client.logs.answer(logs(logJson(1, "www.tiktok.com", true)));
    loop.runPending();
    ASSERT_EQ(view.recentLogs()->count(), 1);
    EXPECT_FALSE(view.recentLogs()->isAlreadyAllowedAt(0));
    view.allowDomainFromLog(view.recentLogs()->domainAt(0));
    answerPolicy("", R"("tiktok.com")");
    EXPECT_TRUE(view.recentLogs()->isAlreadyAllowedAt(0));
}

// A change whose answer failed may have been made all the same. When the read of the child that
// follows the failure fails too, the status check's answer brings the lists the service holds, as
// every later check does.
TEST_F(PolicyTest, ListsInDoubtAfterAFailedChangeComeWithTheNextStatusCheck) {
    load(policyJson(false, "blacklist", "", R"("khan.org")"));
    view.allowDomainFromLog(QStringLiteral("discord.com"));
    client.policy.fail(client::NetworkError::invalidResponse());
    loop.runPending();
    ASSERT_TRUE(view.showError());
    ASSERT_EQ(client.child.size(), 1u) << "the failure did not ask for the lists the service holds";
    client.child.fail(client::NetworkError::serverError("Busy"));
    loop.runPending();
    EXPECT_EQ(view.allowedDomains(), (std::vector<std::string>{"khan.org"}));

    const auto withDiscord = childJson(deviceJson("d-1"), policyJson(false, "blacklist", "", R"("khan.org","discord.com")"));
    loop.advance(std::chrono::seconds(15));
    ASSERT_EQ(client.child.size(), 1u);
    client.child.answer(readJson<records::ChildProfileWithDevices>(withDiscord));
    loop.runPending();
    EXPECT_EQ(view.allowedDomains(), (std::vector<std::string>{"khan.org", "discord.com"}))
        << "the status check dropped the lists the service holds";
    EXPECT_TRUE(view.isDomainAllowed(QStringLiteral("discord.com")));

    // The lists as another screen changed them since.
    loop.advance(std::chrono::seconds(15));
    client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(deviceJson("d-1"), policyJson(false, "blacklist", "", ""))));
    loop.runPending();
    EXPECT_TRUE(view.allowedDomains().empty());
}

// The read after a failure is answered after a later change was answered: its lists are older
// than those shown and are not taken.
TEST_F(PolicyTest, TheReadAfterAFailureNeverOverwritesTheListsOfALaterChange) {
    load(policyJson(false, "blacklist", "", ""));
    view.allowDomainFromLog(QStringLiteral("discord.com"));
    client.policy.fail(client::NetworkError::invalidResponse());
    loop.runPending();
    ASSERT_EQ(client.child.size(), 1u);
    view.allowDomainFromLog(QStringLiteral("khan.org"));
    answerPolicy("", R"("discord.com","khan.org")");
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1"), policyJson(false, "blacklist", "", R"("discord.com")"))));
    loop.runPending();
    EXPECT_EQ(view.allowedDomains(), (std::vector<std::string>{"discord.com", "khan.org"}));
}

// Two reads of the child out at once (the read after a failed change, then a status check) show
// the lists of the later one, whichever answers first: an earlier read answered last is older than
// what is shown, and a later read answered last is newer.
TEST_F(PolicyTest, OfTwoReadsOutAtOnceTheLaterOnesListsStay) {
    for (const bool laterAnswersFirst : {true, false}) {
        SCOPED_TRACE(laterAnswersFirst ? "the later read answers first" : "the earlier read answers first");
        view.stopAllTimers();
        load(policyJson(false, "blacklist", "", R"("khan.org")"));
        view.allowDomainFromLog(QStringLiteral("discord.com"));
        client.policy.fail(client::NetworkError::invalidResponse());
        loop.runPending();
        loop.advance(std::chrono::seconds(15));
        ASSERT_EQ(client.child.size(), 2u) << "the read after the failure and the status check";
        const auto earlier = readJson<records::ChildProfileWithDevices>(
            childJson(deviceJson("d-1"), policyJson(false, "blacklist", "", R"("khan.org")")));
        const auto later = readJson<records::ChildProfileWithDevices>(
            childJson(deviceJson("d-1"), policyJson(false, "blacklist", "", R"("khan.org","discord.com")")));
        if (laterAnswersFirst) {
            client.child.answer(later, 1);
            client.child.answer(earlier, 0);
        } else {
            client.child.answer(earlier, 0);
            client.child.answer(later, 0);
        }
        loop.runPending();
        EXPECT_EQ(view.allowedDomains(), (std::vector<std::string>{"khan.org", "discord.com"}));
        view.setShowError(false);
    }
}

// ---- Both lists from every answer, over HTTPS -------------------------------------------------

// The service moves a domain from one list to the other when it is blocked or allowed, and other
// screens may change the policy meanwhile: whatever the request, the screen shows both lists of the
// policy it gets back. Against the scripted HTTPS service, with the answers as the service writes
// them.
using Domains = std::vector<std::string>;

struct PolicyAnswerCase {
    const char* name;
    std::string blockedBefore;  // the loaded policy's lists, as JSON array items
    std::string allowedBefore;
    std::function<void(ChildDetailViewModel&)> act;
    const char* method;  // the request the action makes
    const char* path;
    std::string blockedAfter;  // the answer's lists
    std::string allowedAfter;
    Domains blockedShown;  // what the screen shows then
    Domains allowedShown;
};
void PrintTo(const PolicyAnswerCase& c, std::ostream* os) { *os << c.name; }

// The child's screen, signed in to the scripted HTTPS service.
class ScreenOverHttpsTest : public app::test::SessionTest {
protected:
    ScreenOverHttpsTest() {
        platform::installEnvironment({"en_US", "UTC"});
        EXPECT_TRUE(client::NetworkService::saveToken("token-1"));
        view = std::make_unique<ChildDetailViewModel>();
        view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
    }
    ~ScreenOverHttpsTest() override {
        view->stopAllTimers();
        // An answer still in flight finds the screen gone and is dropped.
        view.reset();
        platform::resetEnvironment();
    }

    static Answer json(const std::string& body) { return Answer{200, {{"Content-Type", "application/json"}}, body}; }
    // Mia with one device and her policy: the switch (on with "whitelist") and both lists, as JSON
    // array items.
    static Answer mia(bool blocked, const std::string& blockedList, const std::string& allowedList) {
        return json(childJson(deviceJson("d-1"),
                              policyJson(blocked, blocked ? "whitelist" : "blacklist", blockedList, allowedList)));
    }
    void loadMia() {
        view->loadChild();
        ASSERT_TRUE(loop.runUntil([&] { return view->loadState() == ChildDetailViewModel::LoadState::Loaded; }))
            << "Mia never loaded";
    }
    std::size_t requestsTo(const std::string& method, const std::string& path) const {
        std::size_t n = 0;
        for (const auto& request : service.requests()) n += request.method == method && request.path() == path;
        return n;
    }

    static inline const std::string childPath = "/api/v1/children/c-1";
    std::unique_ptr<ChildDetailViewModel> view;
};

class PolicyAnswerTest : public ScreenOverHttpsTest, public ::testing::WithParamInterface<PolicyAnswerCase> {};

TEST_P(PolicyAnswerTest, TheScreenShowsBothListsOfTheReturnedPolicy) {
    const auto& c = GetParam();
    service.on("GET", "/api/v1/children/c-1",
               json(childJson(deviceJson("d-1"), policyJson(false, "blacklist", c.blockedBefore, c.allowedBefore))));
    service.on(c.method, c.path, json(policyJson(true, "whitelist", c.blockedAfter, c.allowedAfter)));
    QSignalSpy blocked(view.get(), &ChildDetailViewModel::blockedDomainsChanged);
    QSignalSpy allowed(view.get(), &ChildDetailViewModel::allowedDomainsChanged);
    view->loadChild();
    ASSERT_TRUE(loop.runUntil([&] { return blocked.count() + allowed.count() > 0; })) << "the child never loaded";
    blocked.clear();
    allowed.clear();

    // Whatever hears of a change finds both lists in place: a domain that moved is never seen on
    // both lists, nor on neither.
    std::vector<std::pair<Domains, Domains>> heard;
    QObject listener;
    const auto hear = [&] { heard.emplace_back(view->blockedDomains(), view->allowedDomains()); };
    QObject::connect(view.get(), &ChildDetailViewModel::blockedDomainsChanged, &listener, hear);
    QObject::connect(view.get(), &ChildDetailViewModel::allowedDomainsChanged, &listener, hear);

    c.act(*view);
    ASSERT_TRUE(loop.runUntil([&] { return blocked.count() + allowed.count() > 0; })) << "no answer was shown";
    // The child's load and the change; the activity asked for beside them is not counted.
    auto requests = service.requests();
    std::erase_if(requests, [](const auto& request) { return request.path().starts_with("/api/v1/devices/"); });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, c.method);
    EXPECT_EQ(requests[1].path(), c.path);
    EXPECT_EQ(view->blockedDomains(), c.blockedShown);
    EXPECT_EQ(view->allowedDomains(), c.allowedShown);
    EXPECT_EQ(view->allowedDomainRows()->count(), static_cast<int>(c.allowedShown.size()));
    EXPECT_FALSE(view->showError());
    for (const auto& [blockedHeard, allowedHeard] : heard) {
        EXPECT_EQ(blockedHeard, c.blockedShown);
        EXPECT_EQ(allowedHeard, c.allowedShown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPolicyRequest, PolicyAnswerTest,
    ::testing::Values(PolicyAnswerCase{"BlockAnAllowedSiteFromItsRow", "", R"("games.example","school.example")",
                                       [](auto& v) { v.blockDomainFromLog(QStringLiteral("games.example")); }, "POST",
                                       "/api/v1/children/c-1/policy/block", R"("games.example")", R"("school.example")",
                                       Domains{"games.example"}, Domains{"school.example"}},
                      PolicyAnswerCase{"BlockATypedDomainThatIsAllowed", "", R"("games.example")",
                                       [](auto& v) {
                                           v.setNewBlockedDomain(QStringLiteral("Games.example"));
                                           v.addBlockedDomain();
                                       },
                                       "POST", "/api/v1/children/c-1/policy/block", R"("games.example")", "",
                                       Domains{"games.example"}, Domains{}},
                      PolicyAnswerCase{"AllowABlockedSiteFromItsRow", R"("games.example","ads.example")", "",
                                       [](auto& v) { v.allowDomainFromLog(QStringLiteral("games.example")); }, "POST",
                                       "/api/v1/children/c-1/policy/allow", R"("ads.example")", R"("games.example")",
                                       Domains{"ads.example"}, Domains{"games.example"}},
                      PolicyAnswerCase{"AllowATypedDomainThatIsBlocked", R"("games.example")", "",
                                       [](auto& v) {
                                           v.setNewDomain(QStringLiteral("games.example"));
                                           v.addAllowedDomain();
                                       },
                                       "POST", "/api/v1/children/c-1/policy/allow", "", R"("games.example")", Domains{},
                                       Domains{"games.example"}},
                      // Removals and the switch: the other list as the service has it now.
                      PolicyAnswerCase{"UnblockWhileAnotherSiteWasAllowed", R"("ads.example")", "",
                                       [](auto& v) { v.removeBlockedDomain(QStringLiteral("ads.example")); }, "DELETE",
                                       "/api/v1/children/c-1/policy/block/ads.example", "", R"("school.example")",
                                       Domains{}, Domains{"school.example"}},
                      PolicyAnswerCase{"RemoveAnAllowedSiteWhileAnotherWasBlocked", "", R"("school.example")",
                                       [](auto& v) { v.removeAllowedDomain(QStringLiteral("school.example")); },
                                       "DELETE", "/api/v1/children/c-1/policy/allow/school.example", R"("ads.example")",
                                       "", Domains{"ads.example"}, Domains{}},
                      PolicyAnswerCase{"TurnTheSwitchOn", R"("ads.example")", "", [](auto& v) { v.setIsBlocked(true); },
                                       "PUT", "/api/v1/children/c-1/policy", "", R"("school.example")", Domains{},
                                       Domains{"school.example"}}),
    [](const ::testing::TestParamInfo<PolicyAnswerCase>& info) { return std::string(info.param.name); });

// ---- A change whose answer failed, over HTTPS ------------------------------------------------

// An allow, a block or a removal whose answer failed (an answer that cannot be read, a server
// error, a dropped connection) may still have been made by the service. The screen says that it
// failed, and the lists then show what the service holds, read once from the child, under the
// alert.
struct FailedChange {
    const char* name;
    std::string blockedBefore;  // the loaded policy's lists, as JSON array items
    std::string allowedBefore;
    std::function<void(ChildDetailViewModel&)> act;
    const char* method;
    const char* path;
    std::string blockedAfter;  // the service's lists once it made the change
    std::string allowedAfter;
    Domains blockedShown;
    Domains allowedShown;
};
void PrintTo(const FailedChange& c, std::ostream* os) { *os << c.name; }

struct FailedAnswer {
    const char* name;
    // The answer to the change, given the service's port.
    std::function<norvanta::testing::Handler(int)> answer;
};
void PrintTo(const FailedAnswer& c, std::ostream* os) { *os << c.name; }

const FailedChange failedChanges[] = {
    {"AllowATypedDomain", R"("ads.example")", R"("khan.org")",
     [](auto& v) {
         v.setNewDomain(QStringLiteral("Discord.com"));
         v.addAllowedDomain();
     },
     "POST", "/api/v1/children/c-1/policy/allow", R"("ads.example")", R"("khan.org","discord.com")",
     Domains{"ads.example"}, Domains{"khan.org", "discord.com"}},
    {"BlockATypedDomain", R"("ads.example")", R"("khan.org")",
     [](auto& v) {
         v.setNewBlockedDomain(QStringLiteral("discord.com"));
         v.addBlockedDomain();
     },
     "POST", "/api/v1/children/c-1/policy/block", R"("ads.example","discord.com")", R"("khan.org")",
     Domains{"ads.example", "discord.com"}, Domains{"khan.org"}},
    {"AllowFromAnActivityRow", "", R"("khan.org")", [](auto& v) { v.allowDomainFromLog(QStringLiteral("discord.com")); },
     "POST", "/api/v1/children/c-1/policy/allow", "", R"("khan.org","discord.com")", Domains{},
     Domains{"khan.org", "discord.com"}},
    {"BlockFromAnActivityRow", R"("ads.example")", "", [](auto& v) { v.blockDomainFromLog(QStringLiteral("discord.com")); },
     "POST", "/api/v1/children/c-1/policy/block", R"("ads.example","discord.com")", "",
     Domains{"ads.example", "discord.com"}, Domains{}},
    {"RemoveAnAllowedSite", "", R"("khan.org","discord.com")",
     [](auto& v) { v.removeAllowedDomain(QStringLiteral("discord.com")); }, "DELETE",
     "/api/v1/children/c-1/policy/allow/discord.com", "", R"("khan.org")", Domains{}, Domains{"khan.org"}},
    {"RemoveABlockedSite", R"("discord.com","ads.example")", "",
     [](auto& v) { v.removeBlockedDomain(QStringLiteral("discord.com")); }, "DELETE",
     "/api/v1/children/c-1/policy/block/discord.com", R"("ads.example")", "", Domains{"ads.example"}, Domains{}},
    {"TurnTheSwitchOn", R"("ads.example")", "", [](auto& v) { v.setIsBlocked(true); }, "PUT",
     "/api/v1/children/c-1/policy", "", R"("discord.com")", Domains{}, Domains{"discord.com"}},
};

norvanta::testing::Handler answering(Answer answer) {
    return [answer](const norvanta::testing::RecordedRequest&) { return answer; };
}

const FailedAnswer failedAnswers[] = {
    {"AMalformedAnswer",
     [](int) {
         return answering(Answer{200, {{"Content-Type", "application/json"}}, R"({"id":"pol-1","allowed_domains":["disc)"});
     }},
    {"AServerError",
     [](int) { return answering(Answer{500, {{"Content-Type", "application/json"}}, R"({"error":"Database unavailable"})"}); }},
    {"ADroppedConnection",
     [](int port) {
         return [port](const norvanta::testing::RecordedRequest&) {
             dropConnectionsTo(port);
             return Answer{200, {{"Content-Type", "application/json"}}, policyJson(false, "blacklist", "", "")};
         };
     }},
};

class FailedChangeAnswerTest : public ScreenOverHttpsTest,
                               public ::testing::WithParamInterface<std::tuple<FailedChange, FailedAnswer>> {
protected:
    std::size_t childReads() const {
        std::size_t n = 0;
        for (const auto& request : service.requests()) n += request.method == "GET" && request.path() == "/api/v1/children/c-1";
        return n;
    }
};

TEST_P(FailedChangeAnswerTest, TheListsShowWhatTheServiceHoldsUnderTheError) {
    const auto& [change, failure] = GetParam();
    const auto child = [](const std::string& blocked, const std::string& allowed) {
        return json(childJson(deviceJson("d-1"), policyJson(false, "blacklist", blocked, allowed)));
    };
    service.on("GET", "/api/v1/children/c-1", child(change.blockedBefore, change.allowedBefore));
    // Every later read: the service made the change.
    service.on("GET", "/api/v1/children/c-1", child(change.blockedAfter, change.allowedAfter));
    service.on(change.method, change.path, failure.answer(service.port()));
    view->loadChild();
    ASSERT_TRUE(loop.runUntil([&] { return view->loadState() == ChildDetailViewModel::LoadState::Loaded; }));
    const auto shown = [&] { return std::pair(view->blockedDomains(), view->allowedDomains()); };
    const auto held = std::pair(change.blockedShown, change.allowedShown);
    ASSERT_NE(shown(), held);

    change.act(*view);
    ASSERT_TRUE(loop.runUntil([&] { return view->showError(); })) << "the failure was not said";
    const QString error = view->errorMessage();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(loop.runUntil([&] { return shown() == held; }))
        << "the lists do not show what the service holds after the failed change";
    EXPECT_EQ(view->blockedDomainRows()->count(), static_cast<int>(change.blockedShown.size()));
    EXPECT_EQ(view->allowedDomainRows()->count(), static_cast<int>(change.allowedShown.size()));
    EXPECT_TRUE(view->showError()) << "the alert was taken away";
    EXPECT_EQ(view->errorMessage(), error);
    EXPECT_EQ(childReads(), 2u) << "the child is read once after the failure";
}

INSTANTIATE_TEST_SUITE_P(EveryChange, FailedChangeAnswerTest,
                         ::testing::Combine(::testing::ValuesIn(failedChanges), ::testing::ValuesIn(failedAnswers)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- What the status check brings, over HTTPS -------------------------------------------------

// Lists held while the person aims at them keep their rows when a status check brings another
// session's changes: the change waits, counted, until the hold ends. A change the person makes on
// this screen comes in at once, held or not, with what waited.
TEST_F(ScreenOverHttpsTest, HeldListsKeepTheirRowsWhileTheStatusChecksChangeWaits) {
    service.on("GET", childPath, mia(false, "", R"("khan.org","discord.com")"));
    service.on("GET", childPath, mia(false, R"("discord.com")", R"("khan.org")"));
    service.on("POST", childPath + "/policy/allow",
               json(policyJson(false, "blacklist", R"("discord.com")", R"("khan.org","school.example")")));
    ASSERT_NO_FATAL_FAILURE(loadMia());
    KeyedListModel& allowed = *view->allowedDomainRows();
    KeyedListModel& blocked = *view->blockedDomainRows();
    allowed.setHeld(true);
    blocked.setHeld(true);

    loop.advance(std::chrono::seconds(15));
    ASSERT_TRUE(loop.runUntil([&] { return view->blockedDomains() == Domains{"discord.com"}; }))
        << "the status check did not bring the lists another session changed";
    EXPECT_EQ(allowed.count(), 2) << "a held row went";
    EXPECT_EQ(blocked.count(), 0) << "a row came into a held list";
    EXPECT_EQ(allowed.waitingChanges(), 1);
    EXPECT_EQ(blocked.waitingChanges(), 1);
    EXPECT_FALSE(view->isDomainAllowed(QStringLiteral("discord.com")));

    view->allowDomainFromLog(QStringLiteral("school.example"));
    ASSERT_TRUE(loop.runUntil([&] { return allowed.count() == 2 && allowed.rows().back().key == "school.example"; }))
        << "the person's own change waited behind the hold";
    EXPECT_EQ(blocked.count(), 1);
    EXPECT_EQ(allowed.waitingChanges() + blocked.waitingChanges(), 0);

    // The next check finds school.example no longer allowed: it waits until the hold ends.
    loop.advance(std::chrono::seconds(15));
    ASSERT_TRUE(loop.runUntil([&] { return view->allowedDomains() == Domains{"khan.org"}; }));
    EXPECT_EQ(allowed.count(), 2);
    EXPECT_EQ(allowed.waitingChanges(), 1);
    allowed.setHeld(false);
    blocked.setHeld(false);
    EXPECT_EQ(allowed.count(), 1) << "the waiting change did not come when the hold ended";
    EXPECT_EQ(allowed.waitingChanges(), 0);
}

// A status answer read before a change of this screen was answered, or while it was out, never
// overwrites what that change brought, in the lists or the switch; a check asked after it brings
// the service's policy, another session's changes included. No check sends the switch back.
TEST_F(ScreenOverHttpsTest, AStatusAnswerNeverOverwritesAChangeOfThisScreenItMayNotHaveSeen) {
    Gate readBeforeTheChanges;
    Gate slowSwitch;
    const std::string policyPath = childPath + "/policy";
    service.on("GET", childPath, mia(false, "", R"("khan.org")"));
    service.on("GET", childPath, readBeforeTheChanges.hold(mia(false, "", R"("khan.org")")));
    service.on("GET", childPath, mia(true, R"("ads.example")", R"("khan.org","discord.com","school.example")"));
    service.on("GET", childPath, mia(true, R"("ads.example")", R"("khan.org","discord.com","school.example")"));
    service.on("GET", childPath, mia(false, "", R"("khan.org","discord.com","school.example")"));
    service.on("POST", policyPath + "/allow", json(policyJson(false, "blacklist", "", R"("khan.org","discord.com")")));
    service.on("PUT", policyPath,
               json(policyJson(true, "whitelist", R"("ads.example")", R"("khan.org","discord.com")")));
    service.on(
        "PUT", policyPath,
        slowSwitch.hold(json(policyJson(false, "whitelist", "", R"("khan.org","discord.com","school.example")"))));
    ASSERT_NO_FATAL_FAILURE(loadMia());
    QSignalSpy applied(view.get(), &ChildDetailViewModel::devicesChanged);
    const auto check = [&](int number) {
        loop.advance(std::chrono::seconds(15));
        return loop.runUntil([&] { return applied.count() >= number; });
    };

    // The check at 15 s reads Mia; allowing a site and turning the switch on are answered before
    // its answer comes.
    loop.advance(std::chrono::seconds(15));
    ASSERT_TRUE(loop.runUntil([&] { return requestsTo("GET", childPath) == 2; }));
    view->allowDomainFromLog(QStringLiteral("discord.com"));
    ASSERT_TRUE(loop.runUntil([&] { return view->isDomainAllowed(QStringLiteral("discord.com")); }));
    view->setIsBlocked(true);
    ASSERT_TRUE(loop.runUntil([&] { return view->blockedDomains() == Domains{"ads.example"}; }));
    readBeforeTheChanges.open();
    ASSERT_TRUE(loop.runUntil([&] { return applied.count() == 1; }));
    EXPECT_TRUE(view->isBlocked()) << "an answer read before the switch was turned on turned it off";
    EXPECT_EQ(view->allowedDomains(), (Domains{"khan.org", "discord.com"}));
    EXPECT_EQ(view->blockedDomains(), Domains{"ads.example"});

    // The check at 30 s, read after both changes: another session allowed school.example.
    ASSERT_TRUE(check(2));
    EXPECT_EQ(view->allowedDomains(), (Domains{"khan.org", "discord.com", "school.example"}))
        << "the status check did not bring the lists the service holds";
    EXPECT_TRUE(view->isBlocked());

    // The switch turned off, its answer slow: the check at 45 s, asked while it is out, may have read
    // before the service made it.
    view->setIsBlocked(false);
    ASSERT_TRUE(loop.runUntil([&] { return requestsTo("PUT", policyPath) == 2; }));
    ASSERT_TRUE(check(3));
    EXPECT_FALSE(view->isBlocked()) << "a check that may have read before the change turned the switch back on";
    EXPECT_EQ(view->blockedDomains(), Domains{"ads.example"});
    slowSwitch.open();
    ASSERT_TRUE(loop.runUntil([&] { return view->blockedDomains().empty(); }));
    ASSERT_TRUE(check(4));
    EXPECT_FALSE(view->isBlocked());
    EXPECT_EQ(view->blockMode(), "blacklist");
    EXPECT_EQ(requestsTo("PUT", policyPath), 2u) << "a status check's switch was sent back to the service";
    EXPECT_FALSE(view->showError());
}

// A slow proxy: blocking a site from its row timed out at 60 s with the proxy's 504, while the
// service made the block at 70 s, after the read that followed the failure had found the list
// without it. The status check after the late write shows the site blocked.
TEST_F(ScreenOverHttpsTest, ABlockTheServiceMadeAfterItsAnswerTimedOutComesWithTheNextStatusCheck) {
    Gate proxy;
    // -1 until the proxy gave up on the block; then the reads of the child since. Shared with the
    // service's threads, which may still serve a read as the test ends.
    const auto readsSinceTheTimeout = std::make_shared<std::atomic<int>>(-1);
    service.on("GET", childPath, [readsSinceTheTimeout](const norvanta::testing::RecordedRequest&) {
        // The first read after the timeout comes before the late write; every later one after it.
        const bool written = *readsSinceTheTimeout >= 0 && (*readsSinceTheTimeout)++ >= 1;
        return mia(false, written ? R"("ads.example","tiktok.com")" : R"("ads.example")", "");
    });
    const auto timedOut = proxy.hold(Answer{504, {{"Content-Type", "text/html"}}, "<html>Gateway Timeout</html>"});
    service.on("POST", childPath + "/policy/block",
               [readsSinceTheTimeout, timedOut](const norvanta::testing::RecordedRequest& request) {
                   // The proxy holds the request until it gives up.
                   Answer answer = timedOut(request);
                   *readsSinceTheTimeout = 0;
                   return answer;
               });
    ASSERT_NO_FATAL_FAILURE(loadMia());

    view->blockDomainFromLog(QStringLiteral("tiktok.com"));
    ASSERT_TRUE(loop.runUntil([&] { return requestsTo("POST", childPath + "/policy/block") == 1; }));
    // The status checks at 15, 30, 45 and 60 s, all read before the timeout.
    loop.advance(std::chrono::seconds(60));
    ASSERT_TRUE(loop.runUntil([&] { return requestsTo("GET", childPath) == 5; }));
    proxy.open();
    ASSERT_TRUE(loop.runUntil([&] { return view->showError(); })) << "the timeout was not said";
    const auto reads = requestsTo("GET", childPath);
    ASSERT_TRUE(loop.runUntil([&] { return *readsSinceTheTimeout >= 1; })) << "the failure did not read the child";
    EXPECT_EQ(view->blockedDomains(), Domains{"ads.example"});

    loop.advance(std::chrono::seconds(15));
    EXPECT_TRUE(loop.runUntil([&] {
        return view->blockedDomains() == Domains{"ads.example", "tiktok.com"};
    })) << "the block the service made late never showed";
    EXPECT_EQ(view->blockedDomainRows()->count(), 2);
    EXPECT_GT(requestsTo("GET", childPath), reads);
}

}  // namespace
}  // namespace norvanta::parent::test
