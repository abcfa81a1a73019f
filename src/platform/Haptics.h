#pragma once

#include <functional>
#include <mutex>

namespace norvanta::platform {

// The platform's notification haptics: a short vibration that tells the user how an action ended.
enum class NotificationFeedback { success, warning, error };

class Haptics {
public:
    virtual ~Haptics() = default;
    // Plays the feedback once; it never fails and never waits.
    virtual void notificationOccurred(NotificationFeedback feedback) = 0;
};

// The stand-in on a machine without haptic hardware, as this desktop is: nothing vibrates, but
// each feedback goes to the one listener the screens set, which shows it to the eye on the control
// that acted. Safe to use from any thread; the listener runs on the thread that played.
class DesktopHaptics final : public Haptics {
public:
    using Listener = std::function<void(NotificationFeedback)>;
    void notificationOccurred(NotificationFeedback feedback) override;
    void setListener(Listener listener);

private:
    std::mutex mutex_;
    Listener listener_;
};

// The haptics in force: the installed one, else the desktop's stand-in.
Haptics& haptics();
DesktopHaptics& desktopHaptics();
void installHaptics(Haptics* haptics);

}  // namespace norvanta::platform
