// The client against two HTTPS services on 127.0.0.1: the scripted test service, whose answers
// cost nothing to make, and the stand-in, which does the real work of the service in-process.
// Every figure is on real (wall) time.
//
// GetLogsTenDevices: getLogs over 10 devices whose answers each take 100 ms, beside one single
// request that takes 100 ms; the counter "ratio" is getLogs time over single-request time (the
// per-device requests run together, so the aim is under 1.5).
// RequestsInARow/TestService and RequestsInARow/StandIn: 200 getFamily requests, one after
// another, from a fresh client. "request_ms" is the mean time of one request, so the two show
// what the same request costs against each; "connections" counts the TCP connections the client
// opened for the 200 (the aim is 1: one kept-alive TLS connection serves them all), and
// "server_connections" those the test service accepted.
// StandInSignIns: sign-ins to the stand-in at its own password-hashing cost. "single_ms" is one
// sign-in alone, "six_ms" six sign-ins from six clients at once (until the last answers) and
// "ratio" the second over the first (1 when the service hashes them side by side, 6 when it
// hashes one at a time). "cheap_during_ms" is one getFamily started a quarter of a sign-in after
// the six, while they run, beside "cheap_idle_ms", the same request with nothing else going on.
// "signins_done_at_start" counts the sign-ins that had answered when that request was sent (0:
// it really was sent during them) and "signins_done_first" those that had answered before it
// did (6: it waited for all of them). "six_cpu_per_wall" is the process's CPU time over the wall
// time of the six (about 1 when they are hashed one at a time; up to 6 when side by side and
// the cores are free), which tells a serialised service from a busy machine.

#include "Patience.h"
#include "StandInServer.h"
#include "TestService.h"
#include "client/NetworkService.h"
#include "doubles/TestRunLoop.h"
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace norvanta;
using testing::Answer;
using testing::patience;
using testing::TestService;
using Clock = std::chrono::steady_clock;

constexpr const char* emptyLogs = R"({"logs":[]})";
constexpr const char* family =
    R"({"family":{"id":"f-1","name":"The Smiths","primary_parent_id":"p-1","created_at":"2026-01-01T00:00:00Z",)"
    R"("updated_at":"2026-01-01T00:00:00Z"},"members":[],"is_primary":true})";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What every client needs in-process: keychain, defaults, a run loop whose clock the stand-in
// reads too, and a log sink that drops the client's console lines (they would only add terminal
// time to the figures).
struct Environment {
    platform::MemoryKeychain keychain;
    platform::MemoryDefaultsStore defaults;
    platform::TestRunLoop loop;
    platform::LogSink previousSink;

    Environment() {
        previousSink = platform::installLogSink([](const std::string&) {});
        platform::installKeychain(&keychain);
        platform::installDefaults(&defaults);
        defaults.set(client::NetworkService::regionKey, std::string("australia"));
    }
    ~Environment() {
        platform::installKeychain(nullptr);
        platform::installDefaults(nullptr);
        platform::installLogSink(previousSink);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
};

std::unique_ptr<client::NetworkService> makeClient(const std::string& origin, const std::string& caFile) {
    client::ClientSettings settings;
    settings.australiaOrigin = settings.newZealandOrigin = settings.singaporeOrigin = origin;
    settings.caFile = caFile;
    return std::make_unique<client::NetworkService>(settings);
}

// The stand-in on a free port, with its CA in a file the client trusts.
struct StandIn {
    std::unique_ptr<standin::StandInServer> server;
    std::string caFile;

    // Empty when it could not start; `error` says why.
    static std::optional<StandIn> start(std::string& error) {
        standin::ServiceOptions options;
        options.logRequests = false;
        auto started = standin::StandInServer::start(options);
        if (!started) {
            error = started.error();
            return std::nullopt;
        }
        StandIn standIn;
        standIn.server = std::move(*started);
        static std::atomic<int> counter{0};
        standIn.caFile = (std::filesystem::temp_directory_path() / ("norvanta-bench-ca-" + std::to_string(::getpid()) +
                                                                    "-" + std::to_string(counter++) + ".pem"))
                             .string();
        std::ofstream(standIn.caFile, std::ios::binary | std::ios::trunc) << standIn.server->authorityPem();
        return standIn;
    }
    StandIn() = default;
    StandIn(StandIn&&) = default;
    StandIn& operator=(StandIn&&) = default;
    ~StandIn() {
        server.reset();
        if (!caFile.empty()) std::filesystem::remove(caFile);
    }
};

// Starts one operation and waits for its answer; true when it succeeded. The answer may come on
// the calling thread (a request that cannot be built) or on the client's worker thread.
template <class Start>
bool succeeds(Start start) {
    auto answered = std::make_shared<std::promise<bool>>();
    auto future = answered->get_future();
    start([answered](auto result) { answered->set_value(result.has_value()); });
    return future.wait_for(patience) == std::future_status::ready && future.get();
}

void GetLogsTenDevices(benchmark::State& state) {
    Environment environment;
    if (!client::NetworkService::saveToken("bench-token")) {
        state.SkipWithError("the keychain refused the session token");
        return;
    }
    TestService service;
    const Answer slow{200, {{"Content-Type", "application/json"}}, emptyLogs, std::chrono::milliseconds(100)};
    std::vector<std::string> devices;
    for (int i = 0; i < 10; ++i) {
        devices.push_back("device-" + std::to_string(i));
        service.on("GET", "/api/v1/devices/" + devices.back() + "/logs", slow);
    }
    service.on("GET", "/api/v1/devices/single/logs", slow);
    auto client = makeClient(service.origin(), service.caFile());

    double singleSeconds = 0;
    double logsSeconds = 0;
    for (auto _ : state) {
        const auto singleStart = Clock::now();
        if (!succeeds([&](auto done) { client->getDeviceLogs("single", 10, 0, done); })) {
            state.SkipWithError("single request failed");
            break;
        }
        singleSeconds += secondsSince(singleStart);

        const auto logsStart = Clock::now();
        bool done = false;
        bool succeeded = false;
        // getLogs answers on the main queue, so the run loop turns while it works.
        client->getLogs(devices, 60, 100, [&](auto result) {
            succeeded = result.has_value();
            done = true;
        });
        environment.loop.runUntil([&] { return done; }, std::chrono::seconds(30));
        const double elapsed = secondsSince(logsStart);
        if (!succeeded) {
            state.SkipWithError("getLogs failed");
            break;
        }
        logsSeconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    const auto iterations = static_cast<double>(state.iterations());
    if (iterations > 0 && singleSeconds > 0) {
        state.counters["single_ms"] = singleSeconds / iterations * 1000;
        state.counters["getLogs_ms"] = logsSeconds / iterations * 1000;
        state.counters["ratio"] = logsSeconds / singleSeconds;
    }
}
BENCHMARK(GetLogsTenDevices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr int requestsInARow = 200;

// 200 getFamily requests in a row from a fresh client per iteration; `serverConnections`, when
// given, reads how many connections the service has accepted so far.
void runRequestsInARow(benchmark::State& state, const std::string& origin, const std::string& caFile,
                       const std::function<std::size_t()>& serverConnections) {
    double seconds = 0;
    double clientConnections = 0;
    double acceptedConnections = 0;
    for (auto _ : state) {
        auto client = makeClient(origin, caFile);
        const auto acceptedBefore = serverConnections ? serverConnections() : 0;
        const auto start = Clock::now();
        for (int i = 0; i < requestsInARow; ++i) {
            if (!succeeds([&](auto done) { client->getFamily(done); })) {
                state.SkipWithError("request failed");
                return;
            }
        }
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        clientConnections += static_cast<double>(client->connectionsOpened());
        if (serverConnections) acceptedConnections += static_cast<double>(serverConnections() - acceptedBefore);
    }
    const auto iterations = static_cast<double>(state.iterations());
    if (iterations == 0) return;
    state.counters["request_ms"] = seconds / (iterations * requestsInARow) * 1000;
    state.counters["connections"] = clientConnections / iterations;
    if (serverConnections) state.counters["server_connections"] = acceptedConnections / iterations;
    // A rate counter divides by the benchmark's time, which is the manual (wall) time set above.
    state.counters["requests_per_s"] = benchmark::Counter(requestsInARow * iterations, benchmark::Counter::kIsRate);
}

void RequestsInARow_TestService(benchmark::State& state) {
    Environment environment;
    if (!client::NetworkService::saveToken("bench-token")) {
        state.SkipWithError("the keychain refused the session token");
        return;
    }
    TestService service;
    service.on("GET", "/api/v1/family", Answer{200, {{"Content-Type", "application/json"}}, family});
    runRequestsInARow(state, service.origin(), service.caFile(), [&] { return service.connectionCount(); });
}
BENCHMARK(RequestsInARow_TestService)
    ->Name("RequestsInARow/TestService")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A stand-in with one signed-in parent (the client keeps the session token).
std::optional<StandIn> standInWithParent(benchmark::State& state) {
    std::string error;
    auto standIn = StandIn::start(error);
    if (!standIn) {
        state.SkipWithError(("the stand-in did not start: " + error).c_str());
        return std::nullopt;
    }
    auto registrar = makeClient(standIn->server->origin(), standIn->caFile);
    if (!succeeds([&](auto done) {
            registrar->registerAccount("pat@example.com", "bench-password", "0400 000 000", "Pat",
                                       std::string("australia"), done);
        })) {
        state.SkipWithError("registering a parent failed");
        return std::nullopt;
    }
    return standIn;
}

void RequestsInARow_StandIn(benchmark::State& state) {
    Environment environment;
    auto standIn = standInWithParent(state);
    if (!standIn) {
        return;
    }
    runRequestsInARow(state, standIn->server->origin(), standIn->caFile, nullptr);
}
BENCHMARK(RequestsInARow_StandIn)
    ->Name("RequestsInARow/StandIn")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

constexpr int signInsAtOnce = 6;

std::string parentEmail(int index) { return "parent-" + std::to_string(index) + "@example.com"; }
constexpr const char* parentPassword = "bench-password";

// Counts answers from operations started together and notes when the last one came.
struct Answers {
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    int failed = 0;
    Clock::time_point last;

    void note(bool succeeded) {
        std::lock_guard lock(mutex);
        ++count;
        if (!succeeded) ++failed;
        last = Clock::now();
        arrived.notify_all();
    }
    int answered() {
        std::lock_guard lock(mutex);
        return count;
    }
    int failedCount() {
        std::lock_guard lock(mutex);
        return failed;
    }
    Clock::time_point lastAnswer() {
        std::lock_guard lock(mutex);
        return last;
    }
    bool waitFor(int expected) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, patience, [&] { return count == expected; });
    }
};

void StandInSignIns(benchmark::State& state) {
    Environment environment;
    auto standIn = standInWithParent(state);
    if (!standIn) {
        return;
    }
    const auto origin = standIn->server->origin();
    std::vector<std::unique_ptr<client::NetworkService>> signers;
    for (int i = 0; i < signInsAtOnce; ++i) {
        signers.push_back(makeClient(origin, standIn->caFile));
        if (!succeeds([&](auto done) {
                signers.back()->registerAccount(parentEmail(i), parentPassword, "0400 000 000",
                                                "Parent " + std::to_string(i), std::string("australia"), done);
            })) {
            state.SkipWithError("registering the parents failed");
            return;
        }
    }
    // Every token the sign-ins hand out is valid, so the cheap request succeeds whichever one the
    // client holds when it is sent.
    auto cheap = makeClient(origin, standIn->caFile);
    if (!succeeds([&](auto done) { cheap->getFamily(done); })) {
        state.SkipWithError("the first getFamily failed");
        return;
    }

    double singleSeconds = 0;
    double sixSeconds = 0;
    double cheapIdleSeconds = 0;
    double cheapDuringSeconds = 0;
    double sixCpuSeconds = 0;
    double doneAtStart = 0;
    double doneFirst = 0;
    for (auto _ : state) {
        const auto singleStart = Clock::now();
        if (!succeeds([&](auto done) { signers[0]->login(parentEmail(0), parentPassword, done); })) {
            state.SkipWithError("a sign-in failed");
            break;
        }
        const double single = secondsSince(singleStart);

        const auto idleStart = Clock::now();
        if (!succeeds([&](auto done) { cheap->getFamily(done); })) {
            state.SkipWithError("getFamily failed");
            break;
        }
        cheapIdleSeconds += secondsSince(idleStart);

        auto answers = std::make_shared<Answers>();
        const auto sixStart = Clock::now();
        const auto cpuStart = std::clock();
        for (int i = 0; i < signInsAtOnce; ++i) {
            signers[static_cast<std::size_t>(i)]->login(parentEmail(i), parentPassword,
                                                        [answers](auto result) { answers->note(result.has_value()); });
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(single / 4));
        doneAtStart += answers->answered();
        const auto duringStart = Clock::now();
        const bool cheapSucceeded = succeeds([&](auto done) { cheap->getFamily(done); });
        cheapDuringSeconds += secondsSince(duringStart);
        doneFirst += answers->answered();
        if (!answers->waitFor(signInsAtOnce) || answers->failedCount() > 0 || !cheapSucceeded) {
            state.SkipWithError("a sign-in or the request made meanwhile failed");
            break;
        }
        const double six = std::chrono::duration<double>(answers->lastAnswer() - sixStart).count();
        sixCpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.SetIterationTime(six);
        singleSeconds += single;
        sixSeconds += six;
    }
    const auto iterations = static_cast<double>(state.iterations());
    if (iterations > 0 && singleSeconds > 0) {
        state.counters["single_ms"] = singleSeconds / iterations * 1000;
        state.counters["six_ms"] = sixSeconds / iterations * 1000;
        state.counters["ratio"] = sixSeconds / singleSeconds;
        state.counters["six_cpu_per_wall"] = sixCpuSeconds / sixSeconds;
        state.counters["cheap_idle_ms"] = cheapIdleSeconds / iterations * 1000;
        state.counters["cheap_during_ms"] = cheapDuringSeconds / iterations * 1000;
        state.counters["signins_done_at_start"] = doneAtStart / iterations;
        state.counters["signins_done_first"] = doneFirst / iterations;
    }
}
BENCHMARK(StandInSignIns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
