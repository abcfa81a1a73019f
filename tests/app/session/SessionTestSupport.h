#pragma once

// What the session and sign-in tests stand on: in-memory keychain and defaults, a virtual-time
// main loop, scripted biometrics, the scripted HTTPS test service and a client pointed at it
// (installed as the application's client), with the region chosen so that requests have a base.

#include "Patience.h"
#include "TestService.h"
#include "app/BiometricAuthManager.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "doubles/LogCapture.h"
#include "doubles/RefusingKeychain.h"
#include "doubles/ScriptedBiometrics.h"
#include "doubles/TestRunLoop.h"
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace norvanta::app::test {

using norvanta::testing::Answer;
using norvanta::testing::RecordedRequest;
using norvanta::testing::TestService;

inline Answer json(int status, std::string body) {
    return Answer{status, {{"Content-Type", "application/json"}}, std::move(body)};
}

// An account answer, written as the service writes it.
inline std::string authBody(const std::string& token, const std::string& email = "pat@example.com",
                            const std::string& name = "Pat Lee", const std::string& parentId = "p-1") {
    return nlohmann::json{
        {"token", token}, {"parent_id", parentId}, {"email", email}, {"name", name}, {"region", "australia"}}
        .dump();
}

inline const std::string loginPath = "/api/v1/auth/login";
inline const std::string registerPath = "/api/v1/auth/register";
inline const std::string refreshPath = "/api/v1/auth/refresh";

using platform::RefusingKeychain;

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        platform::installKeychain(&keychain);
        platform::installDefaults(&defaults);
        platform::installBiometrics(&biometrics);
        client::ClientSettings settings;
        settings.australiaOrigin = service.origin();
        settings.newZealandOrigin = service.origin() + "/nz";
        settings.singaporeOrigin = service.origin() + "/sg";
        settings.caFile = service.caFile();
        client = std::make_unique<client::NetworkService>(settings);
        installNetworkService(client.get());
        defaults.set(client::NetworkService::regionKey, std::string("australia"));
    }

    ~SessionTest() override {
        BiometricAuthManager::installShared(nullptr);
        installNetworkService(nullptr);
        // The client answers whatever is still in flight before the stores go away.
        client.reset();
        service.stop();
        loop.runPending();
        platform::installBiometrics(nullptr);
        platform::installKeychain(nullptr);
        platform::installDefaults(&fallbackDefaults());
    }

    static platform::MemoryDefaultsStore& fallbackDefaults() {
        static platform::MemoryDefaultsStore store;
        return store;
    }

    // Runs main-queue work until `done` holds (bounded in real time).
    bool runUntil(const std::function<bool()>& done) { return loop.runUntil(done, testing::patience); }

    // Runs main-queue work until the service has seen `count` requests and their answers have been
    // handled, i.e. until `done` holds.
    bool waitForRequests(std::size_t count) {
        return runUntil([&] { return service.requestCount() >= count; });
    }

    void remember(const std::string& email, const std::string& password) {
        keychain.add("app.norvanta.credentials", "savedEmail", platform::Bytes(email.begin(), email.end()));
        keychain.add("app.norvanta.credentials", "savedPassword", platform::Bytes(password.begin(), password.end()));
    }
    std::optional<std::string> keychainText(const std::string& account) {
        const auto read = keychain.copyMatching("app.norvanta.credentials", account);
        if (read.status != platform::KeychainStatus::success) return std::nullopt;
        return std::string(read.data.begin(), read.data.end());
    }

    platform::MemoryKeychain keychain;
    platform::MemoryDefaultsStore defaults;
    platform::ScriptedBiometrics biometrics;
    platform::TestRunLoop loop;
    TestService service;
    std::unique_ptr<client::NetworkService> client;
};

}  // namespace norvanta::app::test
