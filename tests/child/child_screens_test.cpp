/*
 * Checks the child's home, settings and DoH-instructions view models against a fixture that enrols
 * a device, attaches the shared ChildAppState to the service and routes copies into a recording
 * pasteboard. Each test builds a view model, hands it that state, then drives the fake loop,
 * network and VPN preferences inherited from ChildServicesTest and reads back texts, signals,
 * timers and saved configurations. One parameterised table maps VPN statuses onto the home card
 * and the settings buttons. Timing is checked by advancing the loop's clock by fixed seconds, and
 * clock-formatted text first installs an en_US, UTC environment and resets it afterwards.
 */
#include "ChildTestSupport.h"
#include "child/ChildHomeViewModel.h"
#include "child/ChildSettingsViewModel.h"
#include "child/DoHInstructionsViewModel.h"
#include "doubles/RecordingPasteboard.h"
#include "platform/Environment.h"

#include <QSignalSpy>

namespace norvanta::child::test {
namespace {

class ChildScreensTest : public ChildServicesTest {
protected:
    ChildScreensTest() {
        // Installed here and removed in the destructor, so the pasteboard is uninstalled before
        // the member is destroyed and a later test never copies into it.
        platform::installPasteboard(&pasteboard);
        enroll(state, "https://dns.example/q/dev-1");
        // As the home screen's start sequence leaves it.
        service.setChildAppState(&state);
    }
    ~ChildScreensTest() override { platform::installPasteboard(nullptr); }

    platform::RecordingPasteboard pasteboard;
};

struct VPNCase {
    const char* name;
    // Passed to vpnIn when present; the table's case names say which status each number is meant
    // to be.
    std::optional<int> status;  // absent: nothing configured
    QString vpnStatusText;
    ChildHomeViewModel::ProtectionCard card;
    bool settingsReconnect;
    bool settingsEnable;
};
// Printed by its name, so that the test's listed name is the same from run to run.
void PrintTo(const VPNCase& c, std::ostream* os) { *os << c.name; }

class ChildScreensByVPN : public ChildScreensTest, public ::testing::WithParamInterface<VPNCase> {};

TEST_P(ChildScreensByVPN, TheHomeAndSettingsScreensFollowTheVPNState) {
    const VPNCase& c = GetParam();
    // With no status, vpnIn is never called, so the state keeps the nothing-configured case.
    if (c.status) vpnIn(*c.status);
    ChildHomeViewModel home;
    // The view models are attached only after the status is set, so each row checks what they read
    // from the state on attach.
    home.setChildAppState(&state);
    ChildSettingsViewModel settings;
    settings.setChildAppState(&state);
    EXPECT_EQ(home.vpnStatusText(), c.vpnStatusText);
    EXPECT_EQ(home.protectionCard(), c.card);
    EXPECT_EQ(settings.showsReconnect(), c.settingsReconnect);
    EXPECT_EQ(settings.showsEnable(), c.settingsEnable);
}

// Only the nothing-configured row offers Enable, the connected row offers neither button, and
// every other row offers Reconnect. The last lambda names each case after its name field, so names
// must stay valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, ChildScreensByVPN,
    ::testing::Values(
        VPNCase{"Connected", 3, "Active", ChildHomeViewModel::ProtectionCard::Active, false, false},
        VPNCase{"Connecting", 2, "Connecting...", ChildHomeViewModel::ProtectionCard::Connecting, true, false},
        VPNCase{"Reasserting", 4, "Connecting...", ChildHomeViewModel::ProtectionCard::Connecting, true, false},
        VPNCase{"ConfiguredButDown", 1, "Disconnected", ChildHomeViewModel::ProtectionCard::Disconnected, true, false},
        VPNCase{"NothingConfigured", std::nullopt, "Needs Setup", ChildHomeViewModel::ProtectionCard::ProtectionRequired,
                false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChildScreensTest, TheHomeStatusFollowsTheLinkToTheService) {
    ChildHomeViewModel home;
    home.setChildAppState(&state);
    QSignalSpy changes(&home, &ChildHomeViewModel::stateChanged);
    // Before any DoH config update, the home screen reads as not yet linked to the service.
    EXPECT_EQ(home.statusTitle(), "Connecting...");
    EXPECT_EQ(home.statusSubtitle(), "Establishing connection to Norvanta server");
    EXPECT_EQ(home.statusSymbol(), "shield.slash");
    EXPECT_EQ(home.serverConnectionText(), "Disconnected");
    EXPECT_FALSE(home.hasLastCheckin());
    // An update with no endpoint and no warning is enough to mark the link up and stamp the last
    // check-in as now.
    state.updateDohConfig(std::nullopt, std::nullopt);
    // At least one, because the update may announce more than one change.
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(home.statusTitle(), "Protection Active");
    EXPECT_EQ(home.statusSubtitle(), "Your internet activity is being monitored");
    EXPECT_EQ(home.statusSymbol(), "shield.fill");
    EXPECT_EQ(home.serverConnectionText(), "Connected");
    EXPECT_EQ(home.lastCheckinText(), "Last check-in: Just now");
    // The warning replaces the invitation text of the protection-required card.
    EXPECT_TRUE(home.protectionRequiredText().startsWith("Tap below to enable DNS protection."));
    state.setDohConfigWarning("VPN setup failed. Invalid DNS endpoint: Invalid HTTPS URL");
    EXPECT_EQ(home.protectionRequiredText(), "VPN setup failed. Invalid DNS endpoint: Invalid HTTPS URL");
}

TEST_F(ChildScreensTest, TimeAgoText) {
    // A fixed locale and zone keep the clock-time rows independent of the machine.
    platform::installEnvironment({"en_US", "UTC"});
    const auto now = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(loop.now().time_since_epoch()).count(), Qt::UTC);
    // Below 60 s the text is "Just now", and negative ages in the future count as that too.
    // Minutes are whole and cut down, so 119 s gives 1 minute and 120 s gives 2. From 3600 s on it
    // shows a clock time instead.
    const std::pair<qint64, QString> table[] = {
        {59, "Just now"},         {60, "1 minute ago"}, {119, "1 minute ago"}, {120, "2 minutes ago"},
        {3599, "59 minutes ago"}, {3600, "11:00 PM"},   {-30, "Just now"},     {3 * 86400, "12:00 AM"},
    };
    for (const auto& [secondsAgo, expected] : table) {
        EXPECT_EQ(ChildHomeViewModel::timeAgoText(now.addSecs(-secondsAgo)).toStdString(), expected.toStdString())
            << secondsAgo;
    }
    // Only EXPECTs precede this, so the environment is reset even when a row fails.
    platform::resetEnvironment();
}

// "Last check-in" is read from the clock: while the screen is shown it moves on through ten minutes
// of failed check-ins, which change nothing in the state it comes from, once a minute.
TEST_F(ChildScreensTest, TheLastCheckinMovesOnThroughTenMinutesOfFailedCheckins) {
    platform::installEnvironment({"en_US", "UTC"});
    ChildHomeViewModel home;
    home.setChildAppState(&state);
    EXPECT_FALSE(home.relativeTimeTick().isRunning()) << "not before the screen is shown";
    // appeared only queues the start sequence; runPending runs it and sends the first check-in,
    // which answer 0 then answers.
    home.appeared();
    loop.runPending();
    ASSERT_EQ(network.checkinCount(), 1u);
    network.answerCheckin(0, R"({"status":"ok"})");
    loop.runPending();
    ASSERT_EQ(home.lastCheckinText(), "Last check-in: Just now");

    // Spies are made after the first check-in, so they count only the ten minutes that follow.
    QSignalSpy shown(&home, &ChildHomeViewModel::lastCheckinTextChanged);
    QSignalSpy stateChanges(&state, &app::ChildAppState::lastCheckinTimeChanged);
    QStringList texts;
    QObject::connect(&home, &ChildHomeViewModel::lastCheckinTextChanged, &home,
                     [&] { texts.append(home.lastCheckinText()); });
    for (std::size_t minute = 1; minute <= 10; ++minute) {
        // Each 60 s step brings one more check-in, so after minute m there are m + 1, and
        // failCheckin(m) fails the newest one.
        loop.advance(platform::Seconds(60));
        ASSERT_EQ(network.checkinCount(), minute + 1);
        network.failCheckin(minute);
        loop.runPending();
    }
    EXPECT_FALSE(state.isConnectedToServer());
    // The text moved although this signal never fired, so it is computed from the clock, not from
    // the state.
    EXPECT_EQ(stateChanges.count(), 0) << "the failures leave the last check-in's time as it was";
    EXPECT_EQ(texts, (QStringList{"Last check-in: 1 minute ago", "Last check-in: 2 minutes ago",
                                  "Last check-in: 3 minutes ago", "Last check-in: 4 minutes ago",
                                  "Last check-in: 5 minutes ago", "Last check-in: 6 minutes ago",
                                  "Last check-in: 7 minutes ago", "Last check-in: 8 minutes ago",
                                  "Last check-in: 9 minutes ago", "Last check-in: 10 minutes ago"}));
    // Ten texts for ten minutes shows the text changed once per minute and each change was
    // announced once.
    EXPECT_EQ(shown.count(), 10) << "announced as it changes, not at every tick";
    platform::resetEnvironment();
}

TEST_F(ChildScreensTest, ComingIntoViewRunsTheStartSequenceOnceQueued) {
    ChildHomeViewModel home;
    home.setChildAppState(&state);
    home.appeared();
    // Nothing is sent synchronously; the check-in waits for the queued start.
    EXPECT_EQ(network.checkinCount(), 0u);
    loop.runPending();
    EXPECT_EQ(network.checkinCount(), 1u);
    EXPECT_TRUE(service.checkinTimer() && service.vpnStatusTimer());
    // Called twice to show that a repeated call leaves the pulse on.
    home.statusCircleShown();
    home.statusCircleShown();
    EXPECT_TRUE(home.isPulsing());
}

TEST_F(ChildScreensTest, TheEnableActionsConfigureAgainAfterAnEarlierAttempt) {
    // An earlier attempt is recorded first, so this checks that enabling still saves a
    // configuration rather than being skipped.
    service.setHasAttemptedDNSConfig(true);
    ChildHomeViewModel home;
    home.setChildAppState(&state);
    home.enableProtection();
    loop.advance(platform::Seconds(1.5));
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_TRUE(service.hasAttemptedDNSConfig());
    EXPECT_EQ(home.protectionCard(), ChildHomeViewModel::ProtectionCard::Active);
}

TEST_F(ChildScreensTest, SettingsShowTheDeviceIdentifierCut) {
    ChildSettingsViewModel settings;
    settings.setChildAppState(&state);
    const std::pair<QString, QString> table[] = {
        {"0b7c6f1e-2d4a-4c59", "0b7c6f1e..."}, {"12345678", "12345678..."}, {"abc", "abc..."}, {"", "..."},
        // Characters as a reader sees them: an emoji or a letter with its marks is never cut in two.
        {QString::fromUtf8("a\U0001F981\U0001F981\U0001F981\U0001F981\U0001F981\U0001F981\U0001F981\U0001F981"),
         QString::fromUtf8("a\U0001F981\U0001F981\U0001F981\U0001F981\U0001F981\U0001F981\U0001F981...")},
        {QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"),
         QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301...")}};
    for (const auto& [id, shown] : table) {
        // Re-enrolled per row with the id as the third argument, so each row reads a fresh id.
        enroll(state, "https://dns.example/q", id);
        EXPECT_EQ(settings.deviceIdText(), shown);
    }
}

TEST_F(ChildScreensTest, SettingsCopyForceSyncAndReconnect) {
    ChildSettingsViewModel settings;
    settings.setChildAppState(&state);
    settings.copyEndpoint();
    EXPECT_EQ(pasteboard.copied(), QStringList{"https://dns.example/q/dev-1"});

    settings.forceSync();
    // forceSync sends the check-in at once, before any loop time passes.
    EXPECT_EQ(network.checkinCount(), 1u);
    loop.advance(platform::Seconds(0.3));
    // The status check ran at once, before the check-in's answer: nothing configured, one attempt.
    EXPECT_TRUE(logs.contains("[VPNDNSManager] No existing VPN configuration found"));
    loop.advance(platform::Seconds(1.5));
    ASSERT_EQ(saved().size(), 1u);

    // Reconnect restarts the saved configuration without writing a new one.
    preferences.dropTunnel(saved()[0].first);
    loop.runPending();
    const auto savesBefore = preferences.saveCount();
    const auto startsBefore = preferences.startCount();
    // The state now holds a different endpoint, yet the saved one stays dev-1 below, so Reconnect
    // starts what was stored and writes nothing.
    state.updateDohConfig(QStringLiteral("https://dns.example/other"), std::nullopt);
    settings.reconnectVPN();
    loop.advance(platform::Seconds(1.5));
    EXPECT_EQ(preferences.saveCount(), savesBefore);
    EXPECT_EQ(preferences.startCount(), startsBefore + 1);
    EXPECT_EQ(savedEndpoint(), "https://dns.example/q/dev-1");
}

TEST_F(ChildScreensTest, ResetStopsTheTimersForgetsTheEnrolmentAndKeepsTheVPN) {
    service.startServices(state);
    loop.advance(platform::Seconds(2));
    network.answerCheckin(0, R"({"status":"ok"})");
    loop.runPending();
    ASSERT_EQ(saved().size(), 1u);
    ChildSettingsViewModel settings;
    settings.setChildAppState(&state);
    QSignalSpy dismissed(&settings, &ChildSettingsViewModel::dismiss);
    // Reset emits dismiss once, forgets the enrolment and clears the check-in timer.
    settings.resetEnrollment();
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(state.isEnrolled());
    EXPECT_EQ(service.checkinTimer(), nullptr);
    // Three minutes with no timer bring no further check-in, while the VPN configuration stays
    // saved, enabled and connected.
    loop.advance(platform::Seconds(180));
    EXPECT_EQ(network.checkinCount(), 1u);
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_TRUE(saved()[0].second.isEnabled);
    EXPECT_TRUE(manager.isConnected());
}

TEST_F(ChildScreensTest, TheInstructionsCloseTwoSecondsAfterEnablingWhenAConfigurationExists) {
    DoHInstructionsViewModel instructions;
    instructions.setChildAppState(&state);
    QSignalSpy dismissed(&instructions, &DoHInstructionsViewModel::dismiss);
    // The start is held, so the save finishes but the tunnel stays down.
    preferences.hold(Operation::start, true);  // saved, but the tunnel has not connected yet
    instructions.enableProtection();
    EXPECT_TRUE(instructions.isApplyingDNS());
    // Ignored while applying: the single save counted below proves the second call wrote nothing.
    instructions.enableProtection();  // disabled while applying
    // Still applying at 1.9 s; crossing 2 s at 2.1 s ends applying and dismisses once.
    loop.advance(platform::Seconds(1.9));
    EXPECT_TRUE(instructions.isApplyingDNS());
    EXPECT_EQ(dismissed.count(), 0);
    loop.advance(platform::Seconds(0.2));
    EXPECT_FALSE(instructions.isApplyingDNS());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(preferences.saveCount(), 1u);
}

TEST_F(ChildScreensTest, TheInstructionsStayOpenWhileThePermissionPromptIsOpen) {
    DoHInstructionsViewModel instructions;
    instructions.setChildAppState(&state);
    QSignalSpy dismissed(&instructions, &DoHInstructionsViewModel::dismiss);
    // The held save stands in for the system's permission prompt.
    preferences.hold(Operation::save, true);
    instructions.enableProtection();
    loop.advance(platform::Seconds(2.1));
    EXPECT_FALSE(instructions.isApplyingDNS());
    preferences.releaseHeld(Operation::save);
    // The configuration arriving after applying has ended does not dismiss the instructions.
    loop.advance(platform::Seconds(5));
    EXPECT_TRUE(manager.isConfigured());
    EXPECT_EQ(dismissed.count(), 0);
    instructions.copyEndpoint();
    EXPECT_EQ(pasteboard.copied(), QStringList{"https://dns.example/q/dev-1"});
}

TEST_F(ChildScreensTest, TheInstructionsListSevenStepsWithOnlyTheLastMarked) {
    const QVariantList steps = DoHInstructionsViewModel::steps();
    ASSERT_EQ(steps.size(), 7);
    // Numbers run 1 to 7 by index, and only index 6 carries isLast.
    for (int i = 0; i < 7; ++i) {
        const QVariantMap step = steps[i].toMap();
        EXPECT_EQ(step["number"].toInt(), i + 1);
        EXPECT_EQ(step["isLast"].toBool(), i == 6);
    }
    EXPECT_EQ(steps[0].toMap()["title"], "Open Settings");
    EXPECT_EQ(steps[3].toMap()["description"], "Scroll down and tap 'Configure DNS'");
    EXPECT_EQ(steps[6].toMap()["title"], "Add Norvanta");
}

}  // namespace
}  // namespace norvanta::child::test
