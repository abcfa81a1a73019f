#pragma once

#include "Patience.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace norvanta::platform {

// A main run loop and clock on virtual time, for tests. Constructing one installs it as the main
// run loop and the clock; destroying it restores what was installed before. The thread that
// constructs it is the main thread.
class TestRunLoop final : public MainRunLoop, public Clock {
public:
    explicit TestRunLoop(WallTime start = defaultStart());
    ~TestRunLoop() override;
    TestRunLoop(const TestRunLoop&) = delete;
    TestRunLoop& operator=(const TestRunLoop&) = delete;

    // 2026-01-01T00:00:00Z.
    static WallTime defaultStart();

    // MainRunLoop
    void post(Work work) override;
    TimerId schedule(Seconds delay, Work work) override;
    void cancel(TimerId id) override;
    bool isMainThread() const override;

    // Clock
    WallTime now() const override;
    MonotonicTime monotonicNow() const override;
    // Blocks a background thread until virtual time has advanced by the interval (advance()
    // stops at its wake time). Calling it on the main thread is a programming error: nothing
    // could advance the time.
    void sleepFor(Seconds interval) override;

    // Runs posted work (not timers) until none is left.
    void runPending();
    // Moves virtual time forward by `interval`, running every timer and delayed block that falls
    // due, in time order (and posted work between them), each at its own due time.
    void advance(Seconds interval);
    // Runs posted work as it arrives from other threads until `done` holds or `realLimit` of real
    // time has passed; returns whether `done` held. Virtual time does not move.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds realLimit = testing::patience);
    // Number of timers and delayed blocks still scheduled.
    std::size_t scheduledCount() const;
    // Number of background threads blocked in sleepFor(). A test waits for a sleeper with
    // runUntil([&] { return loop.sleepingCount() == 1; }) before advancing past its wake time.
    std::size_t sleepingCount() const;

private:
    bool runOnePosted(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id mainThread_;
    std::deque<Work> posted_;
    struct Entry {
        TimerId id;
        Work work;
    };
    std::multimap<std::chrono::nanoseconds, Entry> timers_;  // due time since start
    std::multiset<std::chrono::nanoseconds> sleepers_;       // wake times of sleepFor() callers
    bool closing_ = false;
    std::chrono::nanoseconds elapsed_{0};
    WallTime start_;
    MainRunLoop* previousLoop_;
    bool hadPreviousLoop_;
    Clock* previousClock_;
};

}  // namespace norvanta::platform
