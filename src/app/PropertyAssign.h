#pragma once

#include <functional>
#include <utility>

namespace norvanta::app {

// The setter of a published property: gives `member` the new value and emits each of `changed` on
// `owner`, in order, only when the value differs from the one it had. True when it changed. A setter
// with work to do between the change and its announcement names no signal and emits them itself.
template <class Owner, class Member, class Value, class... Signals>
bool assignProperty([[maybe_unused]] Owner* owner, Member& member, Value&& value, Signals... changed) {
    if (member == value) {
        return false;
    }
    member = std::forward<Value>(value);
    (std::invoke(changed, owner), ...);
    return true;
}

}  // namespace norvanta::app
