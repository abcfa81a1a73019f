/*
 * Drives BackgroundService against the in-memory preferences, the fake client and the virtual-time
 * loop. The cases cover how a status check decides from the tunnel's state, how configure failures
 * become the protection warning, how check-in answers are applied, how late results after a reset
 * are dropped, how repeated start sequences replace their timers, and that the state is held
 * weakly. Each test picks the moment queued work runs by advancing the loop, then inspects the
 * state, the preferences' counters and the captured log lines.
 */
#include "ChildTestSupport.h"

namespace norvanta::child::test {
namespace {

class BackgroundServiceTest : public ChildServicesTest {
protected:
    // Hands the service the fixture's state, so tests that call checkVPNStatus or performCheckin
    // without startServices still have one.
    BackgroundServiceTest() { service.setChildAppState(&state); }
    std::size_t reloads() const {
        std::size_t count = 0;
        // Counts lines that begin with either message, because find()==0 means a prefix match. One
        // of the two is logged per configuration reload, so the count tracks status checks.
        for (const auto& line : logs.lines()) {
            if (line.find("[VPNDNSManager] Loaded existing VPN config") == 0 ||
                line.find("[VPNDNSManager] No existing VPN configuration found") == 0)
                ++count;
        }
        return count;
    }
};

// The two "nothing" cases differ only in whether setHasAttemptedDNSConfig(true) was called before
// the check.
enum class VPNState { connected, connecting, disconnected, nothingNotAttempted, nothingAttempted };

struct DecisionCase {
    const char* name;
    VPNState vpn;
    bool isDohConfigured;
    QString warning;
    bool restarts;
    bool configures;
};
// Printed by its name, so that the test's listed name is the same from run to run.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class BackgroundServiceDecisions : public BackgroundServiceTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(BackgroundServiceDecisions, TheStatusCheckDecidesFromTheVPNState) {
    const DecisionCase& c = GetParam();
    // The state holds the new endpoint while any saved configuration carries the old one, so a
    // reconfigure shows up as a save of the new endpoint.
    enroll(state, "https://dns.example/new");
    switch (c.vpn) {
    case VPNState::connected: vpnIn(3, "https://dns.example/old"); break;
    case VPNState::connecting: vpnIn(2, "https://dns.example/old"); break;
    case VPNState::disconnected: vpnIn(1, "https://dns.example/old"); break;
    case VPNState::nothingNotAttempted: break;
    case VPNState::nothingAttempted: service.setHasAttemptedDNSConfig(true); break;
    }
    // A known warning is planted first. The test can then tell an overwrite from no change: with
    // nothing saved and nothing attempted, the warning must still read "earlier warning" at 0.3 s.
    state.setDohConfigWarning("earlier warning");
    const std::size_t startsBefore = preferences.startCount();
    const std::size_t savesBefore = preferences.saveCount();
    service.checkVPNStatus();
    // At 0.3 s the decision is visible but the restart or configure it starts has not finished;
    // the 2 s advance below lets that finish.
    loop.advance(platform::Seconds(0.3));
    if (c.vpn != VPNState::nothingNotAttempted) {
        EXPECT_EQ(state.isDohConfigured(), c.isDohConfigured);
        EXPECT_EQ(state.dohConfigWarning(), c.warning);
    } else {
        EXPECT_EQ(state.dohConfigWarning(), "earlier warning");
    }
    loop.advance(platform::Seconds(2));
    // Either a restart or a configure raises the start count, and only a configure raises the save
    // count. For example, ConfiguredButDown expects starts to rise and saves to stay put.
    EXPECT_EQ(preferences.startCount() > startsBefore, c.restarts || c.configures);
    EXPECT_EQ(preferences.saveCount() > savesBefore, c.configures);
    if (c.configures) {
        EXPECT_EQ(savedEndpoint(), "https://dns.example/new");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackgroundServiceDecisions,
    ::testing::Values(DecisionCase{"Connected", VPNState::connected, true, "", false, false},
                      DecisionCase{"Connecting", VPNState::connecting, false, "Connecting to VPN...", false, false},
                      DecisionCase{"ConfiguredButDown", VPNState::disconnected, false,
                                   "VPN disconnected. Reconnecting...", true, false},
                      DecisionCase{"NothingYetAttempted", VPNState::nothingNotAttempted, false, "", false, true},
                      DecisionCase{"NothingAndAlreadyAttempted", VPNState::nothingAttempted, false,
                                   "DNS protection not enabled. Please tap the Enable button.", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundServiceTest, WithoutAnEndpointTheStatusCheckWarnsAndConfigureOnlyLogs) {
    // An empty endpoint makes the status check warn, while applyVPNDNSConfiguration only logs and
    // neither saves nor marks an attempt.
    enroll(state, "");
    service.checkVPNStatus();
    service.applyVPNDNSConfiguration();
    loop.advance(platform::Seconds(1));
    EXPECT_FALSE(state.isDohConfigured());
    EXPECT_EQ(state.dohConfigWarning(), "No DoH endpoint configured. Please wait for server sync.");
    EXPECT_TRUE(logs.contains("[BackgroundService] No DoH endpoint available to configure"));
    EXPECT_FALSE(service.hasAttemptedDNSConfig());
    EXPECT_EQ(preferences.saveCount(), 0u);
}

TEST_F(BackgroundServiceTest, NothingHappensForADeviceThatIsNotEnrolled) {
    service.startServices(state);
    // 61 s passes the 60 s check-in interval, so even a timer would have fired once if one had
    // been set.
    loop.advance(platform::Seconds(61));
    EXPECT_EQ(network.checkinCount(), 0u);
    EXPECT_EQ(preferences.saveCount(), 0u);
    EXPECT_EQ(state.dohConfigWarning(), "");
}

struct ConfigureOutcomeCase {
    const char* name;
    // Every row sets this, so it is dereferenced without a check.
    std::optional<Operation> failing;
    std::string message;
    QString warning;
};

TEST_F(BackgroundServiceTest, AConfigureOutcomeBecomesTheProtectionWarning) {
    const ConfigureOutcomeCase table[] = {
        {"save refused", Operation::save, "Permission denied", "Failed to save VPN configuration: Permission denied"},
        {"load error", Operation::loadAll, "Unavailable",
         "VPN setup failed. Failed to load VPN configuration: Unavailable"},
    };
    enroll(state, "https://dns.example/q");
    for (const auto& c : table) {
        // Makes only the next operation of that kind fail with this message, so each row sees only
        // its own failure.
        preferences.failNext(*c.failing, c.message);
        service.enableProtection();
        loop.advance(platform::Seconds(1.5));
        EXPECT_FALSE(state.isDohConfigured()) << c.name;
        EXPECT_EQ(state.dohConfigWarning(), c.warning) << c.name;
        EXPECT_TRUE(logs.contains("[BackgroundService] VPN DNS configuration failed: " +
                                  c.warning.toStdString().substr(c.warning.startsWith("VPN setup failed. ") ? 18 : 0)))
            << c.name;
    }
    // Configured but the tunnel still on its way: "connecting"; connected: no warning.
    preferences.hold(Operation::start, true);
    // With starts held, the save succeeds but the tunnel never comes up, which yields the
    // "connecting" warning.
    service.enableProtection();
    loop.advance(platform::Seconds(1.5));
    EXPECT_TRUE(logs.contains("[BackgroundService] VPN DNS configuration applied successfully"));
    EXPECT_EQ(state.dohConfigWarning(), "VPN configured, connecting...");
    // The held start is released and holding is turned off, so the next enableProtection's start
    // completes and clears the warning.
    preferences.releaseHeld(Operation::start);
    preferences.hold(Operation::start, false);
    service.enableProtection();
    loop.advance(platform::Seconds(1.5));
    EXPECT_TRUE(state.isDohConfigured());
    EXPECT_EQ(state.dohConfigWarning(), "");
    EXPECT_TRUE(
        logs.contains("[BackgroundService] Applying VPN DNS configuration for endpoint: https://dns.example/q"));
}

struct CheckinCase {
    const char* name;
    std::optional<std::string> body;  // absent: the request failed
    QString endpointAfter;
    bool connected;
    bool reconfigures;
};
// Printed by its name, so that the test's listed name is the same from run to run.
void PrintTo(const CheckinCase& c, std::ostream* os) { *os << c.name; }

class BackgroundServiceCheckins : public BackgroundServiceTest, public ::testing::WithParamInterface<CheckinCase> {};

TEST_P(BackgroundServiceCheckins, TheAnswerIsApplied) {
    const CheckinCase& c = GetParam();
    enroll(state, "https://dns.example/old");
    // Marked connected first, so the failed and other-status rows show that an unaccepted answer
    // clears it.
    state.setIsConnectedToServer(true);
    service.performCheckin();
    ASSERT_EQ(network.checkinCount(), 1u);
    EXPECT_EQ(network.checkins[0].deviceId, "dev-1");
    EXPECT_EQ(network.checkins[0].deviceType, "ios");
    // An absent body takes the failure path, without any JSON.
    if (c.body) {
        network.answerCheckin(0, *c.body);
    } else {
        network.failCheckin(0);
    }
    loop.advance(platform::Seconds(1.5));
    EXPECT_EQ(state.dohEndpoint(), c.endpointAfter);
    EXPECT_EQ(state.isConnectedToServer(), c.connected);
    EXPECT_EQ(state.lastCheckinTime().isValid(), c.connected);
    EXPECT_EQ(preferences.saveCount(), c.reconfigures ? 1u : 0u);
    if (c.reconfigures) {
        EXPECT_EQ(savedEndpoint(), c.endpointAfter.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackgroundServiceCheckins,
    ::testing::Values(
        CheckinCase{"OkSameEndpoint", R"({"status":"ok","doh_endpoint":"https://dns.example/old"})",
                    "https://dns.example/old", true, false},
        CheckinCase{"OkNewEndpoint",
                    R"({"status":"ok","doh_endpoint":"https://dns.example/new","doh_base_url":"https://dns.example"})",
                    "https://dns.example/new", true, true},
        CheckinCase{"OkWithoutEndpoint", R"({"status":"ok"})", "https://dns.example/old", true, false},
        CheckinCase{"OkEmptyEndpoint", R"({"status":"ok","doh_endpoint":""})", "", true, false},
        CheckinCase{"OtherStatus", R"({"status":"OK","doh_endpoint":"https://dns.example/new"})",
                    "https://dns.example/old", false, false},
        CheckinCase{"RequestFailed", std::nullopt, "https://dns.example/old", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A check-in answered after the enrolment was reset must not write its endpoint back or mark the
// device connected; nor may one sent for an earlier enrolment touch a new one.
TEST_F(BackgroundServiceTest, ACheckinAnsweredAfterAResetIsDropped) {
    enroll(state, "https://dns.example/old");
    service.performCheckin();
    // Stops the timers and resets the state before the answer comes, so only the pending callback
    // could write.
    service.stopTimers();
    state.reset();
    network.answerCheckin(0, R"({"status":"ok","doh_endpoint":"https://dns.example/new"})");
    loop.advance(platform::Seconds(2));
    EXPECT_FALSE(state.isConnectedToServer());
    EXPECT_EQ(state.dohEndpoint(), "");
    EXPECT_EQ(preferences.saveCount(), 0u);

    enroll(state, "https://dns.example/second", "dev-2");
    service.performCheckin();
    ASSERT_EQ(network.checkinCount(), 2u);
    EXPECT_EQ(network.checkins[1].deviceId, "dev-2");
    // Re-enrolling as dev-3 while dev-2's check-in is pending, so its answer must leave dev-3's
    // endpoint and connection flag untouched.
    enroll(state, "https://dns.example/third", "dev-3");
    network.answerCheckin(1, R"({"status":"ok","doh_endpoint":"https://dns.example/new"})");
    loop.runPending();
    EXPECT_FALSE(state.isConnectedToServer());
    EXPECT_EQ(state.dohEndpoint(), "https://dns.example/third");
}

// Work started for one enrolment and finished after a reset (or after the device enrolled again
// under another identifier) must leave the new state as the reset or the new enrolment left it:
// no warning, no protection flag, whatever the outcome.
struct LateResultCase {
    const char* name;
    QString endpoint;
    // Starts the work and lets it run until it waits; the reset follows.
    std::function<void(BackgroundService&, platform::VPNPreferences&, platform::TestRunLoop&)> start;
    // Lets the work finish.
    std::function<void(platform::VPNPreferences&)> finish;
    // Enrolled again, under another identifier, before the work finishes.
    bool enrolsAgain;
};

void PrintTo(const LateResultCase& c, std::ostream* os) { *os << c.name; }

class LateResults : public BackgroundServiceTest, public ::testing::WithParamInterface<LateResultCase> {};

TEST_P(LateResults, NeverWriteIntoTheStateOfAReset) {
    const LateResultCase& c = GetParam();
    enroll(state, c.endpoint);
    c.start(service, preferences, loop);
    // As "Reset Enrollment" does.
    service.stopTimers();
    state.reset();
    // The new enrolment comes before finish, so the late result meets a state that belongs to
    // another device.
    if (c.enrolsAgain) enroll(state, "https://dns.example/q/dev-2", "dev-2");
    c.finish(preferences);
    loop.advance(platform::Seconds(2));
    EXPECT_FALSE(state.isDohConfigured());
    EXPECT_EQ(state.dohConfigWarning(), "");
    EXPECT_EQ(state.isEnrolled(), c.enrolsAgain);
}

// The configuration waits at the permission prompt.
const auto enableProtection = [](BackgroundService& service, platform::VPNPreferences& preferences,
                                 platform::TestRunLoop& loop) {
    // Holding the save stands in for the permission prompt. heldCount confirms that the save
    // reached it before the reset.
    preferences.hold(Operation::save, true);
    service.enableProtection();
    loop.advance(platform::Seconds(0.1));
    ASSERT_EQ(preferences.heldCount(Operation::save), 1u);
};
// The check's outcome is still queued, or its decision still due.
const auto statusCheck = [](BackgroundService& service, platform::VPNPreferences&, platform::TestRunLoop&) {
    // Nothing is advanced, so the check's outcome or decision is still pending when the reset
    // follows.
    service.checkVPNStatus();
};
const auto declineThePrompt = [](platform::VPNPreferences& preferences) {
    // Releasing with a message makes the held save fail with it, and the assertion requires that a
    // save was held.
    ASSERT_TRUE(preferences.releaseHeld(Operation::save, "permission denied"));
};
const auto acceptThePromptButNoTunnel = [](platform::VPNPreferences& preferences) {
    // Starts are held before the save is released, so the save succeeds and the tunnel never
    // starts.
    preferences.hold(Operation::start, true);
    ASSERT_TRUE(preferences.releaseHeld(Operation::save));
};
const auto nothingMore = [](platform::VPNPreferences&) {};

INSTANTIATE_TEST_SUITE_P(
    Table, LateResults,
    ::testing::Values(LateResultCase{"ConfigureRefusedAfterReset", "https://dns.example/q", enableProtection,
                                     declineThePrompt, false},
                      LateResultCase{"ConfigureRefusedAfterANewEnrolment", "https://dns.example/q", enableProtection,
                                     declineThePrompt, true},
                      LateResultCase{"ConfigureSavedAfterReset", "https://dns.example/q", enableProtection,
                                     acceptThePromptButNoTunnel, false},
                      LateResultCase{"NoEndpointWarningAfterReset", "", statusCheck, nothingMore, false},
                      LateResultCase{"NoEndpointWarningAfterANewEnrolment", "", statusCheck, nothingMore, true},
                      LateResultCase{"StatusDecisionAfterANewEnrolment", "https://dns.example/q", statusCheck,
                                     nothingMore, true}),
    [](const auto& info) { return std::string(info.param.name); });

// On the desktop the start sequence runs at every refocus: it must leave one timer of each kind,
// one configuration and at most one check-in in flight.
TEST_F(BackgroundServiceTest, ThreeStartSequencesLeaveOneTimerOfEachKind) {
    enroll(state, "https://dns.example/q");
    std::vector<std::shared_ptr<platform::Timer>> checkinTimers;
    std::vector<std::shared_ptr<platform::Timer>> statusTimers;
    for (int i = 0; i < 3; ++i) {
        service.startServices(state);
        // Keeps every sequence's timers alive, so the test can check that the earlier ones were
        // invalidated when they were replaced.
        checkinTimers.push_back(service.checkinTimer());
        statusTimers.push_back(service.vpnStatusTimer());
        loop.advance(platform::Seconds(0.1));
    }
    ASSERT_TRUE(checkinTimers[2] && statusTimers[2]);
    EXPECT_FALSE(checkinTimers[0]->isValid() || checkinTimers[1]->isValid());
    EXPECT_FALSE(statusTimers[0]->isValid() || statusTimers[1]->isValid());
    EXPECT_TRUE(checkinTimers[2]->isValid() && statusTimers[2]->isValid());
    EXPECT_EQ(checkinTimers[2]->interval(), platform::Seconds(60));
    EXPECT_EQ(statusTimers[2]->interval(), platform::Seconds(15));
    // The first check-in is still unanswered, so the second and third sequences send none.
    EXPECT_EQ(network.checkinCount(), 1u);
    loop.advance(platform::Seconds(2));
    EXPECT_EQ(saved().size(), 1u);

    // One status timer: one reload per 15 seconds.
    const std::size_t before = reloads();
    loop.advance(platform::Seconds(15));
    EXPECT_EQ(reloads(), before + 1);
    // One check-in timer: one new check-in a minute after the last sequence (at 0.2 s).
    network.answerCheckin(0, R"({"status":"ok"})");
    // The sequences ran at 0, 0.1 and 0.2 s, and the loop now stands at 0.3 + 2 + 15 = 17.3 s. The
    // last sequence's 60 s timer is due at 60.2 s, so this advance stops at 60.15 s and the next
    // one passes it.
    loop.advance(platform::Seconds(60.2 - 17.3 - 0.05));
    EXPECT_EQ(network.checkinCount(), 1u);
    loop.advance(platform::Seconds(0.1));
    EXPECT_EQ(network.checkinCount(), 2u);
}

TEST_F(BackgroundServiceTest, AfterStopTimersNothingFiresUntilTheNextSequence) {
    enroll(state, "https://dns.example/q");
    service.startServices(state);
    network.answerCheckin(0, R"({"status":"ok"})");
    service.stopTimers();
    const std::size_t reloadsBefore = reloads();
    loop.advance(platform::Seconds(300));
    EXPECT_EQ(network.checkinCount(), 1u);
    // Only the reload that the sequence itself queued runs; no timer adds any in 300 s.
    EXPECT_EQ(reloads(), reloadsBefore + 1);  // the sequence's own status check only
}

TEST_F(BackgroundServiceTest, TheServiceHoldsTheStateWeakly) {
    auto transient = std::make_unique<app::ChildAppState>();
    enroll(*transient, "https://dns.example/q");
    service.startServices(*transient);
    // Destroying the state empties the service's reference, so the answered check-in writes
    // nothing and no timer sends another.
    transient.reset();
    EXPECT_EQ(service.childAppState(), nullptr);
    network.answerCheckin(0, R"({"status":"ok","doh_endpoint":"https://dns.example/new"})");
    loop.advance(platform::Seconds(61));
    EXPECT_EQ(network.checkinCount(), 1u);
}

}  // namespace
}  // namespace norvanta::child::test
