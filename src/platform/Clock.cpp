/*
 * Supplies the process-wide clock: SystemClock forwards to the standard wall and steady clocks,
 * and clock() returns whichever Clock installClock last stored, or the one static SystemClock when
 * none is.
 */
#include "Clock.h"

#include <atomic>
#include <thread>

namespace norvanta::platform {

WallTime SystemClock::now() const { return std::chrono::system_clock::now(); }

MonotonicTime SystemClock::monotonicNow() const { return std::chrono::steady_clock::now(); }

void SystemClock::sleepFor(Seconds interval) {
    // A zero or negative interval returns at once without sleeping.
    if (interval > Seconds::zero()) {
        std::this_thread::sleep_for(interval);
    }
}

namespace {
SystemClock systemClock;
std::atomic<Clock*> installedClock{nullptr};
}  // namespace

Clock& clock() {
    Clock* installed = installedClock.load(std::memory_order_acquire);
    return installed ? *installed : systemClock;
}

void installClock(Clock* clock) { installedClock.store(clock, std::memory_order_release); }

}  // namespace norvanta::platform
