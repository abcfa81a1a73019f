// The cost of strict, table-driven reading for the two largest bodies the service sends (a
// device's DNS log and the children list), beside two nlohmann figures for the same text:
//   SaxFloor       a SAX pass that keeps nothing: tokenising and number/string decoding only, the
//                  least any reader of this text can spend;
//   DocumentParse  nlohmann::json::parse building the whole document tree;
//   Read           our strict reader, from text to the finished record.

#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "records/Records.h"

namespace {

using namespace norvanta::records;

// Builds 10,000-style log text by filling a record and writing it, so the text has exactly the
// form the writer emits. The fields vary with i: ids count up from 1,000,000, domains repeat every
// 97 entries, every third query is "AAAA" and every fifth is blocked. For example, i = 3 gives
// cdn3, AAAA, not blocked, minute 13.
std::string dnsLogsText(int entries) {
    DNSLogsResponse response;
    response.logs.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        DNSLog log;
        log.id = 1'000'000 + i;
        log.deviceId = "7f3c2a9e-5b1d-4c8e-9a6f-0d2e4b6c8a1f";
        log.parentId = "0b9d8c7e-6f5a-4b3c-2d1e-0f9a8b7c6d5e";
        log.domain = "cdn" + std::to_string(i % 97) + ".images.example-site.com.au";
        log.queryType = i % 3 == 0 ? "AAAA" : "A";
        log.wasBlocked = i % 5 == 0;
        // 10 + i % 50 runs from 10 to 59, so the minute always has two digits and every timestamp
        // keeps one fixed shape.
        log.timestamp = "2024-05-01T10:" + std::to_string(10 + i % 50) + ":00.123456Z";
        response.logs.push_back(std::move(log));
    }
    return write(response);
}

// The id joins child and index, so each device in a generated list is distinct, and the DoH
// endpoint repeats that id.
Device device(int child, int index) {
    Device d;
    d.id = "dev-" + std::to_string(child) + "-" + std::to_string(index) + "-5b1d-4c8e-9a6f-0d2e4b6c8a1f";
    d.parentId = "0b9d8c7e-6f5a-4b3c-2d1e-0f9a8b7c6d5e";
    d.childId = "child-" + std::to_string(child);
    d.deviceName = "Sam's iPhone " + std::to_string(index);
    d.deviceType = index % 2 == 0 ? "ios" : "android";
    d.dohEndpoint = "https://doh.example.com/dns-query/" + d.id;
    d.isActive = true;
    d.createdAt = "2024-01-01T08:00:00Z";
    d.updatedAt = "2024-05-01T08:00:00Z";
    d.friendlyName = "Sam's phone";
    // Every third device (index 0, 3, …) is online, so both values of the flag appear in the text.
    d.isOnline = index % 3 == 0;
    d.lastSeenAt = "2024-05-01T09:59:00Z";
    return d;
}

// Each of `children` children gets `devicesEach` devices and a three-blocked, one-allowed policy.
// One unassigned device, numbered as child 99, is added at the end. For 50 × 5 that is 250
// assigned devices plus 1 unassigned.
std::string childrenText(int children, int devicesEach) {
    ChildrenResponse response;
    for (int c = 0; c < children; ++c) {
        ChildProfileWithDevices child;
        child.id = "child-" + std::to_string(c);
        child.familyId = "fam-0b9d8c7e";
        child.name = "Child " + std::to_string(c);
        // Birth years cycle through 2012 to 2019.
        child.birthYear = 2012 + c % 8;
        child.displayOrder = c;
        child.isActive = true;
        child.createdAt = "2024-01-01T08:00:00Z";
        child.updatedAt = "2024-05-01T08:00:00Z";
        for (int d = 0; d < devicesEach; ++d) child.devices.push_back(device(c, d));
        ChildPolicy policy;
        policy.id = "pol-" + std::to_string(c);
        policy.childId = child.id;
        policy.familyId = child.familyId;
        policy.blockMode = "blacklist";
        policy.blockedDomains = {"games.example.com", "video.example.net", "social.example.org"};
        policy.allowedDomains = {"school.example.edu.au"};
        policy.createdAt = "2024-01-01T08:00:00Z";
        policy.updatedAt = "2024-05-01T08:00:00Z";
        child.policy = policy;
        response.children.push_back(std::move(child));
    }
    response.unassignedDevices.push_back(device(99, 0));
    return write(response);
}

// A function-local static builds the text on first use, which happens before a benchmark's timed
// loop. Later benchmarks reuse the same string, so generation is never measured.
const std::string& logs() {
    static const std::string text = dnsLogsText(10'000);
    return text;
}

const std::string& children() {
    static const std::string text = childrenText(50, 5);
    return text;
}

// Accepts every event and keeps nothing.
struct DiscardingSax {
    using json = nlohmann::json;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

void SaxFloor(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        DiscardingSax sax;
        bool parsed = nlohmann::json::sax_parse(text, &sax);
        if (!parsed) state.SkipWithError("the text does not parse");
        // Keeps the result observed, so the parse cannot be optimised away.
        benchmark::DoNotOptimize(parsed);
    }
    // Bytes per iteration times iterations lets the library report throughput, comparable across
    // the three readers of one text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void DocumentParse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // No callback and exceptions off: bad text yields a discarded value instead of throwing,
        // and the result is not checked here.
        auto document = nlohmann::json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

template <class Record>
void StrictRead(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // read returns either the record or an error. A failure skips the benchmark with the
        // reader's own description, so a wrong figure is never reported as a success.
        auto record = read<Record>(text);
        if (!record) state.SkipWithError(record.error().description().c_str());
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Each body is run through all three readers on the same cached string, so their times differ only
// by reader.
void BM_DNSLogs10000_SaxFloor(benchmark::State& state) { SaxFloor(state, logs()); }
void BM_DNSLogs10000_DocumentParse(benchmark::State& state) { DocumentParse(state, logs()); }
void BM_DNSLogs10000_Read(benchmark::State& state) { StrictRead<DNSLogsResponse>(state, logs()); }
void BM_Children50x5_SaxFloor(benchmark::State& state) { SaxFloor(state, children()); }
void BM_Children50x5_DocumentParse(benchmark::State& state) { DocumentParse(state, children()); }
void BM_Children50x5_Read(benchmark::State& state) { StrictRead<ChildrenResponse>(state, children()); }

BENCHMARK(BM_DNSLogs10000_SaxFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DNSLogs10000_DocumentParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DNSLogs10000_Read)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Children50x5_SaxFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Children50x5_DocumentParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Children50x5_Read)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
