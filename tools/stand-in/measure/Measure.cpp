// norvanta-stand-in-measure: runs a stand-in in-process with the production password cost and
// prints how it behaves under load: sign-ins at once against one sign-in, a cheap request made
// while they run, connections and latency of 200 requests in a row on one client, and the rate of
// requests once many devices exist; then, on virtual time, what one family's made-up activity
// holds in memory at the stored-state limits. Real time otherwise; it is a measuring tool, not a
// test.
//
// With --program PATH it measures a stand-in program instead, started on the cores given by
// --server-cores (default 0,1) while its clients run on --client-cores (default 2-7):
//   flood  a reader's GET /children, one after another, while 32 and then 64 connections loop
//          wrong-password sign-ins for one account (the program's arguments after "--" are
//          passed on, e.g. to lift the sign-in limits and see hashing's share alone)
//   logs   50 clients reading one device's activity, then the same 50 on GET /children:
//          requests per second, median and 99th percentile

#include <curl/curl.h>
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "MeasureSupport.h"
#include "StandInServer.h"
#include "doubles/TestRunLoop.h"

namespace {

using namespace norvanta::standin::measure;

using norvanta::standin::ServiceOptions;
using norvanta::standin::StandInServer;

// Heap bytes in use.
std::size_t heapInUse() { return mallinfo2().uordblks; }

// One family filling the default limits: as many devices as it may add, each kept making traffic
// until it holds as many entries as it may keep; prints the heap those entries take.
void measureStoredActivity() {
    using namespace std::chrono_literals;
    norvanta::platform::TestRunLoop loop;
    ServiceOptions options;
    options.logRequests = false;
    options.passwordIterations = 1000;
    options.tokenLifetime = 24h;  // the one session outlives the hours of traffic
    const auto limits = options.limits;
    norvanta::standin::StandInService service(options);
    auto reply = service.handle({"POST", "/api/v1/auth/register", "", registerBody("full@example.com"), "127.0.0.1"});
    std::string bearer = "Bearer " + nlohmann::json::parse(reply.body).value("token", "");
    std::vector<std::string> devices;
    for (std::size_t d = 0; d < limits.devicesPerFamily; ++d) {
        auto added = service.handle({"POST", "/api/v1/enrollment/manual", bearer,
                                     R"({"device_name":"TV","device_type":"smarttv"})", "127.0.0.1"});
        devices.push_back(nlohmann::json::parse(added.body)["device"].value("id", ""));
    }
    const std::size_t before = heapInUse();
    // A check-in every activity window, until each device has made more queries than it keeps.
    const auto needed = options.queryInterval * static_cast<long>(limits.logsPerDevice + 100);
    for (auto elapsed = 0s; elapsed < needed; elapsed += options.activityWindow) {
        for (const auto& id : devices) {
            service.handle({"POST", "/api/v1/device/checkin", "",
                            nlohmann::json{{"device_id", id}, {"device_type", "smarttv"}}.dump(), "127.0.0.1"});
        }
        loop.advance(options.activityWindow);
    }
    std::size_t entries = 0;
    for (const auto& id : devices) {
        auto logs = service.handle({"GET", "/api/v1/devices/" + id + "/logs?limit=1000", bearer, "", "127.0.0.1"});
        entries += nlohmann::json::parse(logs.body)["logs"].size();
    }
    const double perEntry = static_cast<double>(heapInUse() - before) / static_cast<double>(entries);
    std::printf(
        "made-up activity: %zu devices of one family keep %zu entries, %.0f bytes each: %.1f MB per family, "
        "%.0f MB for the %zu registrations one address may keep\n",
        devices.size(), entries, perEntry, perEntry * static_cast<double>(entries) / 1e6,
        perEntry * static_cast<double>(entries) * static_cast<double>(limits.registrationsPerSource) / 1e6,
        limits.registrationsPerSource);
}

// -- measuring a stand-in program from outside ----------------------------------------------------

// A reader's GET /children, one after another, while `flooders` connections loop wrong-password
// sign-ins for one account.
void measureFlood(const Program& program, int flooders, const std::string& readerToken) {
    std::atomic<bool> stop{false};
    std::array<std::atomic<long>, 4> answers{};  // 400, 429, 503, other
    std::vector<std::thread> threads;
    for (int i = 0; i < flooders; ++i) {
        threads.emplace_back([&] {
            Client client(program.origin, program.caFile);
            while (!stop) {
                auto reply = client.send("POST", "/api/v1/auth/login", nlohmann::json{{"email", "flood@example.com"},
                                                                                       {"password", "wrong-pass"}}
                                                                                          .dump());
                std::size_t slot = reply.status == 400 ? 0 : reply.status == 429 ? 1 : reply.status == 503 ? 2 : 3;
                ++answers[slot];
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto& count : answers) count = 0;
    Client reader(program.origin, program.caFile);
    std::vector<double> waits;
    long failed = 0;
    auto start = Clock::now();
    while (secondsSince(start) < 10.0) {
        auto sent = Clock::now();
        auto reply = reader.send("GET", "/api/v1/children", {}, readerToken);
        waits.push_back(secondsSince(sent) * 1000);
        if (reply.status != 200) ++failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    double elapsed = secondsSince(start);
    long counted[4];
    for (std::size_t i = 0; i < 4; ++i) counted[i] = answers[i];
    stop = true;
    for (auto& thread : threads) thread.join();
    std::printf(
        "%d connections flooding sign-ins: reader GET /children median %.1f ms, p90 %.1f ms, max %.1f ms over %zu "
        "requests (%ld not 200); flood answered per second: %.0f x 400, %.0f x 429, %.0f x 503, %.0f other\n",
        flooders, percentile(waits, 0.5), percentile(waits, 0.9), percentile(waits, 1.0), waits.size(), failed,
        static_cast<double>(counted[0]) / elapsed, static_cast<double>(counted[1]) / elapsed,
        static_cast<double>(counted[2]) / elapsed, static_cast<double>(counted[3]) / elapsed);
    std::fflush(stdout);
}

// `clients` clients, each on its own connection, sending `path` one after another for `seconds`.
void measureReads(const Program& program, const std::string& name, const std::string& path, const std::string& token,
                  int clients, double seconds) {
    std::vector<std::vector<double>> waits(static_cast<std::size_t>(clients));
    std::atomic<long> failed{0};
    std::vector<std::thread> threads;
    auto start = Clock::now();
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            Client client(program.origin, program.caFile);
            auto& mine = waits[static_cast<std::size_t>(i)];
            while (secondsSince(start) < seconds) {
                auto sent = Clock::now();
                if (client.send("GET", path, {}, token).status != 200) ++failed;
                mine.push_back(secondsSince(sent) * 1000);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    double elapsed = secondsSince(start);
    std::vector<double> all;
    for (auto& mine : waits) all.insert(all.end(), mine.begin(), mine.end());
    std::printf("%d clients on %s: %.0f requests/s, median %.2f ms, p99 %.1f ms, max %.1f ms (%ld not 200)\n",
                clients, name.c_str(), static_cast<double>(all.size()) / elapsed, percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 1.0), failed.load());
    std::fflush(stdout);
}

int measureProgram(int argc, char** argv) {
    std::string path;
    std::string serverCores = "0,1";
    std::string clientCores = "2-7";
    std::vector<std::string> scenarios;
    std::vector<std::string> extra;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            extra.assign(argv + i + 1, argv + argc);
            break;
        }
        if (arg == "--program" && i + 1 < argc) {
            path = argv[++i];
        } else if (arg == "--server-cores" && i + 1 < argc) {
            serverCores = argv[++i];
        } else if (arg == "--client-cores" && i + 1 < argc) {
            clientCores = argv[++i];
        } else {
            scenarios.push_back(arg);
        }
    }
    if (scenarios.empty()) scenarios = {"flood", "logs"};
    const cpu_set_t serverSet = parseCores(serverCores);
    const cpu_set_t clientSet = parseCores(clientCores);
    // The clients' threads inherit this.
    ::sched_setaffinity(0, sizeof clientSet, &clientSet);
    std::printf("program %s on cores %s, clients on cores %s\n", path.c_str(), serverCores.c_str(),
                clientCores.c_str());
    for (const auto& scenario : scenarios) {
        if (scenario == "flood") {
            Program program(path, serverSet, extra);
            if (program.origin.empty()) return 1;
            Client setup(program.origin, program.caFile);
            setup.send("POST", "/api/v1/auth/register", registerBody("flood@example.com"));
            auto reader = setup.send("POST", "/api/v1/auth/register", registerBody("reader@example.com"));
            std::string token = json(reader, "token");
            if (token.empty()) {
                std::fprintf(stderr, "register failed: %ld %s\n", reader.status, reader.body.c_str());
                return 1;
            }
            for (int flooders : {32, 64}) measureFlood(program, flooders, token);
        } else if (scenario == "logs") {
            std::vector<std::string> arguments{"--query-interval", "1"};
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            Program program(path, serverSet, arguments);
            if (program.origin.empty()) return 1;
            Client setup(program.origin, program.caFile);
            std::string token = json(setup.send("POST", "/api/v1/auth/register", registerBody("logs@example.com")), "token");
            auto child = setup.send("POST", "/api/v1/children", R"({"name":"Sam"})", token);
            auto childId = json(child, "id");
            auto manual = setup.send(
                "POST", "/api/v1/enrollment/manual",
                nlohmann::json{{"device_name", "TV"}, {"device_type", "smarttv"}, {"child_id", childId}}.dump(), token);
            auto parsed = nlohmann::json::parse(manual.body, nullptr, false);
            std::string device = parsed.is_object() ? parsed["device"].value("id", "") : "";
            if (token.empty() || device.empty()) {
                std::fprintf(stderr, "setting up a device failed: %s\n", manual.body.c_str());
                return 1;
            }
            // A page of 60 entries, the same size all through: one query a second, so wait for them.
            const std::string logs = "/api/v1/devices/" + device + "/logs?limit=60";
            std::size_t entries = 0;
            while (entries < 60) {
                setup.send("POST", "/api/v1/device/checkin",
                           nlohmann::json{{"device_id", device}, {"device_type", "smarttv"}}.dump());
                std::this_thread::sleep_for(std::chrono::seconds(1));
                auto page = nlohmann::json::parse(setup.send("GET", logs, {}, token).body, nullptr, false);
                entries = page.is_object() && page.contains("logs") ? page["logs"].size() : 0;
            }
            std::printf("one device with %zu activity entries a page\n", entries);
            for (int round = 0; round < 2; ++round) {
                measureReads(program, "GET /devices/:device/logs", logs, token, 50, 8.0);
                measureReads(program, "GET /children", "/api/v1/children", token, 50, 8.0);
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        int status = measureProgram(argc, argv);
        curl_global_cleanup();
        return status;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ServiceOptions options;
    options.logRequests = false;
    // The many-devices measurement fills 20 families of 1,000 devices, all registered from here.
    options.limits.devicesPerFamily = 1000;
    options.limits.registrationsPerSource = 100;
    auto started = StandInServer::start(options);
    if (!started) {
        std::fprintf(stderr, "could not start: %s\n", started.error().c_str());
        return 1;
    }
    StandInServer& server = **started;
    const std::string caFile =
        (std::filesystem::temp_directory_path() / ("norvanta-measure-" + std::to_string(::getpid()) + ".pem")).string();
    std::ofstream(caFile) << server.authorityPem();

    Client setup(server.origin(), caFile);
    for (int i = 0; i < 8; ++i) {
        auto reply =
            setup.send("POST", "/api/v1/auth/register", registerBody("p" + std::to_string(i) + "@example.com"));
        if (reply.status != 200) {
            std::fprintf(stderr, "register failed: %ld %s\n", reply.status, reply.body.c_str());
            return 1;
        }
    }

    // One sign-in alone (the best of three), then several at once.
    double single = 1e9;
    for (int i = 0; i < 3; ++i) {
        Client one(server.origin(), caFile);
        one.send("GET", "/api/v1/family/invite/NOCODE");  // connection made before the clock starts
        auto start = Clock::now();
        one.send("POST", "/api/v1/auth/login", loginBody("p0@example.com"));
        single = std::min(single, secondsSince(start));
    }
    std::printf("one sign-in: %.3f s\n", single);
    for (int count : {6, 8}) {
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<Client>(server.origin(), caFile));
            clients.back()->send("GET", "/api/v1/family/invite/NOCODE");
        }
        Client cheap(server.origin(), caFile);
        cheap.send("GET", "/api/v1/family/invite/NOCODE");
        auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                clients[i]->send("POST", "/api/v1/auth/login", loginBody("p" + std::to_string(i) + "@example.com"));
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto cheapStart = Clock::now();
        auto cheapReply = cheap.send("GET", "/api/v1/family/invite/NOCODE");
        double cheapTime = secondsSince(cheapStart);
        for (auto& thread : threads) thread.join();
        double all = secondsSince(start);
        std::printf("%d sign-ins at once: %.3f s = %.2f x one; a cheap request meanwhile: %.3f s (status %ld)\n", count,
                    all, all / single, cheapTime, cheapReply.status);
    }

    // 200 requests in a row on one client.
    {
        Client client(server.origin(), caFile);
        auto login = client.send("POST", "/api/v1/auth/login", loginBody("p0@example.com"));
        std::string token = nlohmann::json::parse(login.body).value("token", "");
        long connects = 0;
        auto start = Clock::now();
        for (int i = 0; i < 200; ++i) {
            connects += client.send("GET", "/api/v1/children", {}, token).connects;
        }
        double total = secondsSince(start);
        std::printf("200 requests in a row: %ld new connection(s), %.2f ms per request\n", connects,
                    total * 1000 / 200);
    }

    // Many devices: 20 families of 1,000 devices each, added in-process, then the request rate of
    // one more family over HTTPS.
    {
        auto& service = server.service();
        for (int f = 0; f < 20; ++f) {
            auto reply = service.handle({"POST", "/api/v1/auth/register", "",
                                         registerBody("many" + std::to_string(f) + "@example.com"), "127.0.0.1"});
            std::string bearer = "Bearer " + nlohmann::json::parse(reply.body).value("token", "");
            for (int d = 0; d < 1000; ++d) {
                auto init = service.handle(
                    {"POST", "/api/v1/enrollment/init", "",
                     nlohmann::json{
                         {"device_id", "hw-" + std::to_string(d)}, {"device_name", "Tablet"}, {"device_type", "ipad"}}
                         .dump(),
                     "10.0.0." + std::to_string(d % 250)});
                std::string code = nlohmann::json::parse(init.body).value("enrollment_code", "");
                service.handle({"POST", "/api/v1/enrollment/complete", bearer,
                                nlohmann::json{{"enrollment_code", code}, {"device_name", "Tablet"}}.dump(),
                                "127.0.0.1"});
            }
        }
        Client client(server.origin(), caFile);
        auto login = client.send("POST", "/api/v1/auth/login", loginBody("p1@example.com"));
        std::string token = nlohmann::json::parse(login.body).value("token", "");
        int count = 0;
        auto start = Clock::now();
        while (secondsSince(start) < 2.0) {
            client.send("GET", "/api/v1/children", {}, token);
            ++count;
        }
        std::printf("with 20,000 devices in other families: %.0f requests/s on one client\n",
                    count / secondsSince(start));
    }
    server.stop();
    measureStoredActivity();
    std::filesystem::remove(caFile);
    curl_global_cleanup();
    return 0;
}
