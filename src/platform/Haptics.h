#pragma once

#include <mutex>
#include <vector>

namespace norvanta::platform {

// The platform's notification haptics: a short vibration that tells the user how an action ended.
enum class NotificationFeedback { success, warning, error };

class Haptics {
public:
    virtual ~Haptics() = default;
    // Plays the feedback once; it never fails and never waits.
    virtual void notificationOccurred(NotificationFeedback feedback) = 0;
};

// A machine without haptic hardware, as this desktop is: nothing plays.
class SilentHaptics final : public Haptics {
public:
    void notificationOccurred(NotificationFeedback) override {}
};

// Keeps every feedback played, in order, for tests. Safe to use from any thread.
class RecordingHaptics final : public Haptics {
public:
    void notificationOccurred(NotificationFeedback feedback) override;
    std::vector<NotificationFeedback> played() const;

private:
    mutable std::mutex mutex_;
    std::vector<NotificationFeedback> played_;
};

// The haptics in force: the installed one, else SilentHaptics.
Haptics& haptics();
void installHaptics(Haptics* haptics);

}  // namespace norvanta::platform
