#pragma once

// What every client test stands on: an in-memory keychain and defaults store, a virtual-time main
// loop, the scripted HTTPS test service, and a client pointed at that service and trusting its CA.

#include "Patience.h"
#include "TestService.h"
#include "client/NetworkService.h"
#include "doubles/LogCapture.h"
#include "doubles/TestRunLoop.h"
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace norvanta::client::testing {

using norvanta::testing::Answer;
using norvanta::testing::patience;
using norvanta::testing::RecordedRequest;
using norvanta::testing::TestService;

// Collects the one result of an operation's callback, from whichever thread it runs on.
template <class T>
class Outcome {
public:
    Callback<T> callback() {
        return [state = state_](Result<T> result) {
            std::lock_guard lock(state->mutex);
            ++state->calls;
            if (!state->result) {
                state->result.emplace(std::move(result));
                state->thread = std::this_thread::get_id();
            }
            state->arrived.notify_all();
        };
    }

    // Waits for the callback to have run; the real-time bound is for a machine far busier than
    // any test expects, not a wait.
    bool wait(std::chrono::milliseconds bound = patience) const {
        std::unique_lock lock(state_->mutex);
        return state_->arrived.wait_for(lock, bound, [&] { return state_->result.has_value(); });
    }
    bool arrived() const {
        std::lock_guard lock(state_->mutex);
        return state_->result.has_value();
    }
    const Result<T>& result() const {
        std::lock_guard lock(state_->mutex);
        return *state_->result;
    }
    std::thread::id thread() const {
        std::lock_guard lock(state_->mutex);
        return state_->thread;
    }
    int calls() const {
        std::lock_guard lock(state_->mutex);
        return state_->calls;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable arrived;
        std::optional<Result<T>> result;
        std::thread::id thread;
        int calls = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

inline Answer json(int status, std::string body) {
    return Answer{status, {{"Content-Type", "application/json"}}, std::move(body)};
}

inline nlohmann::json bodyOf(const RecordedRequest& request) { return nlohmann::json::parse(request.body); }

// Literal answers of the service, written as the service writes them (never made with our own
// record types, so that a key wrong on both sides cannot hide).
namespace bodies {
inline std::string auth(const std::string& token, const std::string& email = "parent@example.com") {
    return R"({"token":")" + token + R"(","parent_id":"p-1","email":")" + email +
           R"(","name":"Pat","region":"australia"})";
}
#define NV_STAMPS R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z")"
#define NV_DEVICE                                                                                                                                        \
    R"({"id":"d-1","parent_id":"p-1","device_name":"Tablet","device_type":"ios","doh_endpoint":"https://doh.example/q/abc","is_active":true,)" NV_STAMPS \
    "}"
#define NV_HOME_NETWORK \
    R"({"id":"h-1","parent_id":"p-1","name":"Home","public_ip":"203.0.113.7","is_active":true,)" NV_STAMPS "}"
#define NV_HOME_POLICY                                                                                                                                           \
    R"({"id":"hp-1","home_network_id":"h-1","parent_id":"p-1","is_blocked":false,"block_mode":"blacklist","blocked_domains":[],"allowed_domains":[],)" NV_STAMPS \
    "}"
inline const std::string device = NV_DEVICE;
inline const std::string devicePolicy =
    R"({"id":"pol-1","device_id":"d-1","parent_id":"p-1","is_blocked":false,"block_mode":"blacklist","blocked_domains":["bad.example"],"allowed_domains":[],)" NV_STAMPS
    "}";
inline const std::string childPolicy =
    R"({"id":"cp-1","child_id":"c-1","family_id":"f-1","is_blocked":true,"block_mode":"whitelist","blocked_domains":["games.example"],"allowed_domains":["school.example"],)" NV_STAMPS
    "}";
inline const std::string childProfile =
    R"({"id":"c-1","family_id":"f-1","name":"Sam","display_order":0,"is_active":true,)" NV_STAMPS "}";
inline const std::string childWithDevices =
    R"({"id":"c-1","family_id":"f-1","name":"Sam","display_order":0,"is_active":true,"devices":[)" NV_DEVICE
    "]," NV_STAMPS "}";
inline const std::string children =
    R"({"children":[{"id":"c-1","family_id":"f-1","name":"Sam","display_order":0,"is_active":true,)" NV_STAMPS
    R"(},{"id":"c-2","family_id":"f-1","name":"Alex","display_order":1,"is_active":true,)" NV_STAMPS
    R"(}],"unassigned_devices":[]})";
inline const std::string manualEnrollment =
    R"({"message":"Device enrolled","device":)" NV_DEVICE
    R"(,"dns_server":"198.51.100.53","setup_instructions":{"platform":"PlayStation","dns_server_ip":"198.51.100.53","steps":["Open settings","Set DNS"]},"note":"Restart the console"})";
inline const std::string completeEnrollment =
    R"({"message":"Enrolled","device":)" NV_DEVICE R"(,"doh_endpoint":"https://doh.example/q/abc"})";
inline const std::string homeNetwork = R"({"home_network":)" NV_HOME_NETWORK R"(,"policy":)" NV_HOME_POLICY
                                       R"(,"current_ip":"203.0.113.7","ip_matches":true})";
inline const std::string createHomeNetwork =
    R"({"message":"Created","home_network":)" NV_HOME_NETWORK R"(,"policy":)" NV_HOME_POLICY "}";
inline const std::string updateHomeNetworkIP =
    R"({"message":"Updated","public_ip":"203.0.113.9","updated_at":"2026-01-01T00:00:00Z"})";
inline const std::string family =
    R"({"family":{"id":"f-1","name":"The Smiths","primary_parent_id":"p-1",)" NV_STAMPS
    R"(},"members":[{"id":"m-1","family_id":"f-1","parent_id":"p-1","role":"primary","display_name":"Pat","can_manage_devices":true,"can_manage_policies":true,"is_active":true,"created_at":"2026-01-01T00:00:00Z"}],"is_primary":true})";
inline const std::string invitation =
    R"({"invite_code":"ABC123","expires_at":"2026-01-02T00:00:00Z","qr_data":"norvanta://join/ABC123"})";
inline const std::string emptyLogs = R"({"logs":[]})";
#undef NV_STAMPS
#undef NV_DEVICE
#undef NV_HOME_NETWORK
#undef NV_HOME_POLICY
}  // namespace bodies

// The client, with its request of a whole address within the tests' reach: the probe below sends
// one, to an address no operation has.
class RequestingClient final : public NetworkService {
public:
    using NetworkService::NetworkService;
    using NetworkService::performRequest;
};

class ClientTest : public ::testing::Test {
protected:
    ClientTest() {
        platform::installKeychain(&keychain);
        platform::installDefaults(&defaults);
        ClientSettings settings;
        settings.australiaOrigin = service.origin();
        settings.newZealandOrigin = service.origin() + "/nz";
        settings.singaporeOrigin = service.origin() + "/sg";
        settings.caFile = service.caFile();
        client = std::make_unique<RequestingClient>(settings);
    }

    ~ClientTest() override {
        // The client answers whatever is still in flight before the stores go away.
        client.reset();
        service.stop();
        platform::installKeychain(nullptr);
        platform::installDefaults(nullptr);
    }

    void setRegion(const std::string& region) { defaults.set(NetworkService::regionKey, region); }
    void setToken(const std::string& token) { NetworkService::saveToken(token); }
    std::string path(const std::string& tail) const { return "/api/v1" + tail; }

    // Proves that nothing was sent before now: a probe request made after the refused operation
    // must be the only request the service has seen.
    void expectNothingSentBefore() {
        if (!NetworkService::loadToken()) {
            setToken("probe-token");
        }
        service.on("GET", "/probe", Answer{204});
        HttpRequest probe;
        probe.url = service.origin() + "/probe";
        Outcome<HttpResponse> outcome;
        client->performRequest(probe, true, outcome.callback());
        ASSERT_TRUE(outcome.wait());
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, "/probe");
    }

    platform::MemoryKeychain keychain;
    platform::MemoryDefaultsStore defaults;
    platform::TestRunLoop loop;
    TestService service;
    std::unique_ptr<RequestingClient> client;
};

// The error of a failed result as a NetworkError, when it is one.
template <class T>
std::optional<NetworkError> networkErrorOf(const Result<T>& result) {
    if (result || !result.error().networkError()) {
        return std::nullopt;
    }
    return *result.error().networkError();
}

}  // namespace norvanta::client::testing
