// A child device's enrolment end to end: the application's own window and state objects, our
// client over real HTTPS, the local stand-in for the service, and a parent completing the
// enrolment with the code the child shows. The child sees "completed", stores the enrolment,
// checks in, and saves one VPN configuration carrying its endpoint.

#include "AppDriver.h"
#include "ChildTestSupport.h"

#include "StandInServer.h"
#include "app/AppEntry.h"
#include "app/RoleManager.h"
#include "platform/Keychain.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace norvanta::child::test {
namespace {

class ChildEnrollmentEndToEnd : public ::testing::Test {
protected:
    ChildEnrollmentEndToEnd() {
        platform::installKeychain(&keychain);
        platform::installDefaults(&defaults);
        platform::installVPNPreferences(&preferences);
        manager = std::make_unique<VPNDNSManager>();
        service = std::make_unique<BackgroundService>(*manager);
        VPNDNSManager::installShared(manager.get());
        BackgroundService::installShared(service.get());
        app::installChildBackgroundService(service.get());
        loop.runPending();
    }
    ~ChildEnrollmentEndToEnd() override {
        ui.close();
        application.reset();
        // A polling worker wakes, finds its run over and ends before the client it calls goes.
        letPollingWorkersEnd(loop);
        service->stopTimers();
        app::installNetworkService(nullptr);
        client.reset();
        server.reset();
        loop.runPending();
        if (!caFile.empty()) std::filesystem::remove(caFile);
        app::installChildBackgroundService(nullptr);
        BackgroundService::installShared(nullptr);
        VPNDNSManager::installShared(nullptr);
        platform::installVPNPreferences(nullptr);
        platform::installKeychain(nullptr);
        static platform::MemoryDefaultsStore fallback;
        platform::installDefaults(&fallback);
    }

    void SetUp() override {
        standin::ServiceOptions options;
        options.passwordIterations = 1000;
        options.logRequests = false;
        auto started = standin::StandInServer::start(options);
        ASSERT_TRUE(started) << started.error();
        server = std::move(*started);
        caFile =
            (std::filesystem::temp_directory_path() / ("norvanta-child-e2e-" + std::to_string(::getpid()) + "-ca.pem"))
                .string();
        std::ofstream(caFile, std::ios::binary | std::ios::trunc) << server->authorityPem();
        // A child device chooses no region: its enrolment starts at the default enrolment base.
        client::ClientSettings settings;
        settings.australiaOrigin = server->origin();
        settings.newZealandOrigin = "https://127.0.0.1:9";
        settings.singaporeOrigin = "https://127.0.0.1:9";
        settings.caFile = caFile;
        client = std::make_unique<client::NetworkService>(settings);
        app::installNetworkService(client.get());
        defaults.set(app::RoleManager::roleKey, std::string("child"));
        application = std::make_unique<app::NorvantaApp>();
        ASSERT_TRUE(ui.open(*application));
    }

    // The parent's side, as the parent's own client would send it.
    nlohmann::json parentCall(const std::string& method, const std::string& path, const nlohmann::json& body,
                              const std::string& token = "") {
        const auto reply =
            server->service().handle({method, path, token.empty() ? "" : "Bearer " + token, body.dump(), "127.0.0.1"});
        EXPECT_LT(reply.status, 300) << path << ": " << reply.body;
        return nlohmann::json::parse(reply.body, nullptr, false);
    }

    platform::MemoryKeychain keychain;
    platform::MemoryDefaultsStore defaults;
    platform::MemoryDefaultsStore vpnStore;
    platform::VPNPreferences preferences{vpnStore};
    platform::TestRunLoop loop;
    std::unique_ptr<VPNDNSManager> manager;
    std::unique_ptr<BackgroundService> service;
    std::unique_ptr<standin::StandInServer> server;
    std::string caFile;
    std::unique_ptr<client::NetworkService> client;
    std::unique_ptr<app::NorvantaApp> application;
    app::test::AppDriver ui{loop};
};

TEST_F(ChildEnrollmentEndToEnd, AParentCompletesTheEnrolmentAndTheChildProtectsItself) {
    ASSERT_TRUE(ui.shown("childEnrollmentView/startEnrollmentButton"));
    ui.tap("startEnrollmentButton");
    ASSERT_TRUE(ui.shown("enrollmentQRCode")) << "no QR code after starting the enrolment";
    ASSERT_TRUE(ui.shown("qrCodeImage"));
    const std::string code = ui.text("enrollmentCodeText").toStdString();
    ASSERT_FALSE(code.empty());

    const auto account = parentCall("POST", "/api/v1/auth/register",
                                    {{"email", "pat@example.com"},
                                     {"password", "Harbour-Lights-7"},
                                     {"phone", "0412345678"},
                                     {"name", "Pat Lee"},
                                     {"region", "australia"}});
    ASSERT_TRUE(account.contains("token"));
    const auto completed =
        parentCall("POST", "/api/v1/enrollment/complete", {{"enrollment_code", code}, {"device_name", "Sam's tablet"}},
                   account["token"].get<std::string>());
    const std::string endpoint = completed.value("doh_endpoint", "");
    ASSERT_FALSE(endpoint.empty());

    // The child's next status request, five seconds on, sees "completed".
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    loop.advance(platform::Seconds(5));
    app::ChildAppState* state = application->childAppState();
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
