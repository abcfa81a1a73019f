// Proves the test service does what client tests rely on, using libcurl directly so that no
// code of ours sits between the two ends.

#include "TestService.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace norvanta::testing {
namespace {

// Runs once, during static initialisation and before any test; a namespace-scope initializer
// cannot fail a test, so CurlReady checks the result.
const CURLcode curlReady = curl_global_init(CURL_GLOBAL_DEFAULT);

// Headers are raw "Name: value" lines. "GET" is sent as a plain GET; any other method goes out as
// a custom request carrying `body`.
struct Request {
    std::string method = "GET";
    std::vector<std::string> headers;
    std::string body;
};

// `code` is libcurl's transport result. `status` stays 0 when no response arrived, as after a
// refused handshake. Header lines keep their CRLF, which is why hasHeaderLine appends "\r\n"
// before comparing.
struct Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::vector<std::string> headerLines;
    std::string error;

    bool hasHeaderLine(const std::string& line) const {
        for (const std::string& received : headerLines) {
            if (received == line + "\r\n") return true;
        }
        return false;
    }
};

// One easy handle; kept across requests so libcurl can reuse its connection.
class Curl {
public:
    Curl() : handle_(curl_easy_init()) {}
    ~Curl() { curl_easy_cleanup(handle_); }
    Curl(const Curl&) = delete;
    Curl& operator=(const Curl&) = delete;

    // The header list is freed only after the transfer, because libcurl reads it while performing.
    // The error buffer lives on this frame and is copied into the reply before it goes away.
    Reply perform(const std::string& url, const std::string& caFile, const Request& request = {}) {
        Reply reply;
        char error[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        for (const std::string& header : request.headers) {
            headers = curl_slist_append(headers, header.c_str());
        }
        // Resetting keeps the handle's open connections, so reuse still happens.
        curl_easy_reset(handle_);
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        // Trust comes only from the given CA file; with the CA directory cleared, no system store
        // can make a foreign certificate pass.
        curl_easy_setopt(handle_, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(handle_, CURLOPT_CAPATH, nullptr);
        // Peer verification plus host check 2 requires the leaf's subject alternative names to
        // match the host in the URL.
        curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
        // Sends dot segments such as "/a/../b" unchanged, so the service sees the target exactly
        // as written.
        curl_easy_setopt(handle_, CURLOPT_PATH_AS_IS, 1L);
        // Stops libcurl from using signals for its timeouts; several client threads run transfers
        // at once.
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
        // Only a safety net so a broken service fails the test instead of hanging it.
        curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, static_cast<long>(patience.count()));
        curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers);
        if (request.method == "GET") {
            curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(handle_, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            // The body and its explicit size are set even when the body is empty, so libcurl sends
            // a Content-Length the recording tests can compare.
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, request.body.c_str());
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        // Each callback must return the full byte count; any other value makes libcurl abort the
        // transfer.
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &append);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &reply.body);
        curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &appendLine);
        curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &reply.headerLines);

        reply.code = curl_easy_perform(handle_);
        // Read even when the transfer failed, leaving `status` at 0 if no response arrived.
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &reply.status);
        reply.error = error;
        curl_slist_free_all(headers);
        return reply;
    }

private:
    static std::size_t append(char* data, std::size_t size, std::size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }
    static std::size_t appendLine(char* data, std::size_t size, std::size_t count, void* lines) {
        static_cast<std::vector<std::string>*>(lines)->emplace_back(data, size * count);
        return size * count;
    }

    CURL* handle_;
};

// Opens a fresh handle on each call, so every fetch uses its own connection; the connection-count
// tests rely on this.
Reply fetch(const TestService& service, const std::string& target, const Request& request = {}) {
    Curl curl;
    return curl.perform(service.origin() + target, service.caFile(), request);
}

TEST(TestServiceTls, CurlReady) { ASSERT_EQ(curlReady, CURLE_OK); }

struct HostCase {
    const char* name;
    const char* host;
};

// Lets gtest print the case's name instead of the struct's raw bytes.
void PrintTo(const HostCase& value, std::ostream* out) { *out << value.name; }

class TestServiceHosts : public ::testing::TestWithParam<HostCase> {};

// Runs once for each name in the leaf's subject alternative names. Both must pass verification
// against the service's own CA.
TEST_P(TestServiceHosts, AnswersOverTlsVerifiedAgainstItsCa) {
    TestService service;
    service.on("GET", "/ping", Answer{200, {}, "pong"});

    Curl curl;
    const std::string url = std::string("https://") + GetParam().host + ":" + std::to_string(service.port()) + "/ping";
    const Reply reply = curl.perform(url, service.caFile());

    ASSERT_EQ(reply.code, CURLE_OK) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "pong");
}

INSTANTIATE_TEST_SUITE_P(NamesInTheCertificate, TestServiceHosts,
                         ::testing::Values(HostCase{"ip_address", "127.0.0.1"}, HostCase{"localhost", "localhost"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TestServiceTls, OriginNamesTheLoopbackAddressAndPort) {
    TestService service;
    EXPECT_GT(service.port(), 0);
    EXPECT_EQ(service.origin(), "https://127.0.0.1:" + std::to_string(service.port()));
}

// The handshake fails before any HTTP is exchanged, so the service records no request and curl
// gets no body.
TEST(TestServiceTls, RefusesAClientThatTrustsAnotherCa) {
    TestService service;
    TestService other;
    service.on("GET", "/ping", Answer{200, {}, "pong"});

    Curl curl;
    const Reply reply = curl.perform(service.origin() + "/ping", other.caFile());

    EXPECT_EQ(reply.code, CURLE_PEER_FAILED_VERIFICATION) << reply.error;
    EXPECT_EQ(reply.body, "");
    EXPECT_EQ(service.requestCount(), 0u);
}

// Two services in one process must not share a CA file; each file has to exist and hold data.
TEST(TestServiceTls, EachServiceHasItsOwnCa) {
    TestService first;
    TestService second;
    EXPECT_NE(first.caFile(), second.caFile());
    ASSERT_TRUE(std::filesystem::exists(first.caFile()));
    ASSERT_TRUE(std::filesystem::exists(second.caFile()));
    EXPECT_NE(std::filesystem::file_size(first.caFile()), 0u);
}

// The CA file's parent is the service's own temporary directory, and it must be gone too.
TEST(TestServiceTls, RemovesItsFilesWhenDestroyed) {
    std::filesystem::path caFile;
    {
        TestService service;
        caFile = service.caFile();
        ASSERT_TRUE(std::filesystem::exists(caFile));
    }
    EXPECT_FALSE(std::filesystem::exists(caFile));
    EXPECT_FALSE(std::filesystem::exists(caFile.parent_path()));
}

struct TargetCase {
    const char* name;
    const char* target;
};

void PrintTo(const TargetCase& value, std::ostream* out) { *out << value.target; }

class TestServiceTargets : public ::testing::TestWithParam<TargetCase> {};

// No route is scripted, so the answer is 404, but the request must still be recorded with its
// target byte for byte.
TEST_P(TestServiceTargets, RecordsTheTargetExactlyAsSent) {
    TestService service;

    const Reply reply = fetch(service, GetParam().target);

    ASSERT_EQ(reply.code, CURLE_OK) << reply.error;
    ASSERT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(service.requests().at(0).target, GetParam().target);
}

// Each case holds something a decoding or normalising server would change: escapes, escape case,
// dot segments, a bare "?", and encoded multi-byte characters.
INSTANTIATE_TEST_SUITE_P(
    RawTargets, TestServiceTargets,
    ::testing::Values(TargetCase{"encoded_slash_and_colons", "/api/v1/x%2Fy?since=2026-01-01T00%3A00%3A00Z"},
                      TargetCase{"encoded_space_plus_and_percent", "/api/v1/children/a%20b%2B%25?q=a+b&r=%26"},
                      TargetCase{"lowercase_escapes", "/api/v1/domains/ex%2fample%3a8080"},
                      TargetCase{"dot_segments_not_normalised", "/api/v1/a/../b/./c"},
                      TargetCase{"empty_query", "/api/v1/children?"},
                      TargetCase{"encoded_unicode", "/api/v1/children/%C3%A9l%C3%A8ve"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestServiceRecording, SplitsTheRawTargetIntoPathAndQuery) {
    TestService service;

    // The target is split at its first '?', so the encoded colons in the query stay raw.
    ASSERT_EQ(fetch(service, "/api/v1/x%2Fy?since=2026-01-01T00%3A00%3A00Z&a=b").code, CURLE_OK);

    const RecordedRequest request = service.requests().at(0);
    EXPECT_EQ(request.path(), "/api/v1/x%2Fy");
    EXPECT_EQ(request.query(), "since=2026-01-01T00%3A00%3A00Z&a=b");
}

TEST(TestServiceRecording, RecordsMethodHeadersAndBody) {
    TestService service;
    service.on("PUT", "/api/v1/children/7", Answer{204});
    const std::string body = R"({"name":"Mia","blocked":["a.example","b.example"]})";

    // The two X-Trace lines must be recorded as two separate headers, in the order they were sent.
    const Reply reply = fetch(
        service, "/api/v1/children/7",
        Request{"PUT",
                {"Authorization: Bearer token-123", "Content-Type: application/json", "X-Trace: one", "X-Trace: two"},
                body});

    ASSERT_EQ(reply.code, CURLE_OK) << reply.error;
    EXPECT_EQ(reply.status, 204);
    ASSERT_EQ(service.requestCount(), 1u);
    const RecordedRequest request = service.requests().at(0);
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.header("authorization"), "Bearer token-123");
    EXPECT_EQ(request.header("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(request.headerValues("x-trace"), (std::vector<std::string>{"one", "two"}));
    // libcurl computes Content-Length from the body size given in perform.
    EXPECT_EQ(request.header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(request.header("X-Absent"), std::nullopt);
    // Only what the client sent: nothing the server library adds for itself.
    EXPECT_EQ(request.header("REMOTE_ADDR"), std::nullopt);
    EXPECT_EQ(request.header("LOCAL_PORT"), std::nullopt);
}

TEST(TestServiceRecording, KeepsRequestsInArrivalOrderUntilCleared) {
    TestService service;

    ASSERT_EQ(fetch(service, "/first").code, CURLE_OK);
    ASSERT_EQ(fetch(service, "/second", Request{"DELETE", {}, ""}).code, CURLE_OK);
    ASSERT_EQ(fetch(service, "/third", Request{"POST", {}, "x"}).code, CURLE_OK);

    // Each fetch has already returned, so this wait should succeed at once; it guards only the
    // count read below.
    ASSERT_TRUE(service.waitForRequests(3));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method + " " + requests[0].target, "GET /first");
    EXPECT_EQ(requests[1].method + " " + requests[1].target, "DELETE /second");
    EXPECT_EQ(requests[2].method + " " + requests[2].target, "POST /third");

    service.clearRequests();
    EXPECT_EQ(service.requestCount(), 0u);
    // With nothing sent after the clear, even a 1 ms bound must run out and return false.
    EXPECT_FALSE(service.waitForRequests(1, std::chrono::milliseconds(1)));
}

TEST(TestServiceScript, GivesTheScriptedStatusHeadersAndBody) {
    TestService service;
    const std::string json = R"({"children":[{"id":"c1","name":"Mia"}]})";
    service.on("GET", "/api/v1/children",
               Answer{200, {{"Content-Type", "application/json"}, {"X-Request-Id", "r-1"}}, json});

    const Reply reply = fetch(service, "/api/v1/children");

    ASSERT_EQ(reply.code, CURLE_OK) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, json);
    // A header matches only in the exact "Name: value" form the service wrote.
    EXPECT_TRUE(reply.hasHeaderLine("Content-Type: application/json"));
    EXPECT_TRUE(reply.hasHeaderLine("X-Request-Id: r-1"));
}

struct RouteCase {
    const char* name;
    const char* method;
    const char* target;
    long status;
};

void PrintTo(const RouteCase& value, std::ostream* out) { *out << value.method << ' ' << value.target; }

class TestServiceRoutes : public ::testing::TestWithParam<RouteCase> {};

// Every case sends one request to a service scripted with the same two routes, then checks the
// status. An unscripted route must also come back with an empty body.
TEST_P(TestServiceRoutes, MatchesMethodAndRawPath) {
    TestService service;
    service.on("GET", "/api/v1/children", Answer{200, {}, "children"});
    service.on("GET", "/api/v1/domains/a%2Fb", Answer{200, {}, "encoded"});

    const Reply reply = fetch(service, GetParam().target, Request{GetParam().method, {}, ""});

    ASSERT_EQ(reply.code, CURLE_OK) << reply.error;
    EXPECT_EQ(reply.status, GetParam().status);
    if (reply.status == 404) {
        EXPECT_EQ(reply.body, "");
    }
    // Unscripted or not, every request is recorded.
    EXPECT_EQ(service.requestCount(), 1u);
}

// The routes differ from the scripted ones by method, a trailing slash, decoding, or the case of
// an escape. The query never takes part in matching.
INSTANTIATE_TEST_SUITE_P(
    Routing, TestServiceRoutes,
    ::testing::Values(RouteCase{"scripted_route", "GET", "/api/v1/children", 200},
                      RouteCase{"query_is_not_part_of_the_route", "GET", "/api/v1/children?page=2", 200},
                      RouteCase{"unscripted_path_is_404", "GET", "/api/v1/nothing", 404},
                      RouteCase{"other_method_is_404", "POST", "/api/v1/children", 404},
                      RouteCase{"trailing_slash_is_another_path", "GET", "/api/v1/children/", 404},
                      RouteCase{"encoded_slash_matches_as_sent", "GET", "/api/v1/domains/a%2Fb", 200},
                      RouteCase{"decoded_form_does_not_match", "GET", "/api/v1/domains/a/b", 404},
                      RouteCase{"other_escape_case_does_not_match", "GET", "/api/v1/domains/a%2fb", 404}),
    [](const auto& info) { return std::string(info.param.name); });

// One handle reuses its connection, so the queue must advance per request, not per connection: 401
// first, then 200 for every later call.
TEST(TestServiceScript, GivesQueuedAnswersInOrderAndRepeatsTheLast) {
    TestService service;
    service.on("GET", "/api/v1/me", Answer{401, {}, "expired"});
    service.on("GET", "/api/v1/me", Answer{200, {}, "me"});

    Curl curl;
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        const Reply reply = curl.perform(service.origin() + "/api/v1/me", service.caFile());
        ASSERT_EQ(reply.code, CURLE_OK) << reply.error;
        seen.push_back(std::to_string(reply.status) + " " + reply.body);
    }

    EXPECT_EQ(seen, (std::vector<std::string>{"401 expired", "200 me", "200 me"}));
}

TEST(TestServiceScript, ClearScriptForgetsEveryRoute) {
    TestService service;
    service.on("GET", "/api/v1/me", Answer{200, {}, "me"});
    service.clearScript();

    EXPECT_EQ(fetch(service, "/api/v1/me").status, 404);
}

TEST(TestServiceScript, HandlerSeesTheRecordedRequestAndKeepsState) {
    TestService service;
    std::atomic<int> refreshes = 0;
    // The counter is atomic because handlers run on the service's threads, possibly several at
    // once.
    service.on("POST", "/api/v1/auth/refresh", [&](const RecordedRequest& request) {
        const int count = ++refreshes;
        return Answer{200,
                      {{"Content-Type", "application/json"}},
                      "{\"count\":" + std::to_string(count) + ",\"sent\":\"" + request.body + "\",\"target\":\"" +
                          request.target + "\"}"};
    });

    // The handler gets the full target, query included, while the route matched on the path alone.
    const Reply first = fetch(service, "/api/v1/auth/refresh?x=1", Request{"POST", {}, "a"});
    const Reply second = fetch(service, "/api/v1/auth/refresh", Request{"POST", {}, "b"});

    EXPECT_EQ(first.body, R"({"count":1,"sent":"a","target":"/api/v1/auth/refresh?x=1"})");
    EXPECT_EQ(second.body, R"({"count":2,"sent":"b","target":"/api/v1/auth/refresh"})");
    EXPECT_EQ(refreshes, 2);
}

// The queue does not care which kind each entry is: the Answer is given first, then the Handler
// repeats as the last entry.
TEST(TestServiceScript, HandlerAndAnswerCanShareOneQueue) {
    TestService service;
    service.on("GET", "/x", Answer{503});
    service.on("GET", "/x", [](const RecordedRequest&) { return Answer{200, {}, "handled"}; });

    EXPECT_EQ(fetch(service, "/x").status, 503);
    EXPECT_EQ(fetch(service, "/x").body, "handled");
    EXPECT_EQ(fetch(service, "/x").body, "handled");
}

TEST(TestServiceScript, DeliversADelayedAnswer) {
    TestService service;
    // A short delay is enough to send the answer through the wait path without slowing the suite.
    service.on("GET", "/slow", Answer{200, {}, "late", std::chrono::milliseconds(20)});

    const Reply reply = fetch(service, "/slow");

    ASSERT_EQ(reply.code, CURLE_OK) << reply.error;
    EXPECT_EQ(reply.body, "late");
}

// Keep-alive lets all eight requests share one accepted connection.
TEST(TestServiceConnections, CountsAReusedConnectionOnce) {
    TestService service;
    service.on("GET", "/ping", Answer{200, {}, "pong"});

    Curl curl;
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(curl.perform(service.origin() + "/ping", service.caFile()).code, CURLE_OK);
    }

    EXPECT_EQ(service.requestCount(), 8u);
    EXPECT_EQ(service.connectionCount(), 1u);
}

// The third request reuses the first handle's open connection, so only two are counted.
TEST(TestServiceConnections, CountsEachHandlesConnection) {
    TestService service;

    Curl first;
    Curl second;
    ASSERT_EQ(first.perform(service.origin() + "/a", service.caFile()).code, CURLE_OK);
    ASSERT_EQ(second.perform(service.origin() + "/b", service.caFile()).code, CURLE_OK);
    ASSERT_EQ(first.perform(service.origin() + "/c", service.caFile()).code, CURLE_OK);

    EXPECT_EQ(service.requestCount(), 3u);
    EXPECT_EQ(service.connectionCount(), 2u);
}

// A connection counts when it is accepted, before the TLS handshake that rejects it.
TEST(TestServiceConnections, CountsAConnectionRefusedForItsCertificate) {
    TestService service;
    TestService other;

    Curl curl;
    EXPECT_EQ(curl.perform(service.origin() + "/a", other.caFile()).code, CURLE_PEER_FAILED_VERIFICATION);

    EXPECT_EQ(service.connectionCount(), 1u);
    EXPECT_EQ(service.requestCount(), 0u);
}

// Shared by both concurrency tests. It must stay at or below the service's 48 pool threads, since
// each open connection holds one.
constexpr int kParallel = 10;

// Each request is answered only once all of them are inside the service at the same time, so
// the test passes only if the service serves them side by side.
TEST(TestServiceConcurrency, ServesTenRequestsAtOnce) {
    TestService service;
    std::mutex mutex;
    std::condition_variable changed;
    int inFlight = 0;
    int mostInFlight = 0;
    service.on("GET", "/together", [&](const RecordedRequest&) {
        std::unique_lock lock(mutex);
        // Once it reaches kParallel, mostInFlight never falls, so every waiting handler is
        // released from then on.
        mostInFlight = std::max(mostInFlight, ++inFlight);
        changed.notify_all();
        // The bound only keeps a broken service from hanging the test.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return mostInFlight == kParallel; });
        --inFlight;
        // The delay is served only after the handler has returned, so it does not count toward
        // in-flight.
        return Answer{200, {}, "ok", std::chrono::milliseconds(100)};
    });

    std::vector<Reply> replies(kParallel);
    std::vector<std::thread> clients;
    for (int i = 0; i < kParallel; ++i) {
        clients.emplace_back([&, i] { replies[i] = fetch(service, "/together"); });
    }
    for (std::thread& client : clients) client.join();

    EXPECT_EQ(mostInFlight, kParallel);
    for (const Reply& reply : replies) {
        EXPECT_EQ(reply.code, CURLE_OK) << reply.error;
        EXPECT_EQ(reply.body, "ok");
    }
    // Each fetch opened its own handle, so ten connections are expected.
    EXPECT_EQ(service.connectionCount(), static_cast<std::size_t>(kParallel));
}

// Answers held back far longer than the test runs: all ten still arrive while none is answered,
// so a delay holds only its own connection, and stop() cuts the delays short.
TEST(TestServiceConcurrency, DelayedAnswersDoNotHoldOtherConnections) {
    auto service = std::make_unique<TestService>();
    // Ten minutes far outlasts the test's patience; the slow clients return only because stop()
    // cuts the delay short.
    service->on("GET", "/slow", Answer{200, {}, "late", std::chrono::minutes(10)});
    service->on("GET", "/fast", Answer{200, {}, "fast"});

    std::atomic<int> finished = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < kParallel; ++i) {
        clients.emplace_back([&] {
            fetch(*service, "/slow");
            ++finished;
        });
    }

    // Requests are recorded before their delay starts, so all ten appear while none is answered.
    ASSERT_TRUE(service->waitForRequests(kParallel, std::chrono::seconds(20)));
    const Reply fast = fetch(*service, "/fast");
    EXPECT_EQ(fast.body, "fast");
    // Zero shows that the fast answer got through while every slow connection was still held.
    EXPECT_EQ(finished, 0);

    // Wakes the delayed answers and closes connections; `finished` counts returns whatever their
    // outcome.
    service->stop();
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(finished, kParallel);
}

TEST(TestServiceLifetime, StopClosesIdleKeepAliveConnectionsAndRefusesNewOnes) {
    TestService service;
    Curl curl;
    ASSERT_EQ(curl.perform(service.origin() + "/a", service.caFile()).code, CURLE_OK);

    service.stop();
    // The second call finds the service already stopped and returns at once.
    service.stop();

    // The idle keep-alive connection was shut down and the listener is closed, so the request
    // fails and nothing new is recorded.
    const Reply after = curl.perform(service.origin() + "/b", service.caFile());
    EXPECT_NE(after.code, CURLE_OK);
    EXPECT_EQ(service.requestCount(), 1u);
}

}  // namespace
}  // namespace norvanta::testing
