#pragma once

#include "Clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace norvanta::platform {

using Work = std::function<void()>;

// The main run loop: the thread that owns screen state. The application runs Qt's event loop
// (platform/qt); tests install one of their own on virtual time (TestRunLoop, in the test
// doubles of tests/support). All timed work is scheduled here.
class MainRunLoop {
public:
    using TimerId = std::uint64_t;
    virtual ~MainRunLoop() = default;
    // Queues work to run on the main thread. Callable from any thread.
    virtual void post(Work work) = 0;
    // Runs work on the main thread once `delay` has passed. Callable from any thread.
    virtual TimerId schedule(Seconds delay, Work work) = 0;
    // Cancels scheduled work that has not run yet. Callable from any thread.
    virtual void cancel(TimerId id) = 0;
    virtual bool isMainThread() const = 0;
};

// The installed main run loop. Using the main queue with none installed is a programming error.
MainRunLoop& mainRunLoop();
bool hasMainRunLoop();
void installMainRunLoop(MainRunLoop* loop);

class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;
    virtual void async(Work work) = 0;
    // Runs work on this queue after `delay`, measured by the main run loop's clock.
    void asyncAfter(Seconds delay, Work work);
    // Returns a function that, when called (from any thread, at any later time), queues `work` on
    // this queue. It keeps what it needs of the queue alive, so a serial queue dropped by its
    // owner still runs work handed to it through a delay or a group notification.
    virtual Work deferredAsync(Work work);
};

// Work posted here runs on the main run loop, in order.
DispatchQueue& mainQueue();
// A concurrent queue backed by a small pool of threads that lives for the process.
DispatchQueue& globalQueue();
// A queue that runs its work one item at a time, in order, on pool threads.
std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label);

// Tracks entered work; notifies once every enter has been matched by a leave.
class DispatchGroup {
public:
    DispatchGroup();
    void enter();
    void leave();
    // Runs work on `queue` when the group is (or becomes) empty. One notification per call.
    void notify(DispatchQueue& queue, Work work);

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A counting semaphore. It may be destroyed as soon as a wait() has returned, even while the
// signal() that released it is still returning on another thread.
class DispatchSemaphore {
public:
    explicit DispatchSemaphore(long value);
    void signal();
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    long value_;
};

// A timer on the main run loop. A repeating timer ticks every `interval` from when it was
// scheduled until invalidated; its ticks do not drift with the time its work takes (a tick that
// falls behind skips the ticks already missed, as the platform's timers do). While valid, the run
// loop holds the timer, so it keeps firing even when its creator drops its pointer; an invalidated
// timer never fires again. Invalidate may be called from inside its own tick and from any thread.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Tick = std::function<void(Timer&)>;
    static std::shared_ptr<Timer> scheduled(Seconds interval, bool repeats, Tick tick);
    ~Timer();
    void invalidate();
    bool isValid() const;
    Seconds interval() const { return interval_; }

    Timer(Seconds interval, bool repeats, Tick tick);

private:
    void start();
    void arm(MonotonicTime due);  // called without mutex_ held
    void fire();

    Seconds interval_;
    bool repeats_;
    Tick tick_;
    mutable std::mutex mutex_;
    bool valid_ = true;
    MainRunLoop::TimerId pending_ = 0;
    bool firing_ = false;
    MonotonicTime origin_{};
    std::uint64_t ticks_ = 0;  // index of the last due tick on the grid origin_ + k * interval_
};

}  // namespace norvanta::platform
