#pragma once

// What the stand-in tests stand on: the stand-in running in-process on a free port over HTTPS,
// our own client pointed at it and trusting its CA, an in-memory keychain and defaults store,
// and a virtual-time run loop whose clock the stand-in reads too, so a test moves time for
// tokens, enrolment codes and DNS activity with loop.advance().

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "StandInServer.h"
#include "client/NetworkService.h"
#include "doubles/TestRunLoop.h"
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"

namespace norvanta::standin::testing {

using client::Callback;
using client::NetworkError;
using client::Result;

// Runs an operation and gives its one result. Callbacks arrive on the client's worker thread or,
// for getLogs, on the main queue, so the virtual-time loop runs posted work while waiting
// (bounded in real time; virtual time does not move).
template <class T>
Result<T> await(platform::TestRunLoop& loop, const std::function<void(Callback<T>)>& start) {
    struct Slot {
        std::mutex mutex;
        std::optional<Result<T>> result;
    };
    auto slot = std::make_shared<Slot>();
    start([slot](Result<T> result) {
        std::lock_guard lock(slot->mutex);
        if (!slot->result) slot->result.emplace(std::move(result));
    });
    bool arrived = loop.runUntil([&] {
        std::lock_guard lock(slot->mutex);
        return slot->result.has_value();
    });
    if (!arrived) {
        ADD_FAILURE() << "the operation did not call back";
        return std::unexpected(client::ClientError(
            client::TransportError{client::TransportError::Kind::timedOut, 0, "no callback in the test's bound"}));
    }
    std::lock_guard lock(slot->mutex);
    return std::move(*slot->result);
}

// The NetworkError of a failed result, when it is one.
template <class T>
std::optional<NetworkError> networkError(const Result<T>& result) {
    if (result || !result.error().networkError()) return std::nullopt;
    return *result.error().networkError();
}

template <class T>
std::string describe(const Result<T>& result) {
    return result ? std::string("success") : result.error().textualForm();
}

class StandInTest : public ::testing::Test {
protected:
    StandInTest() {
        platform::installKeychain(&keychain);
        platform::installDefaults(&defaults);
        options.passwordIterations = 1000;  // account creation stays quick; the hash is the same kind
        options.logRequests = false;
    }

    ~StandInTest() override {
        client.reset();
        server.reset();
        for (const auto& made : madeCaFiles_) std::filesystem::remove(made);
        platform::installKeychain(nullptr);
        platform::installDefaults(nullptr);
    }

    // Tests that need other lifetimes or windows change `options` and call this again.
    void SetUp() override { start(); }

    void start() {
        client.reset();
        server.reset();
        auto started = StandInServer::start(options, 0, transport);
        ASSERT_TRUE(started) << started.error();
        server = std::move(*started);
        static std::atomic<int> counter{0};
        caFile = (std::filesystem::temp_directory_path() /
                  ("norvanta-stand-in-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".pem"))
                     .string();
        std::ofstream(caFile, std::ios::binary | std::ios::trunc) << server->authorityPem();
        madeCaFiles_.push_back(caFile);
        connectTo(server->origin());
    }

    // Points a new client at a stand-in serving `origin` whose CA is in `caFile`.
    void connectTo(const std::string& origin) {
        client::ClientSettings settings;
        settings.australiaOrigin = origin;
        settings.newZealandOrigin = origin;
        settings.singaporeOrigin = origin;
        settings.caFile = caFile;
        client = std::make_unique<client::NetworkService>(settings);
        defaults.set(client::NetworkService::regionKey, std::string("australia"));
    }

    template <class T>
    Result<T> run(const std::function<void(Callback<T>)>& start) {
        return await<T>(loop, start);
    }

    // Registers a parent; the client keeps the new session token.
    records::AuthResponse registerParent(const std::string& email = "pat@example.com", const std::string& name = "Pat",
                                         const std::string& password = "secret-pass") {
        auto result = run<records::AuthResponse>([&](auto done) {
            client->registerAccount(email, password, "0400 000 000", name, std::string("australia"), done);
        });
        EXPECT_TRUE(result) << describe(result);
        return result ? *result : records::AuthResponse{};
    }

    std::string currentToken() const { return client::NetworkService::loadToken().value_or(""); }
    void useToken(const std::string& token) { client::NetworkService::saveToken(token); }

    records::ChildProfileWithDevices createChild(const std::string& name) {
        auto result = run<records::ChildProfileWithDevices>(
            [&](auto done) { client->createChild(name, std::nullopt, std::nullopt, done); });
        EXPECT_TRUE(result) << describe(result);
        return result ? *result : records::ChildProfileWithDevices{};
    }

    // A child device starts an enrolment; returns the service's answer.
    records::InitEnrollmentResponse startEnrollment(const std::string& deviceName = "Sam's iPad") {
        auto result = run<records::InitEnrollmentResponse>(
            [&](auto done) { client->initEnrollment("6F1C9A3E-0000-4000-8000-000000000001", deviceName, done); });
        EXPECT_TRUE(result) << describe(result);
        return result ? *result : records::InitEnrollmentResponse{};
    }

    // Enrols a device with the signed-in parent's session; returns the device's identifier.
    std::string enrollDevice(const std::optional<std::string>& childId, const std::string& deviceName = "Sam's iPad") {
        auto started = startEnrollment(deviceName);
        auto completed = run<records::CompleteEnrollmentResponse>(
            [&](auto done) { client->completeEnrollment(started.enrollmentCode, deviceName, childId, false, done); });
        EXPECT_TRUE(completed) << describe(completed);
        return started.deviceId;
    }

    Result<records::CheckinResponse> checkin(const std::string& deviceId) {
        return run<records::CheckinResponse>([&](auto done) { client->checkin(deviceId, "ios", done); });
    }

    platform::MemoryKeychain keychain;
    platform::MemoryDefaultsStore defaults;
    platform::TestRunLoop loop;
    ServiceOptions options;
    TransportOptions transport;
    std::unique_ptr<StandInServer> server;
    std::string caFile;
    std::unique_ptr<client::NetworkService> client;

private:
    // Every authority file this fixture wrote; a test may point `caFile` elsewhere meanwhile.
    std::vector<std::string> madeCaFiles_;
};

// Joins the threads however the test ends.
struct JoinAtEnd {
    std::vector<std::thread>& threads;
    ~JoinAtEnd() {
        for (auto& thread : threads) thread.join();
    }
};

}  // namespace norvanta::standin::testing
