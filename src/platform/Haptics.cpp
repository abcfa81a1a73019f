#include "Haptics.h"

#include <atomic>

namespace norvanta::platform {

namespace {
std::atomic<Haptics*> installedHaptics{nullptr};
}  // namespace

void DesktopHaptics::notificationOccurred(NotificationFeedback feedback) {
    Listener listener;
    {
        std::lock_guard lock(mutex_);
        // A copy, so a listener replaced during play does not affect this call.
        listener = listener_;
    }
    // Called outside the lock: a listener may play or set a listener itself.
    if (listener) listener(feedback);
}

void DesktopHaptics::setListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

DesktopHaptics& desktopHaptics() {
    static DesktopHaptics instance;
    return instance;
}

Haptics& haptics() {
    if (Haptics* installed = installedHaptics.load(std::memory_order_acquire)) {
        return *installed;
    }
    return desktopHaptics();
}

void installHaptics(Haptics* haptics) { installedHaptics.store(haptics, std::memory_order_release); }

}  // namespace norvanta::platform
