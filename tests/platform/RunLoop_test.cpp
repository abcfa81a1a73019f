/*
 * Tests a virtual-time main run loop double and the dispatch primitives built over it: timers,
 * serial and global queues, groups and semaphores. Each test constructs a TestRunLoop, which
 * installs itself as the main run loop and the clock for its lifetime. The test's thread then
 * drives it. advance moves virtual time forward, runs due blocks in time order, each at its own
 * time, and releases background threads blocked in sleepFor. runUntil and runPending run posted
 * work without moving time. LateRunLoop replaces the double where a test has to deliver timer
 * ticks late by hand.
 */
#include "doubles/TestRunLoop.h"
#include "platform/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace norvanta::platform;

namespace {

// Virtual seconds since the loop's start, as read by code running on it.
double secondsNow(const TestRunLoop& loop) {
    return std::chrono::duration<double>(loop.now() - TestRunLoop::defaultStart()).count();
}

// One block's run: its label and the virtual second it ran at. The defaulted == lets whole vectors
// be compared with EXPECT_EQ, and operator<< below lets gtest print a mismatch.
struct Event {
    std::string name;
    double at;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& event) { return out << event.name << "@" << event.at; }

// Installation nests like a stack: the inner loop replaces the outer one, and the outer one
// returns when the inner is destroyed. Once both are gone, clock() falls back to a SystemClock.
TEST(TestRunLoop, InstallsItselfAndRestoresWhatWasBefore) {
    // Precondition: no earlier test left a loop installed.
    ASSERT_FALSE(hasMainRunLoop());
    {
        TestRunLoop outer;
        EXPECT_EQ(&mainRunLoop(), &outer);
        EXPECT_EQ(&norvanta::platform::clock(), &outer);
        {
            TestRunLoop inner(TestRunLoop::defaultStart() + 1h);
            EXPECT_EQ(&mainRunLoop(), &inner);
            // The constructor argument sets where the clock starts, here one hour past the
            // default.
            EXPECT_EQ(norvanta::platform::clock().now(), TestRunLoop::defaultStart() + 1h);
        }
        EXPECT_EQ(&mainRunLoop(), &outer);
        EXPECT_EQ(&norvanta::platform::clock(), &outer);
    }
    EXPECT_FALSE(hasMainRunLoop());
    EXPECT_NE(dynamic_cast<SystemClock*>(&norvanta::platform::clock()), nullptr);
}

TEST(TestRunLoop, RunsPostedWorkThenDueBlocksInTimeOrderEachAtItsOwnTime) {
    TestRunLoop loop;
    std::vector<Event> events;
    // Returns a block that keeps its own copy of the label and logs the virtual time it ran at.
    // events and loop are captured by reference, so every block must run before the test returns.
    auto record = [&](std::string name) { return [&, name] { events.push_back({name, secondsNow(loop)}); }; };

    mainQueue().asyncAfter(3s, record("after 3s"));
    // The false argument makes this a one-shot timer. The returned handle is kept so the timer
    // lives through the advance.
    auto timer = Timer::scheduled(1s, false, [&](Timer&) { events.push_back({"timer 1s", secondsNow(loop)}); });
    mainQueue().asyncAfter(2s, [&] {
        events.push_back({"after 2s", secondsNow(loop)});
        // Posted from inside a due block: runs before time moves on to the next block.
        mainQueue().async(record("posted at 2s"));
        // Scheduled relative to the virtual 2 s it is posted at, so it falls due at 2.5, between
        // the 2 s blocks and the 3 s one.
        mainQueue().asyncAfter(0.5s, record("after 2s + 0.5s"));
    });
    mainQueue().asyncAfter(2s, record("second after 2s"));
    mainQueue().asyncAfter(10s, record("after 10s"));
    // Posted last, yet it is first in the expected order at 0 s: pending posted work runs before
    // time moves to the earliest due block.
    mainQueue().async(record("posted"));

    // Runs everything due at or before 5 s and leaves the clock at exactly 5, even though the last
    // block ran at 3.
    loop.advance(5s);

    const std::vector<Event> expected{
        {"posted", 0},          {"timer 1s", 1},          {"after 2s", 2}, {"posted at 2s", 2},
        {"second after 2s", 2}, {"after 2s + 0.5s", 2.5}, {"after 3s", 3},
    };
    EXPECT_EQ(events, expected);
    EXPECT_DOUBLE_EQ(secondsNow(loop), 5);
    EXPECT_EQ(loop.scheduledCount(), 1u) << "the 10 s block is not due yet";

    // From 5 to 10: a block due exactly at the target time runs within this advance.
    loop.advance(5s);
    ASSERT_EQ(events.size(), expected.size() + 1);
    EXPECT_EQ(events.back(), (Event{"after 10s", 10}));
}

// Every step list sums to 120 s. For example, 7+8 lands exactly on the first tick at 15, the 0 s
// step runs nothing, and 29.999 then 0.001 reach 45 exactly. However time is sliced, the ticks
// match a single jump.
TEST(TestRunLoop, AdvanceInSmallStepsRunsTheSameBlocksAtTheSameTimes) {
    auto run = [](std::vector<Seconds> steps) {
        TestRunLoop loop;
        std::vector<double> ticks;
        auto timer = Timer::scheduled(15s, true, [&](Timer&) { ticks.push_back(secondsNow(loop)); });
        for (Seconds step : steps) {
            loop.advance(step);
        }
        // ticks is captured by reference, so the repeating timer is stopped before the lambda
        // returns it.
        timer->invalidate();
        return ticks;
    };
    const auto oneStep = run({120s});
    const auto manySteps = run(std::vector<Seconds>(40, 3s));
    const auto unevenSteps = run({7s, 8s, 0s, 29.999s, 0.001s, 75s});
    const std::vector<double> expected{15, 30, 45, 60, 75, 90, 105, 120};
    EXPECT_EQ(oneStep, expected);
    EXPECT_EQ(manySteps, expected);
    EXPECT_EQ(unevenSteps, expected);
}

TEST(TestRunLoop, CancelledBlockNeverRuns) {
    TestRunLoop loop;
    bool ran = false;
    // schedule returns an id that cancel takes. Cancelling before the due time also removes the
    // block from the count.
    const auto id = loop.schedule(1s, [&] { ran = true; });
    loop.cancel(id);
    loop.advance(2s);
    EXPECT_FALSE(ran);
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST(TestRunLoop, RunUntilPumpsWorkPostedFromOtherThreads) {
    TestRunLoop loop;
    // Floods the main queue from another thread while the test waits on the completion below, so
    // runUntil must keep pumping through unrelated work.
    std::thread worker([] {
        for (int i = 0; i < 50; ++i) {
            mainQueue().async([] {});
        }
    });
    int seen = 0;
    std::thread::id ranOn;
    std::thread completion([&] {
        mainQueue().async([&] {
            ranOn = std::this_thread::get_id();
            ++seen;
        });
    });
    // runUntil returns true as soon as the predicate holds after running posted blocks. seen is
    // written only on the loop's thread, so a plain int is enough.
    EXPECT_TRUE(loop.runUntil([&] { return seen == 1; }));
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "main-queue work runs on the loop's thread";
    worker.join();
    completion.join();
    // Drains any of the worker's 50 empty blocks still queued after the joins, so the next call
    // starts with nothing pending.
    loop.runPending();
    // With nothing posted and a predicate that never holds, runUntil gives up after the 20 ms
    // real-time limit and returns false.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 20ms));
    EXPECT_DOUBLE_EQ(secondsNow(loop), 0) << "runUntil never moves virtual time";
}

TEST(TestRunLoop, SleepForOnABackgroundThreadWaitsForVirtualTime) {
    TestRunLoop loop;
    std::atomic<bool> woke{false};
    double wokeAt = -1;
    // The sleeper runs on the global queue and reports back through the main queue. The report
    // shows the wake-up time as seen on the loop's thread.
    globalQueue().async([&] {
        norvanta::platform::clock().sleepFor(5s);
        woke = true;
        mainQueue().async([&] { wokeAt = secondsNow(loop); });
    });
    // Waits until the background thread has actually entered sleepFor. Advancing earlier would
    // move time past a sleeper that is not yet registered.
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));

    // 4.999 s is short of the 5 s wake time, so the sleeper stays blocked.
    loop.advance(4.999s);
    EXPECT_FALSE(woke) << "released before its wake time";
    EXPECT_EQ(loop.sleepingCount(), 1u);

    // The total is now exactly 5 s, which reaches the wake time.
    loop.advance(0.001s);
    // The sleeper's report is posted main-queue work, so it needs pumping. Virtual time stays at
    // 5, so the report reads 5.
    ASSERT_TRUE(loop.runUntil([&] { return wokeAt >= 0; }));
    EXPECT_TRUE(woke);
    EXPECT_DOUBLE_EQ(wokeAt, 5);
}

// Wake times count as stopping points for advance. The sleeper due at 2 s is released before the
// clock reaches the block due at 3 s.
TEST(TestRunLoop, AdvanceStopsAtASleepersWakeTimeBeforeLaterBlocks) {
    TestRunLoop loop;
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        norvanta::platform::clock().sleepFor(2s);
        woke = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    bool wokeBeforeBlock = false;
    mainQueue().asyncAfter(3s, [&] {
        // By 3 s the sleeper has been released (at 2 s); give its thread a moment to run.
        wokeBeforeBlock = loop.runUntil([&] { return woke.load(); }, 5000ms);
    });
    // One jump over both the sleeper's wake time and the block's due time.
    loop.advance(10s);
    sleeper.join();
    EXPECT_TRUE(wokeBeforeBlock);
}

// The hour never passes in virtual time. Only the loop's destructor releases the sleeper, so
// without that release the join would block forever.
TEST(TestRunLoop, DestroyingTheLoopReleasesSleepers) {
    std::atomic<bool> returned{false};
    std::thread sleeper;
    {
        TestRunLoop loop;
        sleeper = std::thread([&] {
            norvanta::platform::clock().sleepFor(1h);
            returned = true;
        });
        // Makes sure the sleeper is registered before the loop is destroyed at the closing brace.
        ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    }
    sleeper.join();
    EXPECT_TRUE(returned);
}

// ---- timers ----------------------------------------------------------------------------------

struct TickCountCase {
    const char* name;
    Seconds interval;
    Seconds advance;
    // Expected number of ticks after a single advance of `advance`.
    std::size_t ticks;
};
// Lets gtest name each case by its label.
void PrintTo(const TickCountCase& c, std::ostream* out) { *out << c.name; }

class RepeatingTimerTicks : public testing::TestWithParam<TickCountCase> {};

// Tick k must land at exactly k times the interval in whole nanoseconds. For example, the 0.1 s
// case has its 36000th tick at 3600 s, with no accumulated rounding.
TEST_P(RepeatingTimerTicks, TicksOnAFixedGridWithoutDrift) {
    const TickCountCase& c = GetParam();
    TestRunLoop loop;
    std::vector<std::chrono::nanoseconds> ticks;
    auto timer =
        Timer::scheduled(c.interval, true, [&](Timer&) { ticks.push_back(loop.now() - TestRunLoop::defaultStart()); });
    loop.advance(c.advance);

    ASSERT_EQ(ticks.size(), c.ticks);
    // The interval is rounded to nanoseconds once; every expected tick is a multiple of that step.
    const auto step = std::chrono::round<std::chrono::nanoseconds>(c.interval);
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        ASSERT_EQ(ticks[k], step * static_cast<long>(k + 1)) << "tick " << k + 1;
    }
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(loop.scheduledCount(), 1u) << "exactly one next tick pending";
    timer->invalidate();
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

// Counts follow from advance divided by interval: 3600/60 = 60 and 3600/15 = 240. 299.999/30 stops
// before the tick at 300, giving 9. 3600/0.1 = 36000. A 90 s interval never fires within 60 s.
INSTANTIATE_TEST_SUITE_P(Intervals, RepeatingTimerTicks,
                         testing::Values(TickCountCase{"checkInEveryMinuteForAnHour", 60s, 3600s, 60},
                                         TickCountCase{"vpnStatusEvery15sForAnHour", 15s, 3600s, 240},
                                         TickCountCase{"dashboardEvery30sJustShortOfTheTenth", 30s, 299.999s, 9},
                                         TickCountCase{"fractionalInterval", 0.1s, 3600s, 36000},
                                         TickCountCase{"intervalLongerThanTheAdvance", 90s, 60s, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timer, InvalidateInsideItsOwnTickStopsItAndReleasesIt) {
    TestRunLoop loop;
    // The tick lambda captures a copy of this pointer, so use_count shows whether the lambda
    // itself has been destroyed.
    auto sentinel = std::make_shared<int>(0);
    int ticks = 0;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduled(60s, true, [&ticks, sentinel](Timer& self) {
            if (++ticks == 3) {
                self.invalidate();
                EXPECT_FALSE(self.isValid());
            }
        });
        // Only a weak reference remains outside the loop, so expiry below proves the loop has
        // dropped its own hold.
        weak = timer;
    }  // the creator drops its pointer: the run loop keeps the timer while it is valid

    loop.advance(3600s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(loop.scheduledCount(), 0u);
    EXPECT_TRUE(weak.expired()) << "an invalidated timer is no longer held by the run loop";
    EXPECT_EQ(sentinel.use_count(), 1) << "the tick and what it captured are released";
}

// A main run loop that delivers its blocks late, as a busy event loop does. Time moves only when
// the test says so.
class LateRunLoop final : public MainRunLoop, public Clock {
public:
    // Registers as both main run loop and clock. The destructor installs nullptr to undo that.
    LateRunLoop() {
        installMainRunLoop(this);
        installClock(this);
    }
    ~LateRunLoop() override {
        installMainRunLoop(nullptr);
        installClock(nullptr);
    }
    // Posted work runs at once, on the caller's stack.
    void post(Work work) override { work(); }
    // Records each requested delay in seconds and keeps only the most recent block. Ids count up
    // from 1.
    TimerId schedule(Seconds delay, Work work) override {
        delays.push_back(delay.count());
        pending = std::move(work);
        return ++lastId;
    }
    // Ignores the id and drops whatever block is pending.
    void cancel(TimerId) override { pending = nullptr; }
    bool isMainThread() const override { return true; }
    // Both clocks count elapsed seconds from a zero epoch, so now() reads exactly what deliverAt
    // last set.
    WallTime now() const override { return WallTime{} + std::chrono::round<std::chrono::nanoseconds>(elapsed); }
    MonotonicTime monotonicNow() const override {
        return MonotonicTime{} + std::chrono::round<std::chrono::nanoseconds>(elapsed);
    }
    void sleepFor(Seconds) override {}

    // Runs the pending block at `at` seconds (its due time or later).
    void deliverAt(double at) {
        elapsed = Seconds(at);
        // pending is cleared before the block runs, so the block's next tick, scheduled during
        // work(), stays in pending and is not wiped afterwards.
        Work work = std::exchange(pending, nullptr);
        work();
    }

    std::vector<double> delays;
    Work pending;
    TimerId lastId = 0;
    Seconds elapsed{0};
};

// Delays trace the grid. The first schedule asks for 10. Delivered at 10.3, the next tick is due
// at 20, so it asks for 9.7. At 20 it asks for 10. Delivered at 35, tick 30 is skipped and 40 is
// due, so it asks for 5. At 40 it asks for 10.
TEST(Timer, LateTicksDoNotShiftTheGridAndMissedTicksAreSkipped) {
    LateRunLoop loop;
    int ticks = 0;
    auto timer = Timer::scheduled(10s, true, [&](Timer&) { ++ticks; });
    loop.deliverAt(10.3);  // 0.3 s late: the next tick is still due at 20
    loop.deliverAt(20.0);
    loop.deliverAt(35.0);  // missed 30: the next is due at 40, and 30 is not made up
    loop.deliverAt(40.0);
    EXPECT_EQ(ticks, 4);
    ASSERT_EQ(loop.delays.size(), 5u);
    EXPECT_NEAR(loop.delays[0], 10.0, 1e-9);
    EXPECT_NEAR(loop.delays[1], 9.7, 1e-9);
    EXPECT_NEAR(loop.delays[2], 10.0, 1e-9);
    EXPECT_NEAR(loop.delays[3], 5.0, 1e-9);
    EXPECT_NEAR(loop.delays[4], 10.0, 1e-9);
    timer->invalidate();
    EXPECT_FALSE(loop.pending) << "invalidate cancels the pending tick";
}

TEST(Timer, InvalidatedTimerNeverFiresAgain) {
    TestRunLoop loop;
    int ticks = 0;
    auto timer = Timer::scheduled(10s, true, [&](Timer&) { ++ticks; });
    // 25 s covers the ticks at 10 and 20.
    loop.advance(25s);
    timer->invalidate();
    timer->invalidate();  // twice is harmless
    loop.advance(100s);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST(Timer, InvalidateFromAnotherThreadStopsTicks) {
    TestRunLoop loop;
    int ticks = 0;
    auto timer = Timer::scheduled(10s, true, [&](Timer&) { ++ticks; });
    loop.advance(10s);
    // The thread holds its own copy of the shared pointer, and the join finishes before time moves
    // again.
    std::thread([timer] { timer->invalidate(); }).join();
    loop.advance(100s);
    EXPECT_EQ(ticks, 1);
}

TEST(Timer, OneShotFiresOnceThenIsInvalid) {
    TestRunLoop loop;
    int ticks = 0;
    bool validInsideTick = false;
    // A one-shot timer still reports valid inside its tick and becomes invalid only after it.
    auto timer = Timer::scheduled(1s, false, [&](Timer& self) {
        ++ticks;
        validInsideTick = self.isValid();
    });
    loop.advance(10s);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(validInsideTick);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST(Timer, ARestartedTimerRunsOnlyTheNewOne) {
    // Screens restart a timer by invalidating the running one and scheduling a new one.
    TestRunLoop loop;
    std::vector<std::string> ticks;
    auto timer = Timer::scheduled(30s, true, [&](Timer&) { ticks.push_back("old"); });
    // The old timer ticks at 30. The new one starts at 45 and ticks at 75 and 105, both within the
    // next 60 s.
    loop.advance(45s);
    timer->invalidate();
    timer = Timer::scheduled(30s, true, [&](Timer&) { ticks.push_back("new"); });
    loop.advance(60s);
    EXPECT_EQ(ticks, (std::vector<std::string>{"old", "new", "new"}));
    timer->invalidate();
}

TEST(Timer, NonPositiveIntervalDoesNotSpinForever) {
    TestRunLoop loop;
    int ticks = 0;
    // Zero is clamped to a minimum interval, so each tick still moves time forward and advance(1s)
    // ends with a finite count: 1 s divided by that minimum.
    auto timer = Timer::scheduled(0s, true, [&](Timer&) { ++ticks; });
    loop.advance(1s);
    EXPECT_EQ(ticks, 10000);  // the smallest interval, 0.1 ms
    timer->invalidate();
}

// ---- queues, groups, semaphores --------------------------------------------------------------

TEST(DispatchQueue, SerialQueueRunsOneItemAtATimeInOrder) {
    TestRunLoop loop;
    auto queue = makeSerialQueue("test.serial");
    std::vector<int> order;  // touched only by the serial queue's items
    std::atomic<int> running{0};
    // running counts items inside their body at once; mostAtOnce keeps the largest count seen. For
    // a serial queue it must stay 1.
    std::atomic<int> mostAtOnce{0};
    bool finished = false;
    for (int i = 0; i < 500; ++i) {
        queue->async([&, i] {
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            order.push_back(i);
            // Yields now and then to give a second item the chance to overlap if the queue let it.
            if (i % 50 == 0) {
                std::this_thread::yield();
            }
            --running;
        });
    }
    // Enqueued after all 500 items, so on a serial queue finished can become true only after every
    // one of them has run.
    queue->async([&] { mainQueue().async([&] { finished = true; }); });
    ASSERT_TRUE(loop.runUntil([&] { return finished; }));
    ASSERT_EQ(order.size(), 500u);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(mostAtOnce.load(), 1);
}

TEST(DispatchQueue, GlobalQueueRunsWorkConcurrentlyOffTheMainThread) {
    TestRunLoop loop;
    // Two items that each wait for the other can only finish if they run at the same time.
    DispatchSemaphore first(0);
    DispatchSemaphore second(0);
    std::atomic<int> done{0};
    std::atomic<bool> onMain{false};
    globalQueue().async([&] {
        onMain = onMain || loop.isMainThread();
        first.signal();
        second.wait();
        ++done;
    });
    globalQueue().async([&] {
        onMain = onMain || loop.isMainThread();
        second.signal();
        first.wait();
        ++done;
    });
    ASSERT_TRUE(loop.runUntil([&] { return done == 2; }));
    EXPECT_FALSE(onMain);
}

TEST(DispatchQueue, AsyncAfterRunsOnTheTargetQueueAtItsTime) {
    TestRunLoop loop;
    auto queue = makeSerialQueue("test.delayed");
    std::atomic<bool> ranOffMain{false};
    double reportedAt = -1;
    queue->asyncAfter(5s, [&] {
        ranOffMain = !loop.isMainThread();
        mainQueue().async([&] { reportedAt = secondsNow(loop); });
    });
    // Dropping the queue handle does not cancel the delayed block.
    queue.reset();  // work handed to a queue outlives the queue's owner

    loop.advance(4s);
    // At 4 s the block is not due, so nothing is reported within 20 ms of real time.
    EXPECT_FALSE(loop.runUntil([&] { return reportedAt >= 0; }, 20ms));
    loop.advance(1s);
    ASSERT_TRUE(loop.runUntil([&] { return reportedAt >= 0; }));
    EXPECT_TRUE(ranOffMain);
    EXPECT_DOUBLE_EQ(reportedAt, 5);
}

TEST(DispatchGroup, NotifiesOnceAllEnteredWorkHasLeft) {
    TestRunLoop loop;
    DispatchGroup group;
    std::atomic<int> finished{0};
    int finishedWhenNotified = -1;
    int notifications = 0;
    std::vector<std::unique_ptr<DispatchSemaphore>> gates;
    for (int i = 0; i < 3; ++i) {
        gates.push_back(std::make_unique<DispatchSemaphore>(0));
        // Entered on the test thread before each item is dispatched, so the group cannot look
        // empty while work is still outstanding.
        group.enter();
        // The raw gate pointer stays valid because the gates vector owns it and outlives the
        // items.
        globalQueue().async([&, gate = gates.back().get()] {
            gate->wait();
            ++finished;
            group.leave();
        });
    }
    group.notify(mainQueue(), [&] {
        finishedWhenNotified = finished;
        ++notifications;
    });

    // Releases two of the three items, leaving the group still entered once.
    gates[0]->signal();
    gates[2]->signal();
    EXPECT_FALSE(loop.runUntil([&] { return notifications > 0; }, 20ms)) << "notified with work still entered";
    gates[1]->signal();
    ASSERT_TRUE(loop.runUntil([&] { return notifications > 0; }));
    EXPECT_EQ(finishedWhenNotified, 3);

    // Extra pumping gives a duplicate notification the chance to arrive before the count is
    // checked.
    loop.runUntil([] { return false; }, 20ms);
    EXPECT_EQ(notifications, 1);
}

TEST(DispatchGroup, NotifyOnAnEmptyGroupRunsOnTheGivenQueue) {
    TestRunLoop loop;
    DispatchGroup group;
    auto serial = makeSerialQueue("test.empty-group");
    std::atomic<bool> ranOffMain{false};
    bool reported = false;
    // On an empty group the block is still dispatched to the given queue rather than run inline,
    // which ranOffMain confirms.
    group.notify(*serial, [&] {
        ranOffMain = !loop.isMainThread();
        mainQueue().async([&] { reported = true; });
    });
    serial.reset();
    ASSERT_TRUE(loop.runUntil([&] { return reported; }));
    EXPECT_TRUE(ranOffMain);
}

TEST(DispatchGroup, MultiRequestFetchReportsOnMainAfterEveryCompletion) {
    // The shape used for per-device log fetches: results gathered on a serial queue, one report.
    TestRunLoop loop;
    DispatchGroup group;
    auto results = makeSerialQueue("test.results");
    std::vector<int> gathered;
    std::vector<int> reported;
    for (int device = 0; device < 8; ++device) {
        // Entered before each hop to the global queue, so the group stays non-empty until the last
        // result has been gathered.
        group.enter();
        globalQueue().async([&, device] {
            results->async([&, device] {
                // gathered is touched only on the serial results queue, and leave comes after the
                // push, so the notify sees all eight entries.
                gathered.push_back(device);
                group.leave();
            });
        });
    }
    group.notify(mainQueue(), [&] { reported = gathered; });
    ASSERT_TRUE(loop.runUntil([&] { return reported.size() == 8; }));
    // Arrival order depends on global-queue scheduling, so only the set of devices is compared.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(DispatchSemaphore, CountsSignalsAndReleasesOneWaiterPerSignal) {
    TestRunLoop loop;
    // A starting count of 1 lets exactly one waiter through; each later signal releases one more.
    DispatchSemaphore semaphore(1);
    std::atomic<int> through{0};
    for (int i = 0; i < 3; ++i) {
        globalQueue().async([&] {
            semaphore.wait();
            ++through;
        });
    }
    ASSERT_TRUE(loop.runUntil([&] { return through == 1; }));
    // The other two stay blocked, so the predicate times out after 20 ms.
    EXPECT_FALSE(loop.runUntil([&] { return through > 1; }, 20ms));
    semaphore.signal();
    ASSERT_TRUE(loop.runUntil([&] { return through == 2; }));
    semaphore.signal();
    ASSERT_TRUE(loop.runUntil([&] { return through == 3; }));
}

}  // namespace
