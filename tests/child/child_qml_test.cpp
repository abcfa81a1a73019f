#include "ChildTestSupport.h"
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

TEST_F(ChildQmlTest, CancelFromTheKeyboardReturnsToTheStart) {
    ASSERT_TRUE(showChildBranch());
    harness->press(Qt::Key_Return);
    network.inits[0].callback(recordFrom<records::InitEnrollmentResponse>(
        R"({"enrollment_code":"K7P2QD","device_id":"srv-42","expires_at":"x"})"));
    loop.runPending();
    QCoreApplication::processEvents();
    harness->findVisible("cancelEnrollmentButton")->forceActiveFocus();
    harness->press(Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(harness->isShown("startEnrollmentButton"));
    EXPECT_FALSE(harness->isShown("waitingState"));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness->isShown("resetEnrollmentButton"); }, 3000));
    EXPECT_TRUE(harness->text("childSettingsSheet/deviceIdRow/settingsRowValue").startsWith("dev-1..."));
    harness->tap("resetEnrollmentButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness->isShown("resetConfirmation/confirmButton"); }, 3000));
    EXPECT_EQ(harness->focused(), "cancelConfirmationButton");
    harness->tap("resetConfirmation/confirmButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness->isShown("startEnrollmentButton"); }, 3000));
    EXPECT_FALSE(state.isEnrolled());
    EXPECT_EQ(service.checkinTimer(), nullptr);
}

}  // namespace
}  // namespace norvanta::child::test
