/*
 * Test code stands in for the network and reads in fixed answers. readJson turns literal JSON into
 * records, and the builders below write the device, policy, child and log text it reads.
 * CountingClient overrides each NetworkService operation: it appends a RecordedCall and parks the
 * callback in the Pending queue for that result type, and nothing completes until a test calls
 * answer or fail on that queue. ChildScreenTest installs its own CountingClient and a fixed locale
 * and time zone for the life of each test, so the code under test reaches it through the app's
 * services.
 */
#pragma once

// What the child screens' tests stand on: a virtual-time main loop and a counting client that
// records every call (operation, arguments, window and limit) and holds each completion until the
// test answers it, in any order, so that a request can stay in flight and a late answer can be
// delivered after a newer one. Answers are records read from literal JSON.

#include "app/Services.h"
#include "client/NetworkService.h"
#include "doubles/TestRunLoop.h"
#include "platform/Environment.h"
#include "records/Records.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace norvanta::parent::test {

// A parse failure is recorded as a non-fatal expectation that prints the JSON, and a
// default-constructed Record is returned so the test goes on to report what follows.
template <class Record>
Record readJson(const std::string& json) {
    auto record = records::read<Record>(json);
    EXPECT_TRUE(record.has_value()) << json;
    return record ? *record : Record{};
}

// The is_online key is written only when `online` is given, and friendly_name only when `friendly`
// is not empty. For example, deviceJson("d-1") is an active device named "iPad" with neither key.
inline std::string deviceJson(const std::string& id, const std::string& name = "iPad", bool active = true,
                              std::optional<bool> online = std::nullopt, const std::string& friendly = "") {
    std::string json = R"({"id":")" + id + R"(","parent_id":"p-1","device_name":")" + name +
                       R"(","device_type":"ios","doh_endpoint":"https://doh.example/)" + id + R"(","is_active":)" +
                       (active ? "true" : "false") +
                       R"(,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z")";
    if (online) json += std::string(R"(,"is_online":)") + (*online ? "true" : "false");
    if (!friendly.empty()) json += R"(,"friendly_name":")" + friendly + "\"";
    return json + "}";
}

// Both lists are pasted between the brackets as they are, so callers pass items already quoted and
// joined by commas, as quoted() builds them; an empty string gives an empty array.
inline std::string policyJson(bool blocked, const std::string& mode, const std::string& blockedList,
                              const std::string& allowedList) {
    return R"({"id":"pol-1","child_id":"c-1","family_id":"f-1","is_blocked":)" +
           std::string(blocked ? "true" : "false") + R"(,"block_mode":")" + mode + R"(","blocked_domains":[)" +
           blockedList + R"(],"allowed_domains":[)" + allowedList +
           R"(],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})";
}

// A child; `policy` empty leaves the key out.
inline std::string childJson(const std::string& devices, const std::string& policy = "",
                             const std::string& extra = "") {
    // `extra` is pasted straight after the closing bracket of the devices array, so it must begin
    // with its own comma.
    std::string json = R"({"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,)"
                       R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","devices":[)" +
                       devices + "]" + extra;
    if (!policy.empty()) json += R"(,"policy":)" + policy;
    return json + "}";
}

// Every entry names device d-1. A test that needs another device rewrites that text in the result.
inline std::string logJson(std::int64_t id, const std::string& domain, bool blocked,
                           const std::string& timestamp = "2026-01-01T00:00:00Z") {
    return R"({"id":)" + std::to_string(id) + R"(,"device_id":"d-1","parent_id":"p-1","domain":")" + domain +
           R"(","query_type":"A","was_blocked":)" + (blocked ? "true" : "false") + R"(,"timestamp":")" + timestamp +
           "\"}";
}

// The entries are wrapped in a logs list before parsing, so an empty string gives an empty vector.
inline std::vector<records::DNSLog> logs(const std::string& entries) {
    return readJson<records::DNSLogsResponse>(R"({"logs":[)" + entries + "]}").logs;
}

// One recorded call of the counting client.
struct RecordedCall {
    std::string operation;
    std::vector<std::string> arguments;
    // Only getLogs fills seconds and limit; every other call leaves both at zero.
    long long seconds = 0;
    long long limit = 0;
};

// The completions of one kind of operation, in the order the calls were made.
template <class T>
class Pending {
public:
    // Callbacks are appended, so index 0 is always the oldest call still waiting.
    void hold(client::Callback<T> callback) { callbacks_.push_back(std::move(callback)); }
    std::size_t size() const { return callbacks_.size(); }
    // Answers the call at `index` (0 = the oldest still waiting).
    void answer(client::Result<T> result, std::size_t index = 0) {
        // ASSERT_LT ends only this function on failure, so a bad index reports and returns without
        // completing anything.
        ASSERT_LT(index, callbacks_.size());
        // The callback is taken out of the queue before it runs. A callback that starts a new
        // request of the same kind therefore appends behind the remaining ones, and every later
        // index shifts down by one.
        auto callback = std::move(callbacks_[index]);
        callbacks_.erase(callbacks_.begin() + static_cast<std::ptrdiff_t>(index));
        callback(std::move(result));
    }
    void fail(client::NetworkError error, std::size_t index = 0) {
        // The error reaches the callback as an unexpected ClientError, the same path a real failed
        // request takes.
        answer(std::unexpected(client::ClientError(std::move(error))), index);
    }

private:
    std::deque<client::Callback<T>> callbacks_;
};

// Several operations share one queue. policy holds the update, block, allow, unblock and
// remove-allowed calls, and done holds unlink, deleteChild, link and deleteDevice, so their
// indices interleave in call order.
class CountingClient : public client::NetworkService {
public:
    // Default settings are enough, since every operation a test uses is overridden and never
    // reaches the network.
    CountingClient() : NetworkService(client::ClientSettings{}) {}

    std::vector<RecordedCall> calls;
    Pending<records::ChildProfileWithDevices> child;
    Pending<client::GatheredLogs> logs;
    Pending<records::ChildPolicy> policy;
    Pending<void> done;
    Pending<records::ChildProfile> updated;
    Pending<records::ChildrenResponse> children;
    Pending<records::ChildProfileWithDevices> created;
    Pending<records::CompleteEnrollmentResponse> enrolled;

    std::size_t count(const std::string& operation) const {
        std::size_t n = 0;
        // Counts calls by exact operation name, over the whole life of the client; answering a
        // call does not remove its record.
        for (const auto& call : calls) n += call.operation == operation ? 1 : 0;
        return n;
    }
    const RecordedCall& last(const std::string& operation) const {
        // Walks from the newest call back, so repeated calls of an operation give the latest
        // arguments.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->operation == operation) return *it;
        }
        // When nothing matches, a non-fatal failure is added and a static empty call is returned,
        // so callers can still read its fields.
        static const RecordedCall none;
        ADD_FAILURE() << "no call of " << operation;
        return none;
    }

    void getChild(const std::string& childId, client::Callback<records::ChildProfileWithDevices> callback) override {
        calls.push_back({"getChild", {childId}});
        child.hold(std::move(callback));
    }
    void getLogs(const std::vector<std::string>& deviceIds, long long seconds, long long limit,
                 client::Callback<client::GatheredLogs> callback) override {
        // The device identifiers themselves are kept as the arguments, in the order given.
        calls.push_back({"getLogs", deviceIds, seconds, limit});
        logs.hold(std::move(callback));
    }
    void updateChildPolicy(const std::string& childId, bool isBlocked, const std::string& blockMode,
                           client::Callback<records::ChildPolicy> callback) override {
        // The flag is kept as the text "true" or "false" so every argument compares as a string.
        calls.push_back({"updateChildPolicy", {childId, isBlocked ? "true" : "false", blockMode}});
        policy.hold(std::move(callback));
    }
    void blockChildDomain(const std::string& childId, const std::string& domain,
                          client::Callback<records::ChildPolicy> callback) override {
        calls.push_back({"blockChildDomain", {childId, domain}});
        policy.hold(std::move(callback));
    }
    void allowChildDomain(const std::string& childId, const std::string& domain,
                          client::Callback<records::ChildPolicy> callback) override {
        calls.push_back({"allowChildDomain", {childId, domain}});
        policy.hold(std::move(callback));
    }
    void unblockChildDomain(const std::string& childId, const std::string& domain,
                            client::Callback<records::ChildPolicy> callback) override {
        calls.push_back({"unblockChildDomain", {childId, domain}});
        policy.hold(std::move(callback));
    }
    void removeChildAllowedDomain(const std::string& childId, const std::string& domain,
                                  client::Callback<records::ChildPolicy> callback) override {
        calls.push_back({"removeChildAllowedDomain", {childId, domain}});
        policy.hold(std::move(callback));
    }
    void unlinkDeviceFromChild(const std::string& childId, const std::string& deviceId,
                               client::Callback<void> callback) override {
        calls.push_back({"unlinkDeviceFromChild", {childId, deviceId}});
        done.hold(std::move(callback));
    }
    void deleteChild(const std::string& childId, client::Callback<void> callback) override {
        calls.push_back({"deleteChild", {childId}});
        done.hold(std::move(callback));
    }
    void updateChild(const std::string& childId, const std::optional<std::string>& name,
                     const std::optional<std::string>& photoURL, std::optional<std::int64_t> birthYear,
                     client::Callback<records::ChildProfile> callback) override {
        calls.push_back({"updateChild",
                         {childId, name.value_or("<none>"), photoURL.value_or("<none>"),
                          birthYear ? std::to_string(*birthYear) : "<none>"}});
        updated.hold(std::move(callback));
    }
    void getChildren(client::Callback<records::ChildrenResponse> callback) override {
        calls.push_back({"getChildren", {}});
        children.hold(std::move(callback));
    }
    void linkDeviceToChild(const std::string& childId, const std::string& deviceId,
                           client::Callback<void> callback) override {
        calls.push_back({"linkDeviceToChild", {childId, deviceId}});
        done.hold(std::move(callback));
    }
    void deleteDevice(const std::string& deviceId, client::Callback<void> callback) override {
        calls.push_back({"deleteDevice", {deviceId}});
        done.hold(std::move(callback));
    }
    void createChild(const std::string& name, const std::optional<std::string>& photoURL,
                     std::optional<std::int64_t> birthYear,
                     client::Callback<records::ChildProfileWithDevices> callback) override {
        calls.push_back(
            {"createChild", {name, photoURL.value_or("<none>"), birthYear ? std::to_string(*birthYear) : "<none>"}});
        created.hold(std::move(callback));
    }
    void completeEnrollment(const std::string& enrollmentCode, const std::string& deviceName,
                            const std::optional<std::string>& childId, bool,
                            client::Callback<records::CompleteEnrollmentResponse> callback) override {
        calls.push_back({"completeEnrollment", {enrollmentCode, deviceName, childId.value_or("<none>")}});
        enrolled.hold(std::move(callback));
    }
};

// Cuts every connection the scripted HTTPS service listening on `port` has open, from its side: a
// handler that calls it answers with a dropped connection, as a network that fails mid-request
// does (the client gets no answer at all). The sockets are found among this process's descriptors:
// the connected ones whose own port is the service's.
inline void dropConnectionsTo(int port) {
    // Linux lists this process's open descriptors under /proc/self/fd. Descriptors that are not
    // sockets fail getsockname and are skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage own{};
        sockaddr_storage peer{};
        socklen_t ownLength = sizeof own;
        socklen_t peerLength = sizeof peer;
        // Only IPv4 sockets are considered, so a service listening on IPv6 would keep its
        // connections.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0 || own.ss_family != AF_INET) continue;
        // The local port is in network byte order and is converted before the comparison.
        if (ntohs(reinterpret_cast<const sockaddr_in*>(&own)->sin_port) != port) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;  // the listener
        ::shutdown(fd, SHUT_RDWR);
    }
}

// A fixture base for the child screens' tests that routes every network call through the counting
// client.
class ChildScreenTest : public ::testing::Test {
protected:
    ChildScreenTest() {
        // Members are built before this body runs, so the installed address points at a client
        // that already exists and outlives every test step.
        app::installNetworkService(&client);
        platform::installEnvironment({"en_US", "UTC"});
    }
    ~ChildScreenTest() override {
        // The client is uninstalled before the members are destroyed, so nothing can reach it
        // while it is being torn down.
        app::installNetworkService(nullptr);
        platform::resetEnvironment();
    }

    // Declared before the client, so the loop is built first and destroyed last.
    platform::TestRunLoop loop;
    CountingClient client;
};

}  // namespace norvanta::parent::test
