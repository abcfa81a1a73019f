/*
 * Drives which loading dot is lit. Property changes and componentComplete all lead to follow(),
 * which starts one repeating platform timer when complete, running and given a positive interval,
 * and otherwise stops it. The timer advances animationPhase round the three dots, and stop()
 * always returns the phase to 0.
 */
#include "child/LoadingDotsPhase.h"

#include "platform/PropertyAssign.h"

#include <QPointer>

namespace norvanta::child {

LoadingDotsPhase::LoadingDotsPhase(QObject* parent) : QObject(parent) {}

// Invalidates the timer so it stops repeating once the object is gone.
LoadingDotsPhase::~LoadingDotsPhase() {
    if (timer_) timer_->invalidate();
}

void LoadingDotsPhase::setRunning(bool running) {
    // follow() runs only when running actually changed.
    if (platform::assignProperty(this, running_, running, &LoadingDotsPhase::runningChanged)) follow();
}

void LoadingDotsPhase::setInterval(int milliseconds) {
    if (!platform::assignProperty(this, interval_, milliseconds, &LoadingDotsPhase::intervalChanged)) return;
    // An existing timer keeps its old period, so it is stopped, which also resets the phase to 0,
    // and then rescheduled.
    if (timer_) stop();
    follow();
}

void LoadingDotsPhase::componentComplete() {
    complete_ = true;
    follow();
}

void LoadingDotsPhase::follow() {
    // Between classBegin and componentComplete, nothing starts or stops.
    if (!complete_) return;
    if (!running_ || interval_ <= 0) {
        stop();
        return;
    }
    // A timer that is already running is kept, so the phase is not reset.
    if (timer_) return;
    const QPointer<LoadingDotsPhase> self(this);
    // Milliseconds become seconds: an interval of 400 gives 0.4 s.
    timer_ = platform::Timer::scheduled(platform::Seconds(interval_ / 1000.0), true, [self](platform::Timer& timer) {
        // The callback holds only a QPointer, so once the object is gone the timer invalidates
        // itself.
        if (!self) {
            timer.invalidate();
            return;
        }
        // For example, the phase cycles 0, 1, 2, 0.
        self->setAnimationPhase((self->animationPhase_ + 1) % dots);
    });
}

void LoadingDotsPhase::stop() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    setAnimationPhase(0);
}

void LoadingDotsPhase::setAnimationPhase(int phase) {
    platform::assignProperty(this, animationPhase_, phase, &LoadingDotsPhase::animationPhaseChanged);
}

}  // namespace norvanta::child
