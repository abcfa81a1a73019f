/*
 * Holds the process-wide background service behind atomic pointers: either an installed service or
 * a maker that produces it on first request. childBackgroundService returns the installed one, or
 * else calls the maker and caches its result; with neither set it returns nullptr. Each install
 * clears the other slot, so the later install decides what is handed out.
 */
#include "app/ChildBackgroundService.h"

#include <atomic>

namespace norvanta::app {

namespace {
std::atomic<ChildBackgroundService*> installedBackgroundService{nullptr};
std::atomic<ChildBackgroundService& (*)()> backgroundServiceMaker{nullptr};
}  // namespace

ChildBackgroundService* childBackgroundService() {
    if (ChildBackgroundService* service = installedBackgroundService.load(std::memory_order_acquire)) return service;
    // The maker hands out one shared service, so two first callers install the same one.
    auto* const maker = backgroundServiceMaker.load(std::memory_order_acquire);
    if (maker == nullptr) return nullptr;
    ChildBackgroundService* service = &maker();
    installedBackgroundService.store(service, std::memory_order_release);
    return service;
}

void installChildBackgroundService(ChildBackgroundService* service) {
    // Clearing the maker means that installing nullptr leaves nothing to hand out, rather than
    // falling back to an earlier maker.
    backgroundServiceMaker.store(nullptr, std::memory_order_release);
    installedBackgroundService.store(service, std::memory_order_release);
}

void installChildBackgroundServiceMaker(ChildBackgroundService& (*maker)()) {
    // Dropping any installed or cached service sends the next request to this maker.
    installedBackgroundService.store(nullptr, std::memory_order_release);
    backgroundServiceMaker.store(maker, std::memory_order_release);
}

}  // namespace norvanta::app
