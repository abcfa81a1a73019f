#include "ChildTestSupport.h"
#include "Patience.h"
#include "QmlHarness.h"

namespace norvanta::child::test {
namespace {

using app::test::QmlHarness;

class ChildQmlTest : public ChildServicesTest {
protected:
    ~ChildQmlTest() override {
        // Destroying the screen ends its worker's run, but the worker itself ends only when it
        // next looks; it must have gone before the loop and the client it uses do.
        harness.reset();
        letPollingWorkersEnd(loop);
    }
    bool showChildBranch() {
        return harness->show("ChildContentView", "",
                             {{"childAppState", QVariant::fromValue(static_cast<QObject*>(&state))}});
    }
    // The home screen alone, still: its start sequence waits for the loop.
    bool showHome() {
        return harness->show("ChildHomeView", "animated: false",
                             {{"childAppState", QVariant::fromValue(static_cast<QObject*>(&state))}});
    }
    // The home screen of an enrolled device whose tunnel reports `status` (absent: nothing configured).
    bool showHomeWithVPN(std::optional<int> status) {
        enroll(state, "https://dns.example/q/dev-1");
        service.setChildAppState(&state);
        if (status) vpnIn(*status);
        return showHome();
    }

    std::unique_ptr<QmlHarness> harness = std::make_unique<QmlHarness>();
};

TEST_F(ChildQmlTest, AChildDeviceEnrolsFromTheKeyboardAndLandsOnItsHomeScreen) {
    ASSERT_TRUE(showChildBranch());
    ASSERT_TRUE(harness->isShown("startEnrollmentButton"));
    EXPECT_EQ(harness->focused(), "startEnrollmentButton");
    harness->press(Qt::Key_Space);
    ASSERT_EQ(network.inits.size(), 1u);
    loop.runPending();
    EXPECT_TRUE(harness->isShown("startingState"));
    network.inits[0].callback(recordFrom<records::InitEnrollmentResponse>(
        R"({"enrollment_code":"K7P2QD","device_id":"srv-42","expires_at":"x"})"));
    loop.runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(harness->text("enrollmentCodeText"), "K7P2QD");
    EXPECT_TRUE(harness->isShown("enrollmentQRCode"));
    EXPECT_TRUE(harness->isShown("qrCodeImage"));
    EXPECT_TRUE(harness->isShown("waitingRow"));

    // The parent completes the enrolment; the child's poll sees it and stores it.
    network.statusAnswer = [](const std::string&) -> client::Result<records::EnrollmentStatusResponse> {
        return recordFrom<records::EnrollmentStatusResponse>(
            R"({"status":"completed","device_id":"srv-42","doh_endpoint":"https://dns.example/q/srv-42"})");
    };
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    loop.advance(platform::Seconds(5));
    ASSERT_TRUE(loop.runUntil([&] { return state.isEnrolled(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(harness->isShown("childHomeView"));
    EXPECT_FALSE(harness->isShown("childEnrollmentView"));
    loop.runPending();
    // The home screen's start sequence checks in with the stored identifier.
    ASSERT_GE(network.checkinCount(), 1u);
    EXPECT_EQ(network.checkins[0].deviceId, "srv-42");
}

TEST_F(ChildQmlTest, TheFocusFollowsTheEnrolmentFromStartToCancelAndBack) {
    ASSERT_TRUE(showChildBranch());
    harness->press(Qt::Key_Return);
    loop.runPending();
    ASSERT_TRUE(harness->isShown("startingState"));
    // While it starts, no hidden button answers a key.
    harness->press(Qt::Key_Space);
    harness->press(Qt::Key_Tab);
    harness->press(Qt::Key_Space);
    ASSERT_EQ(network.inits.size(), 1u);
    network.inits[0].callback(recordFrom<records::InitEnrollmentResponse>(
        R"({"enrollment_code":"K7P2QD","device_id":"srv-42","expires_at":"x"})"));
    loop.runPending();
    QCoreApplication::processEvents();
    // The pressed button has gone with the start state: its one successor takes the focus, and
    // the taller state is scrolled to show it.
    ASSERT_TRUE(harness->isShown("cancelEnrollmentButton"));
    EXPECT_EQ(harness->focused().toStdString(), "cancelEnrollmentButton");
    QQuickItem* scroll = harness->find("childEnrollmentScroll");
    QQuickItem* cancel = harness->find("cancelEnrollmentButton");
    const auto cancelShows = [&] {
        const QRectF area = cancel->mapRectToItem(scroll, QRectF(0, 0, cancel->width(), cancel->height()));
        return area.top() >= 0 && area.bottom() <= scroll->height();
    };
    EXPECT_TRUE(QTest::qWaitFor(cancelShows, testing::patienceMs));
    EXPECT_EQ(harness->tabOrder(2), (std::vector<std::string>{"cancelEnrollmentButton", "cancelEnrollmentButton"}));
    harness->press(Qt::Key_Enter);
    EXPECT_TRUE(harness->isShown("startEnrollmentButton"));
    EXPECT_FALSE(harness->isShown("waitingState"));
    EXPECT_EQ(harness->focused().toStdString(), "startEnrollmentButton");
    // Space starts again at once.
    harness->press(Qt::Key_Space);
    EXPECT_EQ(network.inits.size(), 2u);
}

TEST_F(ChildQmlTest, AnExpiredCodeRaisesTheAlertThatEscapeClosesBackOnStart) {
    ASSERT_TRUE(showChildBranch());
    harness->press(Qt::Key_Space);
    network.inits[0].callback(recordFrom<records::InitEnrollmentResponse>(
        R"({"enrollment_code":"K7P2QD","device_id":"srv-42","expires_at":"x"})"));
    loop.runPending();
    QCoreApplication::processEvents();
    ASSERT_EQ(harness->focused().toStdString(), "cancelEnrollmentButton");
    network.statusAnswer = [](const std::string&) -> client::Result<records::EnrollmentStatusResponse> {
        return recordFrom<records::EnrollmentStatusResponse>(R"({"status":"expired","device_id":"srv-42"})");
    };
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    loop.advance(platform::Seconds(5));
    ASSERT_TRUE(loop.runUntil([&] { return harness->isShown("startEnrollmentButton"); }));
    QCoreApplication::processEvents();
    // The waiting state went while the alert was up: the alert keeps the focus, and nothing
    // behind it takes Tab.
    EXPECT_EQ(harness->focused().toStdString(), "alertOkButton");
    EXPECT_EQ(harness->tabOrder(2), (std::vector<std::string>{"alertOkButton", "alertOkButton"}));
    harness->press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(harness->focused().toStdString(), "startEnrollmentButton");
    harness->press(Qt::Key_Space);
    EXPECT_EQ(network.inits.size(), 2u);
}

TEST_F(ChildQmlTest, TheSettingsResetReturnsTheDeviceToTheEnrolmentScreen) {
    state.saveEnrollment("dev-1", "https://dns.example/q/dev-1", std::nullopt, std::nullopt);
    ASSERT_TRUE(showChildBranch());
    loop.runPending();
    ASSERT_TRUE(harness->isShown("childHomeView"));
    EXPECT_TRUE(harness->isShown("requiredProtection") || harness->isShown("activeProtection") ||
                harness->isShown("connectingProtection"));
    auto* gear = harness->findVisible("childSettingsButton");
    ASSERT_TRUE(gear);
    EXPECT_EQ(gear->property("accessibleName").toString(), "Settings");
    gear->forceActiveFocus();
    harness->press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness->isShown("resetEnrollmentButton"); }, testing::patienceMs));
    EXPECT_TRUE(harness->text("childSettingsSheet/deviceIdRow/settingsRowValue").startsWith("dev-1..."));
    harness->tap("resetEnrollmentButton");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return harness->isShown("resetConfirmation/confirmButton"); }, testing::patienceMs));
    EXPECT_EQ(harness->focused(), "cancelConfirmationButton");
    harness->tap("resetConfirmation/confirmButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness->isShown("startEnrollmentButton"); }, testing::patienceMs));
    EXPECT_FALSE(state.isEnrolled());
    EXPECT_EQ(service.checkinTimer(), nullptr);
}

struct CardCase {
    const char* name;
    std::optional<int> status;  // absent: nothing configured
    std::vector<std::string> tabOrder;
};
// Printed by its name, so that the test's listed name is the same from run to run.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class ChildHomeCardKeys : public ChildQmlTest, public ::testing::WithParamInterface<CardCase> {};

// Tab reaches the buttons of the protection card on screen, and only those; Space presses the
// first one, which configures the protection again.
TEST_P(ChildHomeCardKeys, TabReachesTheButtonsOfTheCardOnScreen) {
    const CardCase& c = GetParam();
    ASSERT_TRUE(showHomeWithVPN(c.status));
    EXPECT_EQ(harness->tabOrder(static_cast<int>(c.tabOrder.size())), c.tabOrder);
    if (c.tabOrder.size() < 3) return;
    const std::size_t saves = preferences.saveCount();
    harness->press(Qt::Key_Tab);
    harness->press(Qt::Key_Space);
    loop.runPending();
    EXPECT_EQ(preferences.saveCount(), saves + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChildHomeCardKeys,
    ::testing::Values(CardCase{"Active", 3, {"childSettingsButton", "childSettingsButton"}},
                      CardCase{"Connecting", 2, {"childSettingsButton", "childSettingsButton"}},
                      CardCase{"Disconnected", 1, {"childSettingsButton", "reconnectVPNButton", "childSettingsButton"}},
                      CardCase{"Required",
                               std::nullopt,
                               {"childSettingsButton", "enableProtectionButton", "setupInstructionsButton",
                                "childSettingsButton"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GoneButtonCase {
    const char* name;
    std::optional<int> status;  // absent: nothing configured
    bool inSettings;
    const char* button;
    const char* focusAfter;
    const char* nextByTab;
};
// Printed by its name, so that the test's listed name is the same from run to run.
void PrintTo(const GoneButtonCase& c, std::ostream* os) { *os << c.name; }

class ProtectionButtonGone : public ChildQmlTest, public ::testing::WithParamInterface<GoneButtonCase> {};

// The button's press turns the protection to the next state, which takes the button away: its focus
// moves to a control that shows, so the next key reaches something on screen.
TEST_P(ProtectionButtonGone, HandsItsFocusToAControlOnScreen) {
    const GoneButtonCase& c = GetParam();
    ASSERT_TRUE(showHomeWithVPN(c.status));
    harness->press(Qt::Key_Tab);
    if (c.inSettings) {
        harness->press(Qt::Key_Space);
        ASSERT_TRUE(harness->isShown("childSettingsView"));
        // A sheet opened from the keyboard puts the focus on its first control.
        ASSERT_EQ(harness->focused().toStdString(), "settingsDoneButton");
    }
    harness->press(Qt::Key_Tab);
    ASSERT_EQ(harness->focused().toStdString(), c.button);
    harness->press(Qt::Key_Space);
    loop.advance(platform::Seconds(2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(manager.isConnected());
    EXPECT_FALSE(harness->isShown(c.button));
    EXPECT_EQ(harness->focused().toStdString(), c.focusAfter);
    EXPECT_EQ(harness->tabOrder(1), (std::vector<std::string>{c.nextByTab}));
}

INSTANTIATE_TEST_SUITE_P(Table, ProtectionButtonGone,
                         ::testing::Values(GoneButtonCase{"HomeReconnect", 1, false, "reconnectVPNButton",
                                                          "childSettingsButton", "childSettingsButton"},
                                           GoneButtonCase{"HomeEnable", std::nullopt, false, "enableProtectionButton",
                                                          "childSettingsButton", "childSettingsButton"},
                                           GoneButtonCase{"SettingsReconnect", 1, true, "settingsReconnectButton",
                                                          "copyEndpointButton", "forceSyncButton"},
                                           GoneButtonCase{"SettingsEnable", std::nullopt, true, "settingsEnableButton",
                                                          "copyEndpointButton", "forceSyncButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The home screen of a device whose protection is not set up, with its instructions sheet.
TEST_F(ChildQmlTest, TheInstructionsSheetWorksFromTheKeyboardAndHandsTheFocusBackToWhatShows) {
    enroll(state, "https://dns.example/q/dev-1");
    ASSERT_TRUE(showHome());
    ASSERT_TRUE(harness->isShown("requiredProtection"));
    EXPECT_EQ(harness->tabOrder(3),
              (std::vector<std::string>{"childSettingsButton", "enableProtectionButton", "setupInstructionsButton"}));
    harness->press(Qt::Key_Space);
    ASSERT_TRUE(harness->isShown("doHInstructionsView"));
    EXPECT_EQ(harness->focused().toStdString(), "instructionsEnableButton");
    // Round the sheet, its bar's Done first; nothing of the home screen behind it.
    EXPECT_EQ(harness->tabOrder(3), (std::vector<std::string>{"copyToClipboardButton", "instructionsDoneButton",
                                                              "instructionsEnableButton"}));
    harness->press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness->isShown("doHInstructionsView"));
    EXPECT_EQ(harness->focused().toStdString(), "setupInstructionsButton");

    // Enabling while the permission prompt is open: the button is off while it applies, and has
    // the focus again once it can be pressed again.
    harness->press(Qt::Key_Return);
    ASSERT_EQ(harness->focused().toStdString(), "instructionsEnableButton");
    preferences.hold(Operation::save, true);
    harness->press(Qt::Key_Space);
    loop.advance(platform::Seconds(2.1));
    QCoreApplication::processEvents();
    EXPECT_EQ(harness->focused().toStdString(), "instructionsEnableButton");
    // The person allows it: protection comes up behind the sheet, and the card with the link that
    // opened the sheet goes.
    preferences.releaseHeld(Operation::save);
    loop.advance(platform::Seconds(2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(manager.isConnected());
    harness->press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness->isShown("doHInstructionsView"));
    EXPECT_FALSE(harness->isShown("setupInstructionsButton"));
    EXPECT_EQ(harness->focused().toStdString(), "childSettingsButton");
    EXPECT_EQ(harness->tabOrder(1), (std::vector<std::string>{"childSettingsButton"}));
}

// Nothing scrolls the sheet from the keyboard but the focus: its last control brings the note
// below it into the window.
TEST_F(ChildQmlTest, TheInstructionsSheetsLastControlShowsTheNoteBelowIt) {
    enroll(state, "https://dns.example/q/dev-1");
    ASSERT_TRUE(showHome());
    harness->tabOrder(3);
    ASSERT_EQ(harness->focused().toStdString(), "setupInstructionsButton");
    harness->press(Qt::Key_Return);
    QQuickItem* note = harness->findVisible("instructionsNote");
    ASSERT_TRUE(note);
    const auto noteBottom = [&] { return note->mapToScene(QPointF(0, note->height())).y(); };
    ASSERT_GT(noteBottom(), harness->window.height());  // below the fold as the sheet opens
    harness->press(Qt::Key_Tab);
    ASSERT_EQ(harness->focused().toStdString(), "copyToClipboardButton");
    EXPECT_LE(noteBottom(), harness->window.height());
    QQuickItem* copy = harness->findVisible("copyToClipboardButton");
    EXPECT_GE(copy->mapToScene(QPointF(0, 0)).y(), 0);
}

TEST_F(ChildQmlTest, TheSettingsSheetAndItsResetQuestionWorkFromTheKeyboard) {
    enroll(state, "https://dns.example/q/dev-1");
    ASSERT_TRUE(showHome());
    EXPECT_EQ(harness->tabOrder(1), (std::vector<std::string>{"childSettingsButton"}));
    harness->press(Qt::Key_Space);
    ASSERT_TRUE(harness->isShown("childSettingsView"));
    EXPECT_EQ(harness->focused().toStdString(), "settingsDoneButton");
    EXPECT_EQ(harness->tabOrder(4), (std::vector<std::string>{"settingsEnableButton", "copyEndpointButton",
                                                              "forceSyncButton", "resetEnrollmentButton"}));
    // The question starts on the answer that changes nothing; Escape gives that answer.
    harness->press(Qt::Key_Return);
    EXPECT_EQ(harness->focused().toStdString(), "cancelConfirmationButton");
    EXPECT_EQ(harness->tabOrder(2), (std::vector<std::string>{"confirmButton", "cancelConfirmationButton"}));
    harness->press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness->isShown("resetConfirmation"));
    EXPECT_TRUE(state.isEnrolled());
    EXPECT_EQ(harness->focused().toStdString(), "resetEnrollmentButton");
    // Escape closes the sheet and the gear that opened it has the focus.
    harness->press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness->isShown("childSettingsView"));
    EXPECT_EQ(harness->focused().toStdString(), "childSettingsButton");
    // Reset answered from the keyboard.
    harness->press(Qt::Key_Return);
    harness->press(Qt::Key_Backtab);
    ASSERT_EQ(harness->focused().toStdString(), "resetEnrollmentButton");
    harness->press(Qt::Key_Space);
    harness->press(Qt::Key_Tab);
    ASSERT_EQ(harness->focused().toStdString(), "confirmButton");
    harness->press(Qt::Key_Space);
    EXPECT_FALSE(state.isEnrolled());
}

}  // namespace
}  // namespace norvanta::child::test
