#include "Dispatch.h"

#include "Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace norvanta::platform {

// ---- main run loop ---------------------------------------------------------------------------

namespace {
std::atomic<MainRunLoop*> installedLoop{nullptr};
}  // namespace

MainRunLoop& mainRunLoop() {
    MainRunLoop* loop = installedLoop.load(std::memory_order_acquire);
    if (!loop) {
        std::fputs("[Dispatch] main queue used with no main run loop installed\n", stderr);
        std::abort();
    }
    return *loop;
}

bool hasMainRunLoop() { return installedLoop.load(std::memory_order_acquire) != nullptr; }

void installMainRunLoop(MainRunLoop* loop) { installedLoop.store(loop, std::memory_order_release); }

// ---- queues ----------------------------------------------------------------------------------

void DispatchQueue::asyncAfter(Seconds delay, Work work) {
    mainRunLoop().schedule(delay, deferredAsync(std::move(work)));
}

Work DispatchQueue::deferredAsync(Work work) {
    // The main and global queues live for the process, so a plain pointer is safe here.
    return [this, work = std::move(work)]() mutable { async(std::move(work)); };
}

namespace {

class MainQueue final : public DispatchQueue {
public:
    void async(Work work) override { mainRunLoop().post(std::move(work)); }
};

// A fixed set of threads for the process. It is never destroyed: work may still be queued when
// the process exits, and destroying it during static destruction would race with that work.
class ThreadPool {
public:
    explicit ThreadPool(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i) {
            std::thread([this] { run(); }).detach();
        }
    }

    void submit(Work work) {
        {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(work));
        }
        available_.notify_one();
    }

private:
    void run() {
        for (;;) {
            Work work;
            {
                std::unique_lock lock(mutex_);
                available_.wait(lock, [this] { return !work_.empty(); });
                work = std::move(work_.front());
                work_.pop_front();
            }
            work();
        }
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<Work> work_;
};

ThreadPool& pool() {
    // Enough threads that a few blocking waits (a poll's sleep, a semaphore) leave room for the
    // rest of the work.
    static ThreadPool* instance = new ThreadPool(std::clamp(std::thread::hardware_concurrency(), 4u, 8u));
    return *instance;
}

class GlobalQueue final : public DispatchQueue {
public:
    void async(Work work) override { pool().submit(std::move(work)); }
};

struct SerialState {
    std::string label;
    std::mutex mutex;
    std::deque<Work> work;
    bool draining = false;
};

void enqueueSerial(const std::shared_ptr<SerialState>& state, Work work) {
    {
        std::lock_guard lock(state->mutex);
        state->work.push_back(std::move(work));
        if (state->draining) {
            return;
        }
        state->draining = true;
    }
    // One pool job at a time drains the queue, which is what keeps its items in order and never
    // concurrent. The job holds the state, so queued work outlives the queue's owner.
    pool().submit([state] {
        for (;;) {
            Work next;
            {
                std::lock_guard lock(state->mutex);
                if (state->work.empty()) {
                    state->draining = false;
                    return;
                }
                next = std::move(state->work.front());
                state->work.pop_front();
            }
            next();
        }
    });
}

class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label) : state_(std::make_shared<SerialState>()) {
        state_->label = std::move(label);
    }
    void async(Work work) override { enqueueSerial(state_, std::move(work)); }
    Work deferredAsync(Work work) override {
        return [state = state_, work = std::move(work)]() mutable { enqueueSerial(state, std::move(work)); };
    }

private:
    std::shared_ptr<SerialState> state_;
};

}  // namespace

DispatchQueue& mainQueue() {
    static MainQueue queue;
    return queue;
}

DispatchQueue& globalQueue() {
    static GlobalQueue queue;
    return queue;
}

std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

// ---- group -----------------------------------------------------------------------------------

struct DispatchGroup::State {
    std::mutex mutex;
    long entered = 0;
    std::vector<Work> waiting;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() {
    std::lock_guard lock(state_->mutex);
    ++state_->entered;
}

void DispatchGroup::leave() {
    std::vector<Work> ready;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->entered == 0) {
            // An unmatched leave would otherwise fire notifications for work still running.
            log("DispatchGroup", "leave - called more often than enter; ignored");
            return;
        }
        if (--state_->entered == 0) {
            ready.swap(state_->waiting);
        }
    }
    for (Work& work : ready) {
        work();
    }
}

void DispatchGroup::notify(DispatchQueue& queue, Work work) {
    Work deferred = queue.deferredAsync(std::move(work));
    {
        std::lock_guard lock(state_->mutex);
        if (state_->entered != 0) {
            state_->waiting.push_back(std::move(deferred));
            return;
        }
    }
    deferred();
}

// ---- semaphore -------------------------------------------------------------------------------

DispatchSemaphore::DispatchSemaphore(long value) : value_(value) {}

void DispatchSemaphore::signal() {
    // Notified under the lock: a waiter can leave wait() only once this lock is released, and may
    // destroy the semaphore at once, so nothing here may touch it after the unlock.
    std::lock_guard lock(mutex_);
    ++value_;
    condition_.notify_one();
}

void DispatchSemaphore::wait() {
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return value_ > 0; });
    --value_;
}

// ---- timer -----------------------------------------------------------------------------------

namespace {
// The platform's timers treat a non-positive interval as this smallest one, which also keeps a
// repeating timer from ticking forever at one instant.
constexpr Seconds minimumInterval{0.0001};

std::chrono::nanoseconds toNanoseconds(Seconds seconds) {
    return std::chrono::round<std::chrono::nanoseconds>(seconds);
}
}  // namespace

Timer::Timer(Seconds interval, bool repeats, Tick tick)
    : interval_(std::max(interval, minimumInterval)), repeats_(repeats), tick_(std::move(tick)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(Seconds interval, bool repeats, Tick tick) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(tick));
    timer->start();
    return timer;
}

void Timer::start() {
    MonotonicTime due;
    {
        std::lock_guard lock(mutex_);
        origin_ = clock().monotonicNow();
        ticks_ = 0;
        due = origin_ + toNanoseconds(interval_);
    }
    arm(due);
}

// Schedules the next tick. Called without mutex_ held: the run loop's own lock is never taken
// inside ours, whatever the run loop does in schedule().
void Timer::arm(MonotonicTime due) {
    const auto delay = std::max(due - clock().monotonicNow(), MonotonicTime::duration::zero());
    MainRunLoop& loop = mainRunLoop();
    // The run loop holds the timer while a tick is pending: that keeps a valid timer alive.
    const auto id =
        loop.schedule(std::chrono::duration_cast<Seconds>(delay), [self = shared_from_this()] { self->fire(); });
    {
        std::lock_guard lock(mutex_);
        if (valid_) {
            pending_ = id;
            return;
        }
    }
    loop.cancel(id);  // invalidated while we were scheduling
}

void Timer::fire() {
    {
        std::lock_guard lock(mutex_);
        if (!valid_) {
            return;
        }
        pending_ = 0;
        firing_ = true;
    }
    if (tick_) {
        tick_(*this);
    }

    Tick dropped;  // destroyed after the lock is released: its captures may do anything
    MonotonicTime due;
    {
        std::lock_guard lock(mutex_);
        firing_ = false;
        if (valid_ && !repeats_) {
            valid_ = false;
        }
        if (!valid_) {
            dropped = std::move(tick_);
            return;
        }
        // Next due tick on the fixed grid origin + k * interval; ticks already missed are skipped.
        const auto step = toNanoseconds(interval_);
        const auto elapsed = clock().monotonicNow() - origin_;
        const auto passed = static_cast<std::uint64_t>(std::max<std::int64_t>(0, elapsed / step));
        ticks_ = std::max(ticks_ + 1, passed + 1);
        due = origin_ + step * static_cast<std::int64_t>(ticks_);
    }
    arm(due);
}

void Timer::invalidate() {
    const auto self = weak_from_this().lock();  // the run loop may hold the last reference
    Tick dropped;
    MainRunLoop::TimerId pending = 0;
    {
        std::lock_guard lock(mutex_);
        if (!valid_) {
            return;
        }
        valid_ = false;
        pending = std::exchange(pending_, 0);
        // Releasing the tick breaks cycles through its captures; a running tick is released by
        // fire() once it returns.
        if (!firing_) {
            dropped = std::move(tick_);
        }
    }
    if (pending != 0 && hasMainRunLoop()) {
        mainRunLoop().cancel(pending);
    }
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex_);
    return valid_;
}

}  // namespace norvanta::platform
