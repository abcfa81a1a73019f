/*
 * Checks the process-wide haptics slot. Installing nullptr leaves a SilentHaptics in force, and an
 * installed object receives feedback only until it is replaced.
 */
#include "platform/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

using namespace norvanta::platform;

namespace {

TEST(Haptics, WithoutAnInstalledOneTheSilentDefaultIsInForce) {
    installHaptics(nullptr);
    // The dynamic_cast checks the dynamic type of the default object.
    EXPECT_NE(dynamic_cast<SilentHaptics*>(&haptics()), nullptr);
    haptics().notificationOccurred(NotificationFeedback::success);
}

TEST(Haptics, TheInstalledOneReceivesEveryFeedbackInOrderUntilRemoved) {
    RecordingHaptics recording;
    installHaptics(&recording);
    haptics().notificationOccurred(NotificationFeedback::success);
    haptics().notificationOccurred(NotificationFeedback::error);
    // Removed before `recording` goes out of scope. The later warning must not reach it.
    installHaptics(nullptr);
    haptics().notificationOccurred(NotificationFeedback::warning);
    EXPECT_EQ(recording.played(),
              (std::vector<NotificationFeedback>{NotificationFeedback::success, NotificationFeedback::error}));
    EXPECT_NE(&haptics(), &recording);
}

}  // namespace
