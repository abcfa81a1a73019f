#include "child/LoadingDotsPhase.h"

#include <QPointer>

namespace norvanta::child {

LoadingDotsPhase::LoadingDotsPhase(QObject* parent) : QObject(parent) {}

LoadingDotsPhase::~LoadingDotsPhase() {
    if (timer_) timer_->invalidate();
}

void LoadingDotsPhase::setRunning(bool running) {
    if (running_ == running) return;
    running_ = running;
    emit runningChanged();
    follow();
}

void LoadingDotsPhase::setInterval(int milliseconds) {
    if (interval_ == milliseconds) return;
    interval_ = milliseconds;
    emit intervalChanged();
    if (timer_) stop();
    follow();
}

void LoadingDotsPhase::componentComplete() {
    complete_ = true;
    follow();
}

void LoadingDotsPhase::follow() {
    if (!complete_) return;
    if (!running_ || interval_ <= 0) {
        stop();
        return;
    }
    if (timer_) return;
    const QPointer<LoadingDotsPhase> self(this);
    timer_ = platform::Timer::scheduled(platform::Seconds(interval_ / 1000.0), true, [self](platform::Timer& timer) {
        if (!self) {
            timer.invalidate();
            return;
        }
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
    if (animationPhase_ == phase) return;
    animationPhase_ = phase;
    emit animationPhaseChanged();
}

}  // namespace norvanta::child
