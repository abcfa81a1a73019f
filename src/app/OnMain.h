#pragma once

#include "platform/Dispatch.h"

#include <QPointer>

#include <utility>

namespace norvanta::app {

// The way back to the main thread for an object that lives there and may be gone by the time the
// work comes to run (a screen closed while its request was out): `work(object)` runs on the main
// queue, and only if the object still exists then. Take the QPointer on the main thread.
template <class Object, class Work>
void onMain(const QPointer<Object>& object, Work work) {
    platform::mainQueue().async([object, work = std::move(work)]() mutable {
        if (object) work(*object);
    });
}

// As onMain, once `delay` has passed on the main run loop's clock.
template <class Object, class Work>
void onMainAfter(platform::Seconds delay, const QPointer<Object>& object, Work work) {
    platform::mainQueue().asyncAfter(delay, [object, work = std::move(work)]() mutable {
        if (object) work(*object);
    });
}

// A completion for `object`, made on the main thread and callable from any thread: what it is given
// goes to `handler(object, values...)` on the main queue, while the object still exists.
template <class Object, class Handler>
auto completionOnMain(Object* object, Handler handler) {
    return [self = QPointer<Object>(object), handler = std::move(handler)](auto... values) {
        onMain(self, [handler, ... values = std::move(values)](Object& target) mutable {
            handler(target, std::move(values)...);
        });
    };
}

// A completion for work that must run on the main queue whatever became of `object` meanwhile (a
// request whose success someone else relies on even once the screen has closed): what it is given
// goes to `handler(object, values...)` on the main queue, always. `object` is a QPointer, null once
// the object is gone; check it again after anything that may close the screen.
template <class Object, class Handler>
auto completionOnMainEvenIfGone(Object* object, Handler handler) {
    return [self = QPointer<Object>(object), handler = std::move(handler)](auto... values) {
        platform::mainQueue().async([self, handler, ... values = std::move(values)]() mutable {
            handler(self, std::move(values)...);
        });
    };
}

}  // namespace norvanta::app
