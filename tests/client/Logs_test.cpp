// DNS logs of several devices: concurrent per-device requests, merge newest first by timestamp
// text, cut to the limit, partial failures, delivery on the main queue.

#include "ClientTestSupport.h"

#include <atomic>
#include <future>

namespace norvanta::client::testing {
namespace {

std::string entry(int id, const std::string& device, const std::string& timestamp) {
    return R"({"id":)" + std::to_string(id) + R"(,"device_id":")" + device + R"(","parent_id":"p-1","domain":"site)" +
           std::to_string(id) + R"(.example","query_type":"A","was_blocked":false,"timestamp":")" + timestamp + "\"}";
}

std::string logs(const std::vector<std::string>& entries) {
    std::string out = R"({"logs":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
    return out + "]}";
}

std::vector<std::int64_t> ids(const std::vector<records::DNSLog>& entries) {
    std::vector<std::int64_t> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
}

class LogsTest : public ClientTest {
protected:
    void SetUp() override {
        setRegion("australia");
        setToken("tok");
    }

    Result<GatheredLogs> gather(const std::vector<std::string>& devices, long long seconds, long long limit) {
        Outcome<GatheredLogs> outcome;
        client->getLogs(devices, seconds, limit, outcome.callback());
        EXPECT_FALSE(outcome.arrived()) << "delivered before returning";
        EXPECT_TRUE(loop.runUntil([&] { return outcome.arrived(); }));
        EXPECT_EQ(outcome.thread(), std::this_thread::get_id()) << "not delivered on the main queue";
        EXPECT_EQ(outcome.calls(), 1);
        return outcome.arrived() ? outcome.result()
                                 : Result<GatheredLogs>(std::unexpected(NetworkError::invalidResponse()));
    }
    // The entries gathered, every device having answered.
    Result<std::vector<records::DNSLog>> getLogs(const std::vector<std::string>& devices, long long seconds,
                                                 long long limit) {
        const auto result = gather(devices, seconds, limit);
        if (!result) return std::unexpected(result.error());
        EXPECT_FALSE(result->missing) << "a device's entries are said to be missing";
        return result->entries;
    }
};

TEST_F(LogsTest, anEmptyDeviceListCompletesAtOnceAndSendsNothing) {
    Outcome<GatheredLogs> outcome;
    client->getLogs({}, 60, 20, outcome.callback());
    ASSERT_TRUE(outcome.arrived());
    EXPECT_EQ(outcome.thread(), std::this_thread::get_id());
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_TRUE(outcome.result()->entries.empty());
    EXPECT_FALSE(outcome.result()->missing);
    expectNothingSentBefore();
}

TEST_F(LogsTest, asksEachDeviceForItsShareSinceTheWindowStartInUTC) {
    // The virtual clock stands at 2026-01-01T00:00:00Z.
    struct Case {
        const char* name;
        std::vector<std::string> devices;
        long long seconds;
        long long limit;
        std::string query;
    };
    const std::vector<Case> cases = {
        {"one device", {"d1"}, 60, 100, "limit=100&since=2025-12-31T23:59:00Z"},
        {"three devices share 100", {"d1", "d2", "d3"}, 3600, 100, "limit=33&since=2025-12-31T23:00:00Z"},
        {"more devices than the limit", std::vector<std::string>(25, "d1"), 86400, 20,
         "limit=0&since=2025-12-31T00:00:00Z"},
    };
    for (const auto& c : cases) {
        service.clearRequests();
        for (const char* device : {"d1", "d2", "d3"}) {
            service.on("GET", path(std::string("/devices/") + device + "/logs"), json(200, bodies::emptyLogs));
        }
        const auto result = getLogs(c.devices, c.seconds, c.limit);
        ASSERT_TRUE(result.has_value()) << c.name;
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), c.devices.size()) << c.name;
        for (const auto& request : requests) {
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.query(), c.query) << c.name;
            EXPECT_EQ(request.header("Authorization"), "Bearer tok");
        }
    }
}

TEST_F(LogsTest, mergesNewestFirstByTimestampTextAndCutsToTheLimit) {
    service.on("GET", path("/devices/a/logs"),
               json(200, logs({entry(1, "a", "2026-01-01T00:00:05Z"), entry(2, "a", "2025-12-31T23:59:59Z"),
                               entry(3, "a", "2026-01-01T00:00:03Z")})));
    service.on("GET", path("/devices/b/logs"),
               json(200, logs({entry(4, "b", "2026-01-01T00:00:04Z"), entry(5, "b", "2026-01-01T00:00:03.500Z"),
                               entry(6, "b", "2026-01-01T00:00:04Z")})));
    const auto result = getLogs({"a", "b"}, 60, 20);
    ASSERT_TRUE(result.has_value());
    // 4 and 6 tie and keep their answer's order; a fraction orders before 'Z', so 5 sorts below 3.
    EXPECT_EQ(ids(*result), (std::vector<std::int64_t>{1, 4, 6, 3, 5, 2}));

    const auto cut = getLogs({"a", "b"}, 60, 5);
    ASSERT_TRUE(cut.has_value());
    // Each device was asked for 2, but the service answered with more: the merge is cut to the limit.
    EXPECT_EQ(ids(*cut), (std::vector<std::int64_t>{1, 4, 6, 3, 5}));

    const auto none = getLogs({"a", "b"}, 60, 0);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST_F(LogsTest, timestampTextsThatAreCanonicallyEquivalentCompareEqual) {
    // Entry 1 spells the accented letter as 'e' plus a combining acute, entry 2 as one precomposed
    // letter: the same text, so they tie and keep their order. Both sort above 'f', as the
    // precomposed letter does, although their first bytes say otherwise.
    service.on(
        "GET", path("/devices/a/logs"),
        json(200, logs({entry(3, "a", "2026-01-01T00:00:00Z f"), entry(1, "a", R"(2026-01-01T00:00:00Z e\u0301)"),
                        entry(2, "a", R"(2026-01-01T00:00:00Z \u00e9)")})));
    const auto result = getLogs({"a"}, 60, 20);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(ids(*result), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(LogsTest, aDeviceRefusedWhileBuildingIsRecordedBeforeAnyAnswer) {
    // Refused while building: recorded before any answer, though its device comes second.
    service.on("GET", path("/devices/a/logs"), json(500, R"({"error":"Down"})"));
    const auto result = getLogs({"a", ".."}, 60, 20);
    EXPECT_EQ(networkErrorOf(result), NetworkError::invalidResponse());
}

TEST_F(LogsTest, theEarliestAnswerBeatsTheFirstDevice) {
    // b's token is refused and cannot be refreshed; the client writes the refresh failure line on
    // its one completion thread just before it records b's error, and handles a's answer only
    // after that. So a, the first device, answers once that line is written.
    std::promise<void> bFailed;
    auto bRecordedFirst = bFailed.get_future().share();
    std::atomic<bool> seen = false;
    struct RestoreSink {
        platform::LogSink previous;
        ~RestoreSink() { platform::installLogSink(std::move(previous)); }
    } restore{platform::installLogSink([&](const std::string& line) {
        if (line.starts_with("[NetworkService] Token refresh failed: ") && !seen.exchange(true)) {
            bFailed.set_value();
        }
    })};
    service.on("GET", path("/devices/a/logs"), [bRecordedFirst](const RecordedRequest&) {
        bRecordedFirst.wait_for(patience);
        return Answer{404};
    });
    service.on("GET", path("/devices/b/logs"), json(401, R"({"error":"expired"})"));
    service.on("POST", path("/auth/refresh"), json(401, R"({"error":"expired"})"));
    const auto result = getLogs({"a", "b"}, 60, 20);
    EXPECT_EQ(networkErrorOf(result), NetworkError::unauthorized());
    EXPECT_TRUE(seen.load());
}

// A failure only when nothing was gathered; entries beside a device that failed say which device's
// entries are missing, and with which error, so that a part is never taken for the whole.
TEST_F(LogsTest, reportsAFailureOnlyWhenNothingWasGatheredAndWhatIsMissingBesideEntries) {
    struct Case {
        const char* name;
        Answer a;
        Answer b;
        std::optional<NetworkError> expected;  // absent: success
        std::size_t entries;
        std::optional<NetworkError> missingError;  // absent: nothing missing
    };
    const auto some = json(200, logs({entry(1, "x", "2026-01-01T00:00:00Z")}));
    const std::vector<Case> cases = {
        {"one 404 beside entries", Answer{404}, some, std::nullopt, 1, NetworkError::notFound()},
        {"a 500 beside entries", json(500, R"({"error":"Log store offline"})"), some, std::nullopt, 1,
         NetworkError::serverError("Log store offline")},
        {"a 500 beside empty answers", json(500, R"({"error":"Log store offline"})"), json(200, bodies::emptyLogs),
         NetworkError::serverError("Log store offline"), 0, std::nullopt},
        {"every device failed", Answer{404}, Answer{404}, NetworkError::notFound(), 0, std::nullopt},
        {"every device empty", json(200, bodies::emptyLogs), json(200, bodies::emptyLogs), std::nullopt, 0,
         std::nullopt},
        {"every device answered", some, some, std::nullopt, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        service.clearScript();
        service.on("GET", path("/devices/a/logs"), c.a);
        service.on("GET", path("/devices/b/logs"), c.b);
        const auto result = gather({"a", "b"}, 60, 20);
        if (c.expected) {
            EXPECT_EQ(networkErrorOf(result), c.expected) << c.name;
            continue;
        }
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(result->entries.size(), c.entries) << c.name;
        ASSERT_EQ(result->missing.has_value(), c.missingError.has_value()) << c.name;
        if (!c.missingError) continue;
        EXPECT_EQ(result->missing->deviceIds, (std::vector<std::string>{"a"})) << c.name;
        const auto* error = result->missing->firstError.networkError();
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(*error, *c.missingError) << c.name;
    }
}

TEST_F(LogsTest, anAnswerWithoutLogsIsThatDevicesDecodingError) {
    service.on("GET", path("/devices/a/logs"), json(200, R"({"entries":[]})"));
    const auto result = getLogs({"a"}, 60, 20);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().decodingError(), nullptr);
}

TEST_F(LogsTest, failuresFoundWhileBuildingStillArriveOnTheMainQueue) {
    NetworkService::clearToken();
    const auto noToken = getLogs({"a", "b"}, 60, 20);
    EXPECT_EQ(networkErrorOf(noToken), NetworkError::unauthorized());

    setToken("tok");
    defaults.remove(NetworkService::regionKey);
    const auto noRegion = getLogs({"a"}, 60, 20);
    EXPECT_EQ(networkErrorOf(noRegion), NetworkError::noRegionConfigured());
    expectNothingSentBefore();
}

TEST_F(LogsTest, sendsThePerDeviceRequestsTogether) {
    // Each answer is held until every device's request has arrived: requests sent one after
    // another would never all arrive, and the answers would come back empty-handed.
    constexpr int devices = 4;
    std::atomic<int> arrived = 0;
    std::mutex mutex;
    std::condition_variable allArrived;
    std::atomic<bool> sawAll = true;
    for (int i = 0; i < devices; ++i) {
        const std::string device = "d" + std::to_string(i);
        service.on("GET", path("/devices/" + device + "/logs"), [&, i, device](const RecordedRequest&) {
            std::unique_lock lock(mutex);
            ++arrived;
            allArrived.notify_all();
            if (!allArrived.wait_for(lock, patience, [&] { return arrived == devices; })) {
                sawAll = false;
            }
            return json(200, logs({entry(i, device, "2026-01-01T00:00:0" + std::to_string(i) + "Z")}));
        });
    }
    const auto result = getLogs({"d0", "d1", "d2", "d3"}, 60, 20);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(sawAll);
    EXPECT_EQ(ids(*result), (std::vector<std::int64_t>{3, 2, 1, 0}));
}

TEST_F(LogsTest, getDeviceLogsHandsOnTheEntriesInTheAnswersOrder) {
    service.on("GET", path("/devices/d1/logs"),
               json(200, logs({entry(7, "d1", "2025-01-01T00:00:00Z"), entry(8, "d1", "2026-01-01T00:00:00Z")})));
    Outcome<std::vector<records::DNSLog>> outcome;
    client->getDeviceLogs("d1", 20, 40, outcome.callback());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(ids(*outcome.result()), (std::vector<std::int64_t>{7, 8}));
    EXPECT_EQ(service.requests().at(0).target, path("/devices/d1/logs?limit=20&offset=40"));
}

}  // namespace
}  // namespace norvanta::client::testing
