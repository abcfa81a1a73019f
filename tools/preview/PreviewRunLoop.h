// The preview's main run loop: Qt's, on which a state can also let time pass at once (@wait), so
// that what a screen does by itself after a while (a status check, a refresh) shows without
// waiting for it.
#pragma once

#include "platform/Dispatch.h"
#include "platform/qt/QtMainRunLoop.h"

#include <map>
#include <mutex>

namespace norvanta::preview {

class PreviewClock;

// Work scheduled here runs when its delay has passed in real time, as on QtMainRunLoop, or
// earlier, when `pass` lets that much time pass. Delays are measured on `clock`'s monotonic time,
// which `pass` moves on, so that a repeating timer keeps its grid.
class PreviewRunLoop final : public platform::MainRunLoop {
public:
    explicit PreviewRunLoop(PreviewClock& clock) : clock_(clock) {}

    void post(platform::Work work) override { qt_.post(std::move(work)); }
    TimerId schedule(platform::Seconds delay, platform::Work work) override;
    void cancel(TimerId id) override;
    bool isMainThread() const override { return qt_.isMainThread(); }

    // Lets `interval` pass: the work due meanwhile runs now, in the order it falls due (work it
    // schedules too, when due within the interval), each followed by what it posted (a service's
    // answer), as though the time had passed between them. On the main thread.
    void pass(platform::Seconds interval);

private:
    struct Entry {
        platform::MonotonicTime due;
        platform::Work work;
        TimerId qtId = 0;
    };
    // Takes the entry out and runs its work; nothing when it ran or was cancelled already.
    void run(TimerId id);

    PreviewClock& clock_;
    platform::QtMainRunLoop qt_;
    std::mutex mutex_;
    std::map<TimerId, Entry> scheduled_;
    TimerId nextId_ = 1;
};

}  // namespace norvanta::preview
