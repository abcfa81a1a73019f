#include "platform/qt/QtMainRunLoop.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvanta::platform {

namespace {

// Delays are rounded up to whole milliseconds so that work never runs before it is due.
QDeadlineTimer deadlineAfter(Seconds delay) {
    const double ms = std::ceil(delay.count() * 1000.0);
    if (!(ms > 0)) return QDeadlineTimer(0, Qt::PreciseTimer);  // negative, zero or NaN: now
    if (ms >= static_cast<double>(std::numeric_limits<qint64>::max() / 2)) {
        return QDeadlineTimer(QDeadlineTimer::Forever, Qt::PreciseTimer);
    }
    return QDeadlineTimer(static_cast<qint64>(ms), Qt::PreciseTimer);
}

}  // namespace

QtMainRunLoop::QtMainRunLoop() : context_(std::make_unique<QObject>()) {}

QtMainRunLoop::~QtMainRunLoop() {
    {
        std::lock_guard lock(mutex_);
        scheduled_.clear();
    }
    // The timers are children of the context; queued calls addressed to it are discarded with it.
    context_.reset();
}

void QtMainRunLoop::post(Work work) {
    if (!work) return;
    QMetaObject::invokeMethod(
        context_.get(), [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}

MainRunLoop::TimerId QtMainRunLoop::schedule(Seconds delay, Work work) {
    TimerId id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        scheduled_.emplace(id, Entry{std::move(work), deadlineAfter(delay), nullptr});
    }
    // QTimer belongs to the thread that starts it, so the timer is always made on the GUI thread.
    if (isMainThread()) {
        arm(id);
    } else {
        QMetaObject::invokeMethod(
            context_.get(), [this, id] { arm(id); }, Qt::QueuedConnection);
    }
    return id;
}

void QtMainRunLoop::cancel(TimerId id) {
    QTimer* timer = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto found = scheduled_.find(id);
        if (found == scheduled_.end()) return;
        timer = found->second.timer;
        scheduled_.erase(found);
    }
    if (timer == nullptr) return;
    if (isMainThread()) {
        timer->stop();
    }
    // Should the timer still fire before it is deleted, fire() finds no entry and does nothing.
    timer->deleteLater();
}

bool QtMainRunLoop::isMainThread() const { return QThread::currentThread() == context_->thread(); }

std::size_t QtMainRunLoop::scheduledCount() const {
    std::lock_guard lock(mutex_);
    return scheduled_.size();
}

void QtMainRunLoop::arm(TimerId id) {
    std::lock_guard lock(mutex_);
    const auto found = scheduled_.find(id);
    if (found == scheduled_.end()) return;  // cancelled before it reached the GUI thread
    Entry& entry = found->second;
    if (entry.deadline.isForever()) return;  // never due; stays until cancelled
    if (entry.timer == nullptr) {
        entry.timer = new QTimer(context_.get());
        entry.timer->setSingleShot(true);
        entry.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(entry.timer, &QTimer::timeout, context_.get(), [this, id] { fire(id); });
    }
    // QTimer counts in int milliseconds (about 24 days); longer delays are waited out in steps.
    const qint64 remaining = std::max<qint64>(0, entry.deadline.remainingTime());
    entry.timer->start(static_cast<int>(std::min<qint64>(remaining, std::numeric_limits<int>::max())));
}

void QtMainRunLoop::fire(TimerId id) {
    Work work;
    QTimer* timer = nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto found = scheduled_.find(id);
        if (found == scheduled_.end()) return;
        Entry& entry = found->second;
        if (entry.deadline.hasExpired()) {
            work = std::move(entry.work);
            timer = entry.timer;
            scheduled_.erase(found);
        }
    }
    if (timer == nullptr) {  // woke for one step of a long delay
        arm(id);
        return;
    }
    timer->deleteLater();
    if (work) work();
}

}  // namespace norvanta::platform
