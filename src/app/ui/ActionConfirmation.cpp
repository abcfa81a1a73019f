#include "app/ui/ActionConfirmation.h"

#include "platform/Haptics.h"

#include "platform/PropertyAssign.h"

#include <QPointer>

#include <utility>

namespace norvanta::app {

namespace {
// The control that asked for an action last, on the main thread. A feedback is matched to the
// control whose action came last: the haptic says only how an action ended, not whose it was.
QPointer<ActionConfirmation>& expecting() {
    static QPointer<ActionConfirmation> control;
    return control;
}
}  // namespace

ActionConfirmation::ActionConfirmation(QObject* parent) : QObject(parent) {
    // The screens listen from the first control that can show a confirmation on.
    static const bool listening = [] {
        platform::desktopHaptics().setListener([](platform::NotificationFeedback feedback) {
            // Without a main run loop there is no screen to show it on.
            if (feedback != platform::NotificationFeedback::success || !platform::hasMainRunLoop()) return;
            platform::mainQueue().async(&ActionConfirmation::successPlayed);
        });
        return true;
    }();
    (void)listening;
}

ActionConfirmation::~ActionConfirmation() {
    if (timer_) timer_->invalidate();
}

void ActionConfirmation::expect() { expecting() = this; }

void ActionConfirmation::successPlayed() {
    const QPointer<ActionConfirmation> control = std::exchange(expecting(), nullptr);
    if (control) control->show();
}

void ActionConfirmation::show() {
    if (timer_) timer_->invalidate();
    setShown(true);
    const QPointer<ActionConfirmation> self(this);
    timer_ = platform::Timer::scheduled(platform::Seconds(showSeconds), false, [self](platform::Timer&) {
        if (self) self->setShown(false);
    });
}

void ActionConfirmation::setShown(bool shown) {
    platform::assignProperty(this, shown_, shown, &ActionConfirmation::shownChanged);
}

}  // namespace norvanta::app
