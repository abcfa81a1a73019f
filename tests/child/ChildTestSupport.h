/*
 * The ChildTest constructor installs the in-memory defaults, VPN preferences and fake network
 * service, and its destructor uninstalls them in reverse order. FakeNetworkService holds each
 * check-in and enrolment callback under its mutex until the test answers it, but it answers status
 * requests at once on the caller's thread. ChildServicesTest also installs the shared VPN manager
 * and the background service, and it drains the virtual-time loop after installing and before
 * uninstalling them.
 */
#pragma once

// What the child-protection tests stand on: in-memory defaults, VPN preferences kept in memory,
// a virtual-time main loop, and a client whose three child operations the test answers itself.

#include "PollingWorkersSupport.h"
#include "app/ChildAppState.h"
#include "app/Services.h"
#include "child/BackgroundService.h"
#include "child/ChildEnrollmentViewModel.h"
#include "child/VPNDNSManager.h"
#include "client/NetworkService.h"
#include "doubles/LogCapture.h"
#include "doubles/TestRunLoop.h"
#include "platform/DefaultsStore.h"
#include "platform/VpnPreferences.h"
#include "records/Coding.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace norvanta::child::test {

// Parses the JSON into the record. A parse failure records a non-fatal test failure naming the
// JSON and returns a default-built record, so the caller still goes on.
template <class Record>
Record recordFrom(std::string_view json) {
    auto read = records::read<Record>(json);
    EXPECT_TRUE(read.has_value()) << json;
    return read.value_or(Record{});
}

// Records every call; the test answers each one when it chooses. Status requests, which arrive
// on the polling worker, are answered at once by `statusAnswer` when it is set.
class FakeNetworkService final : public client::NetworkService {
public:
    FakeNetworkService() : NetworkService(client::ClientSettings{}) {}

    struct Checkin {
        std::string deviceId;
        std::string deviceType;
        client::Callback<records::CheckinResponse> callback;
    };
    struct Init {
        std::string deviceId;
        std::string deviceName;
        client::Callback<records::InitEnrollmentResponse> callback;
    };
    using StatusAnswer = std::function<client::Result<records::EnrollmentStatusResponse>(const std::string& deviceId)>;

    void checkin(const std::string& deviceId, const std::string& deviceType,
                 client::Callback<records::CheckinResponse> callback) override {
        std::lock_guard lock(mutex);
        checkins.push_back({deviceId, deviceType, std::move(callback)});
    }
    void initEnrollment(const std::string& deviceId, const std::string& deviceName,
                        client::Callback<records::InitEnrollmentResponse> callback) override {
        std::lock_guard lock(mutex);
        inits.push_back({deviceId, deviceName, std::move(callback)});
    }
    void getEnrollmentStatus(const std::string& deviceId,
                             client::Callback<records::EnrollmentStatusResponse> callback) override {
        // The answer is copied under the lock and called after it is released. The mutex is not
        // recursive, so a callback that calls back into this fake would otherwise deadlock.
        StatusAnswer answer;
        {
            std::lock_guard lock(mutex);
            statusRequests.push_back(deviceId);
            answer = statusAnswer;
        }
        // With no statusAnswer set, every status request fails with an invalid-response error.
        callback(answer ? answer(deviceId)
                        : client::Result<records::EnrollmentStatusResponse>(
                              std::unexpected(client::ClientError(client::NetworkError::invalidResponse()))));
    }

    std::size_t checkinCount() {
        std::lock_guard lock(mutex);
        return checkins.size();
    }
    // Returns a copy taken under the lock, because the polling worker may be appending at the same
    // time.
    std::vector<std::string> statusRequestIds() {
        std::lock_guard lock(mutex);
        return statusRequests;
    }
    // Answers the oldest unanswered check-in with a body, or with a failure.
    void answerCheckin(std::size_t index, std::string_view json) {
        // The index counts every check-in recorded since construction, because entries are never
        // removed; at() throws for an index not yet recorded.
        checkins.at(index).callback(recordFrom<records::CheckinResponse>(json));
    }
    // Delivers a server error, which takes the service's failed-request path.
    void failCheckin(std::size_t index) {
        checkins.at(index).callback(
            std::unexpected(client::ClientError(client::NetworkError::serverError("Unknown error"))));
    }

    std::mutex mutex;
    std::vector<Checkin> checkins;
    std::vector<Init> inits;
    std::vector<std::string> statusRequests;
    StatusAnswer statusAnswer;
};

class ChildTest : public ::testing::Test {
protected:
    ChildTest() {
        platform::installDefaults(&defaults);
        platform::installVPNPreferences(&preferences);
        app::installNetworkService(&network);
    }
    ~ChildTest() override {
        app::installNetworkService(nullptr);
        platform::installVPNPreferences(nullptr);
        // Defaults go back to a process-wide store rather than null, so code that runs after the
        // fixture still finds a defaults store.
        platform::installDefaults(&fallbackDefaults());
    }
    static platform::MemoryDefaultsStore& fallbackDefaults() {
        // This is a function-local static, so one store is built on first use and shared by every
        // fixture in the process.
        static platform::MemoryDefaultsStore store;
        return store;
    }

    // An enrolled device with this endpoint.
    void enroll(app::ChildAppState& state, const QString& endpoint, const QString& deviceId = "dev-1") {
        state.saveEnrollment(deviceId, endpoint, std::nullopt, std::nullopt);
    }
    std::vector<std::pair<std::string, platform::VPNConfiguration>> saved() const { return preferences.saved(); }
    std::string savedEndpoint(std::size_t index = 0) const {
        const auto all = preferences.saved();
        // A missing index or a missing protocol configuration yields a readable mismatch instead
        // of a throw. A missing dohEndpoint key still makes at() throw.
        if (index >= all.size() || !all[index].second.protocolConfiguration) return "<none>";
        return all[index].second.protocolConfiguration->providerConfiguration.at("dohEndpoint");
    }

    platform::MemoryDefaultsStore defaults;
    // vpnStore must stay declared before preferences, which is built from it; members are
    // constructed in declaration order.
    platform::MemoryDefaultsStore vpnStore;
    platform::VPNPreferences preferences{vpnStore};
    FakeNetworkService network;
    platform::TestRunLoop loop;
    platform::LogCapture logs;
};

// A child device's state with the shared VPN manager and background service installed, as the
// screens find them.
class ChildServicesTest : public ChildTest {
protected:
    ChildServicesTest() {
        VPNDNSManager::installShared(&manager);
        app::installChildBackgroundService(&service);
        // Drains whatever the manager, the service or their installation queued on the main loop,
        // so each test starts with an empty queue.
        loop.runPending();
    }
    ~ChildServicesTest() override {
        // Timers are stopped and queued work is run while the service and manager are still
        // installed, so that work never finds them gone.
        service.stopTimers();
        loop.runPending();
        app::installChildBackgroundService(nullptr);
        VPNDNSManager::installShared(nullptr);
    }

    // A configuration of this application saved for `endpoint`, its tunnel reporting `status`.
    void vpnIn(int status, const QString& endpoint = QStringLiteral("https://dns.example/q/dev-1")) {
        std::optional<VPNDNSManager::Result> result;
        // The result is captured by reference. The 1.5 s advance lets configure finish before this
        // frame returns.
        manager.configure(endpoint, [&](VPNDNSManager::Result r) { result = r; });
        loop.advance(platform::Seconds(1.5));
        // A failed ASSERT here returns only from vpnIn; the calling test goes on unless it checks
        // for fatal failures.
        ASSERT_TRUE(result && *result);
        // Reports the status on the first saved configuration, the one configure just saved.
        preferences.reportStatus(saved()[0].first, status);
        loop.runPending();
    }

    app::ChildAppState state;
    VPNDNSManager manager;
    // Declared after manager, so the service is built after the manager it refers to and destroyed
    // before it.
    BackgroundService service{manager};
};

using Operation = platform::VPNPreferences::Operation;

}  // namespace norvanta::child::test
