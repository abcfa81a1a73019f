// What one refresh of an activity list costs for a batch of 10,000 DNS log entries: keeping the
// entries of one kind, one per base domain (case folded), and applying the result to the list
// model by key, beside a plain copy of the same entries (the least any handling of the batch
// spends: every entry's texts are copied once).
//   Copy             std::vector<DNSLog> copied
//   SitesRefresh     blocked entries, no cap, into the model; two batches alternate so that rows
//                    move, change and come and go as in a live refresh; the reducer remembers
//                    names between batches, as on screen
//   SitesColdNames   the same with a reducer that has seen no name yet (the first refresh)
//   RecentRefresh    every entry, at most 10 sites (the Real-Time tab)
//   AllDistinctCold  the worst case: 10,000 different sites, none seen before, all kept
//   AllDistinctReduceOnly  the same without the model, to tell the two costs apart

#include "parent/children/ActivityListModel.h"
#include "parent/children/ActivityReducer.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using norvanta::parent::ActivityListModel;
using norvanta::parent::ActivityReducer;
using norvanta::records::DNSLog;

constexpr int entries = 10'000;
constexpr int sites = 150;

// Entries newest first, over `sites` base domains reached through a few host names each, some in
// capitals; one in four blocked. `shift` moves which site is looked up when, so that two batches
// order the sites differently.
std::vector<DNSLog> batch(int shift, int siteCount = sites) {
    std::vector<DNSLog> logs;
    logs.reserve(entries);
    const char* hosts[] = {"www.", "cdn.", "api.", "IMG.", ""};
    for (int i = 0; i < entries; ++i) {
        const int site = (i * 7 + shift) % siteCount;
        DNSLog log;
        log.id = 5'000'000 - i - shift;
        log.deviceId = "7f3c2a9e-5b1d-4c8e-9a6f-0d2e4b6c8a1f";
        log.parentId = "0b9d8c7e-6f5a-4b3c-2d1e-0f9a8b7c6d5e";
        log.domain =
            std::string(hosts[(i + shift) % 5]) + "site" + std::to_string(site) + (site % 10 == 0 ? ".co.uk" : ".com");
        log.queryType = i % 3 == 0 ? "AAAA" : "A";
        log.wasBlocked = site % 4 == 0;
        log.timestamp = "2026-05-01T10:" + std::to_string(10 + (entries - i) / 200 % 50) + ":00.123456Z";
        logs.push_back(std::move(log));
    }
    return logs;
}

const std::vector<DNSLog>& batchA() {
    static const auto logs = batch(0);
    return logs;
}
const std::vector<DNSLog>& batchB() {
    static const auto logs = batch(37);
    return logs;
}
const std::vector<DNSLog>& batchDistinct() {
    static const auto logs = batch(0, entries);
    return logs;
}
const std::vector<std::string> allowed{"site4.com", "SITE8.com", "site12.com"};

void Copy(benchmark::State& state) {
    bool flip = false;
    for (auto _ : state) {
        std::vector<DNSLog> copy = (flip = !flip) ? batchA() : batchB();
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

void refresh(benchmark::State& state, ActivityReducer::Keep keep, std::optional<std::size_t> cap, bool coldNames) {
    ActivityReducer reducer;
    ActivityListModel model;
    bool flip = false;
    for (auto _ : state) {
        if (coldNames) {
            state.PauseTiming();
            reducer = ActivityReducer();
            state.ResumeTiming();
        }
        model.apply(reducer.reduce((flip = !flip) ? batchA() : batchB(), keep, cap), allowed);
        benchmark::DoNotOptimize(model.count());
    }
    state.counters["rows"] = model.count();
}

void AllDistinctCold(benchmark::State& state) {
    ActivityListModel model;
    for (auto _ : state) {
        state.PauseTiming();
        ActivityReducer reducer;
        model.apply({}, allowed);
        state.ResumeTiming();
        model.apply(reducer.reduce(batchDistinct(), ActivityReducer::Keep::all), allowed);
        benchmark::DoNotOptimize(model.count());
    }
    state.counters["rows"] = model.count();
}

void AllDistinctReduceOnly(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ActivityReducer reducer;
        state.ResumeTiming();
        auto rows = reducer.reduce(batchDistinct(), ActivityReducer::Keep::all);
        benchmark::DoNotOptimize(rows.data());
    }
}

void SitesRefresh(benchmark::State& state) { refresh(state, ActivityReducer::Keep::blocked, std::nullopt, false); }
void SitesColdNames(benchmark::State& state) { refresh(state, ActivityReducer::Keep::blocked, std::nullopt, true); }
void RecentRefresh(benchmark::State& state) { refresh(state, ActivityReducer::Keep::all, 10, false); }

BENCHMARK(Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(SitesRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(SitesColdNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecentRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllDistinctCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllDistinctReduceOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
