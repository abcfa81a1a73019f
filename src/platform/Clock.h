#pragma once

#include <chrono>

namespace norvanta::platform {

using WallTime = std::chrono::system_clock::time_point;
using MonotonicTime = std::chrono::steady_clock::time_point;
using Seconds = std::chrono::duration<double>;

// The only source of "now" and the only way to sleep. The application uses the system clock;
// tests install a virtual clock (TestRunLoop, in the test doubles of tests/support) so that hours
// of timers run in microseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual WallTime now() const = 0;
    virtual MonotonicTime monotonicNow() const = 0;
    // Blocks the calling thread (never the main thread) for the interval.
    virtual void sleepFor(Seconds interval) = 0;
};

class SystemClock final : public Clock {
public:
    WallTime now() const override;
    MonotonicTime monotonicNow() const override;
    void sleepFor(Seconds interval) override;
};

// The clock in force: the installed one, else the system clock.
Clock& clock();
// Installs a clock (nullptr restores the system clock). Not thread-safe against concurrent readers;
// install before starting work.
void installClock(Clock* clock);

}  // namespace norvanta::platform
