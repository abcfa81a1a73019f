#include "Haptics.h"

#include <atomic>

namespace norvanta::platform {

namespace {
std::atomic<Haptics*> installedHaptics{nullptr};
}  // namespace

void RecordingHaptics::notificationOccurred(NotificationFeedback feedback) {
    std::lock_guard lock(mutex_);
    played_.push_back(feedback);
}

std::vector<NotificationFeedback> RecordingHaptics::played() const {
    std::lock_guard lock(mutex_);
    return played_;
}

Haptics& haptics() {
    if (Haptics* installed = installedHaptics.load(std::memory_order_acquire)) {
        return *installed;
    }
    static SilentHaptics instance;
    return instance;
}

void installHaptics(Haptics* haptics) { installedHaptics.store(haptics, std::memory_order_release); }

}  // namespace norvanta::platform
