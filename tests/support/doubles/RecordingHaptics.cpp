/*
 * Appends each feedback under a mutex; played() returns a copy, so a test can read while other
 * threads still play.
 */
#include "doubles/RecordingHaptics.h"

namespace norvanta::platform {

void RecordingHaptics::notificationOccurred(NotificationFeedback feedback) {
    std::lock_guard lock(mutex_);
    played_.push_back(feedback);
}

std::vector<NotificationFeedback> RecordingHaptics::played() const {
    std::lock_guard lock(mutex_);
    return played_;
}

}  // namespace norvanta::platform
