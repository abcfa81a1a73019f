#pragma once

// What the application's end-to-end runs stand on: an in-memory keychain and defaults store, the
// local stand-in for the service running in-process over HTTPS, our client pointed at it and
// trusting its CA, and the application's own window driven by an AppDriver. A test starts the
// stand-in, sets up what the device had before, opens the application and reads as its flow.

#include "AppDriver.h"

#include "StandInServer.h"
#include "app/NorvantaApp.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "doubles/TestRunLoop.h"
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace norvanta::app::test {

class AppEndToEndTest : public ::testing::Test {
protected:
    AppEndToEndTest() {
        platform::installKeychain(&keychain);
        platform::installDefaults(&defaults);
    }
    ~AppEndToEndTest() override {
        if (!caFile.empty()) std::filesystem::remove(caFile);
        platform::installKeychain(nullptr);
        // Not the file store: nothing a test leaves behind reaches the disk.
        static platform::MemoryDefaultsStore fallback;
        platform::installDefaults(&fallback);
    }

    void TearDown() override {
        // Screens first, then the state objects they were handed, then the client; whatever it
        // still answers reaches a main queue that drops it with nothing left to touch.
        ui.close();
        app.reset();
        beforeClientGoes();
        installNetworkService(nullptr);
        client.reset();
        server.reset();
        loop.runPending();
    }
    // What a test must end after the application and before the client it calls.
    virtual void beforeClientGoes() {}

    // Starts the stand-in and installs a client for it. Only the origin `reachable` names leads to
    // the stand-in; the other regions' lead to a port where nothing listens, so whatever the
    // application stores there was sent to the region the test expects.
    void startService(std::string client::ClientSettings::*reachable) {
        standin::ServiceOptions options;
        options.passwordIterations = 1000;  // the same kind of hash, quick enough for a test
        options.logRequests = false;
        auto started = standin::StandInServer::start(options);
        ASSERT_TRUE(started) << started.error();
        server = std::move(*started);
        static std::atomic<int> counter{0};
        caFile = (std::filesystem::temp_directory_path() /
                  ("norvanta-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-ca.pem"))
                     .string();
        std::ofstream(caFile, std::ios::binary | std::ios::trunc) << server->authorityPem();

        client::ClientSettings settings;
        settings.australiaOrigin = "https://127.0.0.1:9";
        settings.newZealandOrigin = "https://127.0.0.1:9";
        settings.singaporeOrigin = "https://127.0.0.1:9";
        settings.*reachable = server->origin();
        settings.caFile = caFile;
        client = std::make_unique<client::NetworkService>(settings);
        installNetworkService(client.get());
    }

    // Makes the application and loads its window, as main() does.
    void openApp() {
        app = std::make_unique<NorvantaApp>();
        ASSERT_TRUE(ui.open(*app));
    }

    // Asks the stand-in directly, as another client would (the parent's own device, say).
    standin::ServiceReply serve(const std::string& method, const std::string& path, const nlohmann::json& body = {},
                                const std::string& token = "") {
        return server->service().handle(
            {method, path, token.empty() ? "" : "Bearer " + token, body.is_null() ? "" : body.dump(), "127.0.0.1"});
    }
    // The same for a call that must succeed: its answer's JSON.
    nlohmann::json ask(const std::string& method, const std::string& path, const nlohmann::json& body = {},
                       const std::string& token = "") {
        const auto reply = serve(method, path, body, token);
        EXPECT_EQ(reply.status, 200) << method << " " << path << ": " << reply.body;
        return nlohmann::json::parse(reply.body, nullptr, false);
    }

    // A parent account made at the stand-in, as the parent's own device would make it: its answer
    // (with the session token).
    nlohmann::json registerParent() {
        return ask("POST", "/api/v1/auth/register",
                   {{"email", "pat@example.com"},
                    {"password", "Harbour-Lights-7"},
                    {"phone", "0412345678"},
                    {"name", "Pat Lee"},
                    {"region", "australia"}});
    }

    platform::MemoryKeychain keychain;
    platform::MemoryDefaultsStore defaults;
    platform::TestRunLoop loop;
    std::unique_ptr<standin::StandInServer> server;
    std::string caFile;
    std::unique_ptr<client::NetworkService> client;
    std::unique_ptr<NorvantaApp> app;
    AppDriver ui{loop};
};

}  // namespace norvanta::app::test
