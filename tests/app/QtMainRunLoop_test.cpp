#include "platform/qt/QtMainRunLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using norvanta::platform::QtMainRunLoop;
using norvanta::platform::Seconds;

namespace {

// Runs the Qt event loop until `done` holds; the limit only keeps a broken build from hanging.
bool runUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

bool onApplicationThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Records what ran, and whether it ran on the application's thread.
class Journal {
public:
    void add(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
        if (!onApplicationThread()) offThread_ = true;
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::size_t size() const { return entries().size(); }
    bool contains(const std::string& entry) const {
        const auto all = entries();
        return std::find(all.begin(), all.end(), entry) != all.end();
    }
    bool ranOffThread() const {
        std::lock_guard lock(mutex_);
        return offThread_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    bool offThread_ = false;
};

}  // namespace

TEST(QtMainRunLoop, PostedWorkRunsOnTheMainThreadInPostingOrder) {
    QtMainRunLoop loop;
    Journal journal;
    loop.post([&] { journal.add("main 1"); });
    std::thread worker([&] {
        EXPECT_FALSE(loop.isMainThread());
        for (int i = 1; i <= 3; ++i) loop.post([&journal, i] { journal.add("worker " + std::to_string(i)); });
    });
    worker.join();
    loop.post([&] { journal.add("main 2"); });
    EXPECT_TRUE(loop.isMainThread());
    EXPECT_EQ(journal.size(), 0u) << "posted work ran before the event loop did";

    ASSERT_TRUE(runUntil([&] { return journal.size() == 5; }));
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"main 1", "worker 1", "worker 2", "worker 3", "main 2"}));
    EXPECT_FALSE(journal.ranOffThread());
}

TEST(QtMainRunLoop, ScheduledWorkRunsOnTheMainThreadInDueOrder) {
    QtMainRunLoop loop;
    Journal journal;
    // Due a fifth of a second apart, so that however slowly this machine starts the worker
    // thread, the one scheduled from it and the one scheduled last stay in their places.
    loop.schedule(Seconds(0.6), [&] { journal.add("third"); });
    loop.schedule(Seconds(0.2), [&] { journal.add("first"); });
    std::thread worker([&] { loop.schedule(Seconds(0.4), [&] { journal.add("second"); }); });
    worker.join();
    loop.schedule(Seconds(-1), [&] { journal.add("now"); });
    EXPECT_EQ(loop.scheduledCount(), 4u);

    ASSERT_TRUE(runUntil([&] { return journal.size() == 4; }));
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"now", "first", "second", "third"}));
    EXPECT_FALSE(journal.ranOffThread());
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST(QtMainRunLoop, CancelledWorkNeverRuns) {
    QtMainRunLoop loop;
    Journal journal;
    // Cancelled on the main thread once its timer runs.
    const auto onMain = loop.schedule(Seconds(0.01), [&] { journal.add("cancelled on main"); });
    loop.cancel(onMain);
    // Scheduled and cancelled on a worker before the main thread made its timer.
    std::thread early(
        [&] { loop.cancel(loop.schedule(Seconds(0.01), [&] { journal.add("cancelled early on worker"); })); });
    early.join();
    // Cancelled on a worker while its timer runs on the main thread.
    const auto armed = loop.schedule(Seconds(0.01), [&] { journal.add("cancelled late on worker"); });
    std::thread late([&] { loop.cancel(armed); });
    late.join();
    loop.cancel(armed);  // a second cancel is harmless
    loop.schedule(Seconds(0.03), [&] { journal.add("sentinel"); });

    ASSERT_TRUE(runUntil([&] { return journal.contains("sentinel"); }));
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"sentinel"});
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST(QtMainRunLoop, DelaysBeyondTheTimerRangeAreNotCutShort) {
    QtMainRunLoop loop;
    Journal journal;
    // About 50 days: 2^32 + 5 milliseconds, which a 32-bit millisecond count would read as 5 ms.
    // Infinity never falls due.
    const auto fiftyDays = loop.schedule(Seconds(4294967.301), [&] { journal.add("50 days"); });
    const auto never = loop.schedule(Seconds(std::numeric_limits<double>::infinity()), [&] { journal.add("never"); });
    loop.schedule(Seconds(0.02), [&] { journal.add("sentinel"); });

    ASSERT_TRUE(runUntil([&] { return journal.contains("sentinel"); }));
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"sentinel"});
    EXPECT_EQ(loop.scheduledCount(), 2u);
    loop.cancel(fiftyDays);
    loop.cancel(never);
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST(QtMainRunLoop, WorkStillQueuedWhenTheLoopEndsIsDropped) {
    std::atomic<int> ran = 0;
    {
        QtMainRunLoop loop;
        loop.post([&] { ++ran; });
        loop.schedule(Seconds(0), [&] { ++ran; });
        std::thread worker([&] { loop.schedule(Seconds(0), [&] { ++ran; }); });
        worker.join();
    }
    bool settled = false;
    QTimer::singleShot(20, [&] { settled = true; });
    ASSERT_TRUE(runUntil([&] { return settled; }));
    EXPECT_EQ(ran.load(), 0);
}
