/*
 * Keeps its own table of scheduled work, keyed by ids it hands out, with a Qt timer for each
 * entry. Whichever comes first, that timer (through `run`) or `pass`, takes the entry out under
 * the mutex before running it, so each piece of work runs at most once and a cancelled one never
 * runs. Due times are read on the preview clock's monotonic time, which `pass` moves forward one
 * entry at a time.
 */
#include "PreviewRunLoop.h"

#include "ChildDeviceSamples.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <optional>

namespace norvanta::preview {

namespace {

// Turns a count of seconds into the monotonic clock's own duration type; duration_cast truncates
// toward zero.
platform::MonotonicTime::duration toDuration(platform::Seconds seconds) {
    return std::chrono::duration_cast<platform::MonotonicTime::duration>(seconds);
}

}  // namespace

platform::MainRunLoop::TimerId PreviewRunLoop::schedule(platform::Seconds delay, platform::Work work) {
    TimerId id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // A negative delay is clamped to zero, so the entry is due at once. Qt's timer below still
        // gets the delay as given.
        scheduled_.emplace(id, Entry{clock_.monotonicNow() + toDuration(std::max(delay, platform::Seconds(0))),
                                     std::move(work)});
    }
    // The callback holds only the id. A timer that fires after `pass` or `cancel` has taken the
    // entry out therefore finds nothing in `run` and does nothing.
    const TimerId qtId = qt_.schedule(delay, [this, id] { run(id); });
    bool gone = false;
    {
        std::lock_guard lock(mutex_);
        const auto found = scheduled_.find(id);
        if (found != scheduled_.end()) {
            found->second.qtId = qtId;
        } else {
            gone = true;
        }
    }
    // Cancelled, or run by `pass`, before Qt's timer was known.
    if (gone) qt_.cancel(qtId);
    return id;
}

void PreviewRunLoop::cancel(TimerId id) {
    TimerId qtId = 0;
    {
        std::lock_guard lock(mutex_);
        const auto found = scheduled_.find(id);
        if (found == scheduled_.end()) return;
        qtId = found->second.qtId;
        scheduled_.erase(found);
    }
    // A qtId of 0 means `schedule` has not yet stored Qt's id. In that case `schedule` finds the
    // entry gone and cancels Qt's timer itself.
    if (qtId != 0) qt_.cancel(qtId);
}

void PreviewRunLoop::run(TimerId id) {
    platform::Work work;
    {
        std::lock_guard lock(mutex_);
        const auto found = scheduled_.find(id);
        if (found == scheduled_.end()) return;
        work = std::move(found->second.work);
        scheduled_.erase(found);
    }
    work();
}

void PreviewRunLoop::pass(platform::Seconds interval) {
    // Each round takes the earliest entry due by `end`, cancels its Qt timer and runs it. Work
    // that the entry schedules within the interval is found on a later round.
    const platform::MonotonicTime end = clock_.monotonicNow() + toDuration(interval);
    for (;;) {
        std::optional<Entry> next;
        {
            std::lock_guard lock(mutex_);
            // The map is ordered by id, not by due time, so this scans it whole. min_element keeps
            // the first of equal times, so work due at the same moment runs in the order it was
            // scheduled.
            const auto first = std::min_element(scheduled_.begin(), scheduled_.end(), [](const auto& a, const auto& b) {
                return a.second.due < b.second.due;
            });
            if (first != scheduled_.end() && first->second.due <= end) {
                next = std::move(first->second);
                scheduled_.erase(first);
            }
        }
        if (!next) break;
        if (next->qtId != 0) qt_.cancel(next->qtId);
        // The clock moves before the work runs. Work that reads the time sees its own due time,
        // and a repeating timer that reschedules itself stays on its grid.
        clock_.passUntil(next->due);
        next->work();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The clock ends at `end` even when nothing fell due, so later delays count from there.
    clock_.passUntil(end);
}

}  // namespace norvanta::preview
