#pragma once

// A scripted HTTPS service for tests: a real TLS server on 127.0.0.1 (ephemeral port) whose
// certificate chain, a throwaway CA and a leaf for 127.0.0.1 and localhost, is made when the
// service is constructed. Point the client under test at origin() and make it trust caFile()
// (certificate verification stays on), script what each method and path answers, then read back
// every request exactly as it arrived.
//
//   using namespace norvanta::testing;
//   TestService service;
//   service.on("GET", "/api/v1/children",
//              Answer{200, {{"Content-Type", "application/json"}}, R"({"children":[]})"});
//   service.on("POST", "/api/v1/auth/refresh", Answer{401});          // first call
//   service.on("POST", "/api/v1/auth/refresh", Answer{200, {}, "{}"}); // every later call
//   std::atomic<int> refreshes = 0;
//   service.on("POST", "/api/v1/auth/login", [&](const RecordedRequest& request) {
//       ++refreshes;  // handlers run on the service's threads, several at once
//       return Answer{200, {}, request.header("authorization").value_or("")};
//   });
//   ... run the client against service.origin() with CA file service.caFile() ...
//   ASSERT_TRUE(service.waitForRequests(1));
//   EXPECT_EQ(service.requests().at(0).target, "/api/v1/x%2Fy?since=2026-01-01T00%3A00%3A00Z");
//
// Routes match on the method and the raw path: the request target up to '?', not percent-decoded
// (so "/a%2Fb" does not match "/a/b"). An unscripted route answers 404 with an empty body.
// Methods served: GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS (HEAD is its own route); a request
// the HTTP library refuses before routing (bad request line, other methods) is not recorded.
// Answers scripted on one route are given in order and the last one repeats. An answer's delay
// holds only its own connection: other requests are served meanwhile, and stop() cuts it short.
// The constructor throws std::runtime_error when the certificates or the socket cannot be set
// up; it also sets SIGPIPE to be ignored, so a client hanging up cannot kill the test process.

#include "Patience.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvanta::testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Members all have initializers so that Answer{401} or Answer{200, {}, "{}"} compile cleanly
// under -Wextra.
struct Answer {
    int status = 200;
    HeaderList headers{};
    std::string body{};
    std::chrono::milliseconds delay{0};
};

struct RecordedRequest {
    std::string method;
    // The request target exactly as sent: path and query, nothing decoded.
    std::string target;
    // As received; names keep the sender's case. Use header() to look one up.
    HeaderList headers;
    std::string body;

    // The target up to '?' (raw), and what follows '?' (raw; empty when there is none).
    std::string path() const;
    std::string query() const;
    // First value of the named header, name compared case-insensitively.
    std::optional<std::string> header(std::string_view name) const;
    std::vector<std::string> headerValues(std::string_view name) const;
};

using Handler = std::function<Answer(const RecordedRequest&)>;

class TestService {
public:
    TestService();
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    int port() const;
    // "https://127.0.0.1:PORT"
    std::string origin() const;
    // PEM file of the CA that signed the service's certificate; removed at destruction.
    std::string caFile() const;

    // Queue an answer, or a handler that makes one, for method + raw path.
    void on(std::string method, std::string path, Answer answer);
    void on(std::string method, std::string path, Handler handler);
    // Forget every scripted route.
    void clearScript();

    // Every request so far, in arrival order.
    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    // True once at least `count` requests have arrived; false if `bound` passes first.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds bound = patience) const;
    void clearRequests();

    // TCP connections accepted so far (a reused keep-alive connection counts once).
    std::size_t connectionCount() const;

    // Stops listening, closes open connections, cuts delays short and joins the service's
    // threads. Called by the destructor; calling it twice is harmless.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace norvanta::testing
