// norvanta-stand-in-state-measure: fills one family to the stored-state limits (devices, their
// activity, children, invitations, sessions) on virtual time, with the state kept in a file, and
// prints what keeping it costs: the file's size, the time to copy the state (what the writer
// holds the store's shared lock for), to encode and write it to disk (temporary file, sync,
// rename; outside the lock), and to load it at start. Real time for the measured steps; it is a measuring tool, not a test.
// With --keep FILE it leaves a copy of the filled file there, for trying a stand-in on it.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "StandInService.h"
#include "StateCoding.h"
#include "StateFile.h"
#include "Store.h"
#include "doubles/TestRunLoop.h"

namespace {

using Clock = std::chrono::steady_clock;
using norvanta::standin::ServiceOptions;
using norvanta::standin::StandInService;
using norvanta::standin::Store;

// Takes its readings from the steady clock, so the virtual time that loop.advance moves never
// enters the measured figures.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string body(const nlohmann::json& value) { return value.dump(); }

}  // namespace

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    namespace fs = std::filesystem;
    // The process id in the folder name keeps two runs from sharing a folder; the whole folder is
    // removed at the end.
    const fs::path folder = fs::temp_directory_path() / ("norvanta-state-measure-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "state.json";

    norvanta::platform::TestRunLoop loop;
    ServiceOptions options;
    options.logRequests = false;
    options.passwordIterations = 1000;
    options.tokenLifetime = 24h;
    // Pointing stateFile here makes the service keep its state in this file, which is read back
    // after the service is gone.
    options.stateFile = file.string();
    const auto limits = options.limits;
    {
        StandInService service(options);
        // The folder is new, so this loads an empty state; any error is printed and the tool exits
        // with 1.
        if (auto loaded = service.loadState(); !loaded) {
            std::fprintf(stderr, "%s\n", loaded.error().c_str());
            return 1;
        }
        auto reply = service.handle({"POST", "/api/v1/auth/register", "",
                                     body({{"email", "full@example.com"}, {"password", "secret-pass"}, {"phone", ""},
                                           {"name", "Pat"}}),
                                     "127.0.0.1"});
        // The registration's token becomes the bearer for every call below; a reply without one
        // leaves just "Bearer ".
        std::string bearer = "Bearer " + nlohmann::json::parse(reply.body).value("token", "");
        // Registering already returned a token, so the loop starts at 1 and logs in
        // sessionsPerParent - 1 more times.
        for (std::size_t s = 1; s < limits.sessionsPerParent; ++s) {
            service.handle({"POST", "/api/v1/auth/login", "",
                            body({{"email", "full@example.com"}, {"password", "secret-pass"}}), "127.0.0.1"});
        }
        // The replies to these fills are ignored; only the state they leave behind matters.
        for (std::size_t c = 0; c < limits.childrenPerFamily; ++c) {
            service.handle({"POST", "/api/v1/children", bearer, body({{"name", "Child " + std::to_string(c)}}),
                            "127.0.0.1"});
        }
        for (std::size_t i = 0; i < limits.invitationsPerFamily; ++i) {
            service.handle({"POST", "/api/v1/family/invite", bearer, body({{"invitee_name", "Lee"}}), "127.0.0.1"});
        }
        std::vector<std::string> devices;
        for (std::size_t d = 0; d < limits.devicesPerFamily; ++d) {
            auto added = service.handle({"POST", "/api/v1/enrollment/manual", bearer,
                                         R"({"device_name":"TV","device_type":"smarttv"})", "127.0.0.1"});
            // Each device's id is taken from the reply's "device" object and is empty if the reply
            // has none.
            devices.push_back(nlohmann::json::parse(added.body)["device"].value("id", ""));
        }
        // A virtual span of logsPerDevice + 100 query intervals; for example, 1000 entries and
        // 60-second intervals give 1100 × 60 s = 66,000 s.
        const auto needed = options.queryInterval * static_cast<long>(limits.logsPerDevice + 100);
        // In each activity window, every device checks in once, then virtual time moves on a whole
        // window.
        for (auto elapsed = 0s; elapsed < needed; elapsed += options.activityWindow) {
            for (const auto& id : devices) {
                service.handle({"POST", "/api/v1/device/checkin", "",
                                body({{"device_id", id}, {"device_type", "smarttv"}}), "127.0.0.1"});
            }
            loop.advance(options.activityWindow);
        }
        // Reads each device's activity; the replies are not used.
        for (const auto& id : devices) {
            service.handle({"GET", "/api/v1/devices/" + id + "/logs?limit=1000", bearer, "", "127.0.0.1"});
        }
    }  // ending the service writes the last change

    // The service's scope has ended, so this reads the file as it finally wrote it.
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int rounds = 5;
    double load = 0;
    double snapshot = 0;
    double encode = 0;
    double write = 0;
    std::size_t entries = 0;
    for (int round = 0; round < rounds; ++round) {
        // A new Store each round, so decodeState always starts from empty state.
        Store store(options);
        auto start = Clock::now();
        // The load figure covers only decoding the text already in memory, not reading the file.
        if (auto decoded = norvanta::standin::decodeState(text, store); !decoded) {
            std::fprintf(stderr, "%s\n", decoded.error().c_str());
            return 1;
        }
        load += millisecondsSince(start);
        // Reset each round, so the printed count is the last round's, which is the same for every
        // round.
        entries = 0;
        for (const auto& [id, device] : store.devices) entries += device.logs.size();
        start = Clock::now();
        auto copy = norvanta::standin::copyState(store);
        snapshot += millisecondsSince(start);
        start = Clock::now();
        std::string again = norvanta::standin::encodeState(*copy);
        encode += millisecondsSince(start);
        start = Clock::now();
        // Each round overwrites the file, while text still holds what the service wrote, so every
        // round decodes the same input.
        if (auto written = norvanta::standin::writeFileAtomically(file, again); !written) {
            std::fprintf(stderr, "%s\n", written.error().c_str());
            return 1;
        }
        write += millisecondsSince(start);
    }
    // Size in MB is bytes / 1e6: 12,500,000 bytes prints 12.5. Each time is a five-round sum
    // divided by rounds.
    std::printf(
        "state file of one family at the limits (%zu devices, %zu activity entries, %zu children, %zu invitations, "
        "%zu sessions): %.1f MB; copy %.0f ms (under the shared lock), then outside the lock encode %.0f ms and "
        "write %.0f ms (temporary file, sync, rename); load at start %.0f ms; mean of %d\n",
        limits.devicesPerFamily, entries, limits.childrenPerFamily, limits.invitationsPerFamily,
        limits.sessionsPerParent, static_cast<double>(text.size()) / 1e6, snapshot / rounds, encode / rounds,
        write / rounds, load / rounds, rounds);
    // Recognised only as exactly "--keep FILE"; it copies the file last written by the rounds and
    // overwrites FILE if it exists.
    if (argc == 3 && std::string(argv[1]) == "--keep") {
        fs::copy_file(file, argv[2], fs::copy_options::overwrite_existing);
    }
    fs::remove_all(folder);
    return 0;
}
