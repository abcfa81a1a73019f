// The client against the scripted HTTPS test service on 127.0.0.1.
//
// GetLogsTenDevices: getLogs over 10 devices whose answers each take 100 ms, beside one single
// request that takes 100 ms; the counter "ratio" is getLogs time over single-request time (the
// per-device requests run together, so the aim is under 1.5).
// TwoHundredRequestsInARow: 200 authenticated requests, one after another, from a fresh client;
// "connections" counts the TCP connections the service accepted (the aim is 1: one kept-alive
// TLS connection serves them all).

#include "TestService.h"
#include "client/NetworkService.h"
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/TestRunLoop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace norvanta;
using testing::Answer;
using testing::TestService;

constexpr const char* emptyLogs = R"({"logs":[]})";
constexpr const char* family =
    R"({"family":{"id":"f-1","name":"The Smiths","primary_parent_id":"p-1","created_at":"2026-01-01T00:00:00Z",)"
    R"("updated_at":"2026-01-01T00:00:00Z"},"members":[],"is_primary":true})";

struct Environment {
    platform::MemoryKeychain keychain;
    platform::MemoryDefaultsStore defaults;
    platform::TestRunLoop loop;
    TestService service;

    Environment() {
        // The client's console lines would only add terminal time to the figures.
        previousSink = platform::installLogSink([](const std::string&) {});
        platform::installKeychain(&keychain);
        platform::installDefaults(&defaults);
        defaults.set(client::NetworkService::regionKey, std::string("australia"));
        client::NetworkService::saveToken("bench-token");
    }
    ~Environment() {
        service.stop();
        platform::installKeychain(nullptr);
        platform::installDefaults(nullptr);
        platform::installLogSink(previousSink);
    }
    platform::LogSink previousSink;

    std::unique_ptr<client::NetworkService> makeClient() {
        client::ClientSettings settings;
        settings.australiaOrigin = settings.newZealandOrigin = settings.singaporeOrigin = service.origin();
        settings.caFile = service.caFile();
        return std::make_unique<client::NetworkService>(settings);
    }
};

using Clock = std::chrono::steady_clock;

void GetLogsTenDevices(benchmark::State& state) {
    Environment environment;
    const Answer slow{200, {{"Content-Type", "application/json"}}, emptyLogs, std::chrono::milliseconds(100)};
    std::vector<std::string> devices;
    for (int i = 0; i < 10; ++i) {
        devices.push_back("device-" + std::to_string(i));
        environment.service.on("GET", "/api/v1/devices/" + devices.back() + "/logs", slow);
    }
    environment.service.on("GET", "/api/v1/devices/single/logs", slow);
    auto client = environment.makeClient();

    double singleSeconds = 0;
    double logsSeconds = 0;
    for (auto _ : state) {
        const auto singleStart = Clock::now();
        std::promise<bool> single;
        client->getDeviceLogs("single", 10, 0, [&](auto result) { single.set_value(result.has_value()); });
        if (!single.get_future().get()) {
            state.SkipWithError("single request failed");
            break;
        }
        singleSeconds += std::chrono::duration<double>(Clock::now() - singleStart).count();

        const auto logsStart = Clock::now();
        bool done = false;
        bool succeeded = false;
        client->getLogs(devices, 60, 100, [&](auto result) {
            succeeded = result.has_value();
            done = true;
        });
        environment.loop.runUntil([&] { return done; }, std::chrono::seconds(30));
        const double elapsed = std::chrono::duration<double>(Clock::now() - logsStart).count();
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

void TwoHundredRequestsInARow(benchmark::State& state) {
    Environment environment;
    environment.service.on("GET", "/api/v1/family", Answer{200, {{"Content-Type", "application/json"}}, family});
    double connections = 0;
    double clientConnections = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto client = environment.makeClient();
        const auto before = environment.service.connectionCount();
        state.ResumeTiming();
        for (int i = 0; i < 200; ++i) {
            std::promise<bool> answered;
            client->getFamily([&](auto result) { answered.set_value(result.has_value()); });
            if (!answered.get_future().get()) {
                state.SkipWithError("request failed");
                return;
            }
        }
        state.PauseTiming();
        connections += static_cast<double>(environment.service.connectionCount() - before);
        clientConnections += static_cast<double>(client->connectionsOpened());
        client.reset();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["connections"] = connections / iterations;
    state.counters["client_connections"] = clientConnections / iterations;
    state.counters["requests_per_s"] = benchmark::Counter(200.0 * iterations, benchmark::Counter::kIsRate);
}
BENCHMARK(TwoHundredRequestsInARow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
