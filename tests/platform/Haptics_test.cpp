/*
 * Checks the process-wide haptics slot when the default is desktopHaptics. It forwards each
 * feedback to the callback given to setListener, and drops feedback while no listener is set. An
 * installed object receives feedback in order until installHaptics(nullptr) puts the default back.
 */
#include "doubles/RecordingHaptics.h"

#include <gtest/gtest.h>

#include <vector>

using namespace norvanta::platform;

namespace {

TEST(Haptics, WithoutAnInstalledOneTheDesktopStandInHandsEveryFeedbackToItsListener) {
    installHaptics(nullptr);
    ASSERT_EQ(&haptics(), &desktopHaptics());
    std::vector<NotificationFeedback> shown;
    // The lambda holds `shown` by reference, so the listener is cleared before the vector goes out
    // of scope.
    desktopHaptics().setListener([&](NotificationFeedback feedback) { shown.push_back(feedback); });
    haptics().notificationOccurred(NotificationFeedback::success);
    haptics().notificationOccurred(NotificationFeedback::error);
    desktopHaptics().setListener(nullptr);
    haptics().notificationOccurred(NotificationFeedback::warning);
    EXPECT_EQ(shown, (std::vector<NotificationFeedback>{NotificationFeedback::success, NotificationFeedback::error}))
        << "a feedback played without a listener goes nowhere, and nothing fails";
}

TEST(Haptics, TheInstalledOneReceivesEveryFeedbackInOrderUntilRemoved) {
    RecordingHaptics recording;
    installHaptics(&recording);
    haptics().notificationOccurred(NotificationFeedback::success);
    haptics().notificationOccurred(NotificationFeedback::error);
    // Uninstalled while `recording` still lives, so the slot never points at a destroyed object
    // once the test ends.
    installHaptics(nullptr);
    haptics().notificationOccurred(NotificationFeedback::warning);
    EXPECT_EQ(recording.played(),
              (std::vector<NotificationFeedback>{NotificationFeedback::success, NotificationFeedback::error}));
    EXPECT_NE(&haptics(), &recording);
}

}  // namespace
