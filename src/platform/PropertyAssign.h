#pragma once

#include <functional>
#include <utility>

namespace norvanta::platform {

// The setter of a published property: gives `member` the new value and then, only when the value
// differs from the one it had, calls each of `changed` on `owner`, in order: its signals, and any
// step that has to run between the change and them (a member function, or a callable taking
// `owner`). True when it changed. A setter with more to do names no signal and emits them itself.
// Plain C++, so that the platform's Qt side and the screens share the one setter.
template <class Owner, class Member, class Value, class... Signals>
bool assignProperty([[maybe_unused]] Owner* owner, Member& member, Value&& value, Signals... changed) {
    if (member == value) {
        return false;
    }
    member = std::forward<Value>(value);
    (std::invoke(changed, owner), ...);
    return true;
}

}  // namespace norvanta::platform
