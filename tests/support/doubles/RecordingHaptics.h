#pragma once

#include "platform/Haptics.h"

#include <mutex>
#include <vector>

namespace norvanta::platform {

// Keeps every feedback played, in order, for tests. Safe to use from any thread.
class RecordingHaptics final : public Haptics {
public:
    void notificationOccurred(NotificationFeedback feedback) override;
    std::vector<NotificationFeedback> played() const;

private:
    mutable std::mutex mutex_;
    std::vector<NotificationFeedback> played_;
};

}  // namespace norvanta::platform
