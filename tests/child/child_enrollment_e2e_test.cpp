// A child device's enrolment end to end: the application's own window and state objects, our
// client over real HTTPS, the local stand-in for the service, and a parent completing the
// enrolment with the code the child shows. The child sees "completed", stores the enrolment,
// checks in, and saves one VPN configuration carrying its endpoint.

#include "AppEndToEndTest.h"
#include "ChildTestSupport.h"

#include "app/RoleManager.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace norvanta::child::test {
namespace {

class ChildEnrollmentEndToEnd : public app::test::AppEndToEndTest {
protected:
    ChildEnrollmentEndToEnd() {
        platform::installVPNPreferences(&preferences);
        manager = std::make_unique<VPNDNSManager>();
        service = std::make_unique<BackgroundService>(*manager);
        VPNDNSManager::installShared(manager.get());
        app::installChildBackgroundService(service.get());
        loop.runPending();
    }
    ~ChildEnrollmentEndToEnd() override {
        app::installChildBackgroundService(nullptr);
        VPNDNSManager::installShared(nullptr);
        platform::installVPNPreferences(nullptr);
    }

    void SetUp() override {
        // A child device chooses no region: its enrolment starts at the default enrolment base.
        ASSERT_NO_FATAL_FAILURE(startService(&client::ClientSettings::australiaOrigin));
        defaults.set(app::RoleManager::roleKey, std::string("child"));
        openApp();
    }
    void beforeClientGoes() override {
        // A polling worker wakes, finds its run over and ends before the client it calls goes.
        letPollingWorkersEnd(loop);
        service->stopTimers();
    }

    platform::MemoryDefaultsStore vpnStore;
    platform::VPNPreferences preferences{vpnStore};
    std::unique_ptr<VPNDNSManager> manager;
    std::unique_ptr<BackgroundService> service;
};

TEST_F(ChildEnrollmentEndToEnd, AParentCompletesTheEnrolmentAndTheChildProtectsItself) {
    ASSERT_TRUE(ui.shown("childEnrollmentView/startEnrollmentButton"));
    EXPECT_EQ(ui.window()->title(), "Norvanta — child") << "the window names the device it is";
    ui.tap("startEnrollmentButton");
    ASSERT_TRUE(ui.shown("enrollmentQRCode")) << "no QR code after starting the enrolment";
    ASSERT_TRUE(ui.shown("qrCodeImage"));
    const std::string code = ui.text("enrollmentCodeText").toStdString();
    ASSERT_FALSE(code.empty());

    const auto account = registerParent();
    ASSERT_TRUE(account.contains("token"));
    const auto completed =
        ask("POST", "/api/v1/enrollment/complete", {{"enrollment_code", code}, {"device_name", "Sam's tablet"}},
            account["token"].get<std::string>());
    const std::string endpoint = completed.value("doh_endpoint", "");
    ASSERT_FALSE(endpoint.empty());

    // The child's next status request, five seconds on, sees "completed".
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    loop.advance(platform::Seconds(5));
    app::ChildAppState* state = app->childAppState();
    ASSERT_TRUE(ui.waitFor([&] { return state->isEnrolled(); })) << "the enrolment was not stored";
    EXPECT_EQ(state->dohEndpoint().toStdString(), endpoint);
    EXPECT_EQ(defaults.string(client::NetworkService::apiURLKey), server->origin());
    ASSERT_TRUE(ui.shown("childHomeView"));

    // The start sequence checks in and installs the one VPN configuration for the endpoint.
    ASSERT_TRUE(ui.waitFor([&] { return state->isConnectedToServer(); })) << "no successful check-in";
    loop.advance(platform::Seconds(2));
    ASSERT_TRUE(ui.waitFor([&] { return manager->isConnected(); }));
    const auto saved = preferences.saved();
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_TRUE(saved[0].second.protocolConfiguration.has_value());
    EXPECT_EQ(saved[0].second.protocolConfiguration->providerConfiguration.at("dohEndpoint"), endpoint);
    EXPECT_TRUE(ui.shown("activeProtection"));
}

}  // namespace
}  // namespace norvanta::child::test
