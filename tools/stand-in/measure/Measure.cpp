// norvanta-stand-in-measure: runs a stand-in in-process with the production password cost and
// prints how it behaves under load: sign-ins at once against one sign-in, a cheap request made
// while they run, connections and latency of 200 requests in a row on one client, and the rate of
// requests once many devices exist; then, on virtual time, what one family's made-up activity
// holds in memory at the stored-state limits. Real time otherwise; it is a measuring tool, not a
// test.

#include <curl/curl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "StandInServer.h"
#include "doubles/TestRunLoop.h"

namespace {

using Clock = std::chrono::steady_clock;
using norvanta::standin::ServiceOptions;
using norvanta::standin::StandInServer;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Reply {
    long status = 0;
    std::string body;
    long connects = 0;
};

class Client {
public:
    Client(std::string origin, std::string caFile) : origin_(std::move(origin)), caFile_(std::move(caFile)) {
        curl_ = curl_easy_init();
    }
    ~Client() { curl_easy_cleanup(curl_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Reply send(const std::string& method, const std::string& path, const std::string& body = {},
               const std::string& token = {}) {
        Reply reply;
        curl_easy_reset(curl_);
        curl_easy_setopt(curl_, CURLOPT_URL, (origin_ + path).c_str());
        curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile_.c_str());
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        std::string authorization = "Authorization: Bearer " + token;
        if (!token.empty()) headers = curl_slist_append(headers, authorization.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        if (method != "GET") {
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        curl_easy_setopt(
            curl_, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
                static_cast<std::string*>(out)->append(data, size * count);
                return size * count;
            });
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
        curl_easy_perform(curl_);
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &reply.connects);
        curl_slist_free_all(headers);
        return reply;
    }

private:
    std::string origin_;
    std::string caFile_;
    CURL* curl_;
};

std::string registerBody(const std::string& email) {
    return nlohmann::json{{"email", email}, {"password", "secret-pass"}, {"phone", ""}, {"name", "Pat"}}.dump();
}

std::string loginBody(const std::string& email) {
    return nlohmann::json{{"email", email}, {"password", "secret-pass"}}.dump();
}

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

}  // namespace

int main() {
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
