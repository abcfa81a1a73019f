#pragma once

#include "app/OnMain.h"
#include "client/ClientError.h"

#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

namespace norvanta::parent {

// The callback of a request that changes the service's state, sent by a screen that may close
// before the answer. On the main queue, a failure goes to `failed` while the screen is open. A
// success runs `before` on the screen while it is open, then `report` (the presenter's callback
// as it was when the request was sent, which the presenter relies on whatever became of the
// screen), then `after` while the screen is still open.
template <class T, class Screen>
std::function<void(client::Result<T>)> reportingCallback(
    Screen* screen, std::function<void()> report,
    std::type_identity_t<std::function<void(Screen&, const client::ClientError&)>> failed,
    std::type_identity_t<std::function<void(Screen&)>> before,
    std::type_identity_t<std::function<void(Screen&)>> after) {
    return app::completionOnMainEvenIfGone(
        screen, [report = std::move(report), failed = std::move(failed), before = std::move(before),
                 after = std::move(after)](const QPointer<Screen>& self, client::Result<T> result) {
            if (!result) {
                if (self) failed(*self, result.error());
                return;
            }
            if (self && before) before(*self);
            if (report) report();
            if (self && after) after(*self);
        });
}

}  // namespace norvanta::parent
