#pragma once

#include "platform/Dispatch.h"

#include <QDeadlineTimer>

#include <memory>
#include <mutex>
#include <unordered_map>

class QObject;
class QTimer;

namespace norvanta::platform {

// The application's main run loop: Qt's event loop on the GUI thread. Construct it on that thread
// once the QGuiApplication exists, install it, and keep it alive until the event loop has ended.
// post(), schedule() and cancel() may be called from any thread; work always runs on the GUI thread.
class QtMainRunLoop final : public MainRunLoop {
public:
    QtMainRunLoop();
    ~QtMainRunLoop() override;
    QtMainRunLoop(const QtMainRunLoop&) = delete;
    QtMainRunLoop& operator=(const QtMainRunLoop&) = delete;

    void post(Work work) override;
    TimerId schedule(Seconds delay, Work work) override;
    void cancel(TimerId id) override;
    bool isMainThread() const override;

    // Number of scheduled blocks that have neither run nor been cancelled.
    std::size_t scheduledCount() const;

private:
    struct Entry {
        Work work;
        QDeadlineTimer deadline;
        QTimer* timer = nullptr;  // made on the GUI thread by arm(); deleted by whoever erases the entry
    };

    void arm(TimerId id);
    void fire(TimerId id);

    // Receives queued calls and parents the timers; lives on the GUI thread. Destroying it drops
    // any work still queued for it.
    std::unique_ptr<QObject> context_;
    mutable std::mutex mutex_;
    std::unordered_map<TimerId, Entry> scheduled_;
    TimerId nextId_ = 1;
};

}  // namespace norvanta::platform
