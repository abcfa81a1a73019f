#include "doubles/TestRunLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace norvanta::platform {

namespace {

// Identifiers are unique across every loop of the process, so a timer that outlives one test's
// loop cannot cancel an unrelated entry of the next one.
std::atomic<MainRunLoop::TimerId> nextTimerId{1};

std::chrono::nanoseconds nonNegative(Seconds interval) {
    const auto nanoseconds = std::chrono::round<std::chrono::nanoseconds>(interval);
    return nanoseconds > std::chrono::nanoseconds::zero() ? nanoseconds : std::chrono::nanoseconds::zero();
}

// Virtual monotonic time starts well after the clock's epoch, so a zero time point still reads as
// "never" to code that uses it that way.
constexpr std::chrono::hours monotonicBase{1};

}  // namespace

TestRunLoop::TestRunLoop(WallTime start)
    : mainThread_(std::this_thread::get_id()),
      start_(start),
      previousLoop_(hasMainRunLoop() ? &mainRunLoop() : nullptr),
      hadPreviousLoop_(previousLoop_ != nullptr),
      previousClock_(&clock()) {
    installMainRunLoop(this);
    installClock(this);
}

TestRunLoop::~TestRunLoop() {
    std::deque<Work> posted;
    std::multimap<std::chrono::nanoseconds, Entry> timers;
    {
        std::unique_lock lock(mutex_);
        // Release every sleeper and wait until each has left sleepFor(): they use our members.
        closing_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return sleepers_.empty(); });
        posted.swap(posted_);
        timers.swap(timers_);
    }
    // Destroyed outside the lock and while still installed: a destroyed block (a timer's, say) may
    // call back into the loop.
    posted.clear();
    timers.clear();
    installMainRunLoop(hadPreviousLoop_ ? previousLoop_ : nullptr);
    installClock(previousClock_);
}

WallTime TestRunLoop::defaultStart() {
    using namespace std::chrono;
    return sys_days{year{2026} / January / 1};
}

void TestRunLoop::post(Work work) {
    // Notify under the lock: once the lock is released the loop may be destroyed by its owner.
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
    changed_.notify_all();
}

MainRunLoop::TimerId TestRunLoop::schedule(Seconds delay, Work work) {
    const TimerId id = nextTimerId.fetch_add(1);
    std::lock_guard lock(mutex_);
    timers_.emplace(elapsed_ + nonNegative(delay), Entry{id, std::move(work)});
    changed_.notify_all();
    return id;
}

void TestRunLoop::cancel(TimerId id) {
    Work dropped;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.id == id) {
            dropped = std::move(it->second.work);
            timers_.erase(it);
            return;
        }
    }
}

bool TestRunLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

WallTime TestRunLoop::now() const {
    std::lock_guard lock(mutex_);
    return start_ + std::chrono::duration_cast<WallTime::duration>(elapsed_);
}

MonotonicTime TestRunLoop::monotonicNow() const {
    std::lock_guard lock(mutex_);
    return MonotonicTime{} + monotonicBase + std::chrono::duration_cast<MonotonicTime::duration>(elapsed_);
}

void TestRunLoop::sleepFor(Seconds interval) {
    if (isMainThread()) {
        std::fputs("[TestRunLoop] sleepFor called on the main thread; only advance() moves time\n", stderr);
        std::abort();
    }
    std::unique_lock lock(mutex_);
    const auto wake = elapsed_ + nonNegative(interval);
    const auto entry = sleepers_.insert(wake);
    changed_.notify_all();
    changed_.wait(lock, [&] { return elapsed_ >= wake || closing_; });
    sleepers_.erase(entry);
    changed_.notify_all();
}

bool TestRunLoop::runOnePosted(std::unique_lock<std::mutex>& lock) {
    if (posted_.empty()) {
        return false;
    }
    Work work = std::move(posted_.front());
    posted_.pop_front();
    lock.unlock();
    work();
    work = nullptr;  // its captures are released outside the lock too
    lock.lock();
    return true;
}

void TestRunLoop::runPending() {
    std::unique_lock lock(mutex_);
    while (runOnePosted(lock)) {
    }
}

void TestRunLoop::advance(Seconds interval) {
    std::unique_lock lock(mutex_);
    const auto target = elapsed_ + nonNegative(interval);
    for (;;) {
        while (runOnePosted(lock)) {
        }
        const bool timerDue = !timers_.empty() && timers_.begin()->first <= target;
        const auto sleeper = sleepers_.upper_bound(elapsed_);
        const bool sleeperDue = sleeper != sleepers_.end() && *sleeper <= target;
        if (!timerDue && !sleeperDue) {
            break;
        }
        if (sleeperDue && (!timerDue || *sleeper < timers_.begin()->first)) {
            elapsed_ = *sleeper;
            changed_.notify_all();
            continue;
        }
        // Each block runs at its own due time, so now() inside it reads that time.
        auto first = timers_.begin();
        elapsed_ = std::max(elapsed_, first->first);
        Work work = std::move(first->second.work);
        timers_.erase(first);
        changed_.notify_all();
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
    }
    elapsed_ = target;
    changed_.notify_all();
    while (runOnePosted(lock)) {
    }
}

bool TestRunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realLimit) {
    // Real time bounds the wait only; a condition that holds returns at once.
    const auto deadline = std::chrono::steady_clock::now() + realLimit;
    std::unique_lock lock(mutex_);
    for (;;) {
        lock.unlock();
        const bool held = done();
        lock.lock();
        if (held) {
            return true;
        }
        if (runOnePosted(lock)) {
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // Conditions may depend on other threads that post nothing (a sleeper arriving, a request
        // reaching a server), so look again after a short while even without new work.
        changed_.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(2)),
                            [this] { return !posted_.empty(); });
    }
}

std::size_t TestRunLoop::scheduledCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

std::size_t TestRunLoop::sleepingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::distance(sleepers_.upper_bound(elapsed_), sleepers_.end()));
}

}  // namespace norvanta::platform
