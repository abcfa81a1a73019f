#include "app/ui/RelativeTimeTick.h"

#include <QGuiApplication>
#include <QPointer>

namespace norvanta::app {

namespace {

bool isBackground(Qt::ApplicationState state) {
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}

}  // namespace

RelativeTimeTick::RelativeTimeTick(QObject* parent) : QObject(parent) {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        inBackground_ = isBackground(QGuiApplication::applicationState());
        connect(application, &QGuiApplication::applicationStateChanged, this, &RelativeTimeTick::setApplicationState);
    }
}

RelativeTimeTick::~RelativeTimeTick() {
    // The run loop holds a valid timer; the tick of a screen that goes away goes with it.
    if (timer_) timer_->invalidate();
}

void RelativeTimeTick::setShown(bool shown) {
    shown_ = shown;
    update();
}

void RelativeTimeTick::setApplicationState(Qt::ApplicationState state) {
    inBackground_ = isBackground(state);
    update();
}

void RelativeTimeTick::update() {
    const bool running = shown_ && !inBackground_;
    if (running == isRunning()) return;
    if (!running) {
        timer_->invalidate();
        timer_.reset();
        return;
    }
    const QPointer<RelativeTimeTick> self(this);
    timer_ = platform::Timer::scheduled(platform::Seconds(interval), true, [self](platform::Timer&) {
        if (self) emit self->ticked();
    });
    // Back in view, or back from the background: the texts may have gone stale meanwhile.
    emit ticked();
}

}  // namespace norvanta::app
