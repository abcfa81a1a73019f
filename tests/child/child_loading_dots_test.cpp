// The waiting row's dots step on the platform's main run loop, so they keep virtual time too.

#include "QmlHarness.h"
#include "doubles/TestRunLoop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace norvanta::child::test {
namespace {

using namespace std::chrono_literals;

// Shows the ChildLoadingDots item in a QML harness while a TestRunLoop drives virtual time; the
// loop is declared before the harness, so the harness is destroyed first.
class ChildLoadingDotsTest : public ::testing::Test {
protected:
    // The index of the one dot at full opacity, or -1 when not exactly one is.
    int litDot() const {
        int lit = -1;
        for (int dot = 0; dot < 3; ++dot) {
            QQuickItem* item = harness.find(("loadingDot" + std::to_string(dot)).c_str());
            // A missing dot item also counts as no single lit dot.
            if (!item) return -1;
            if (item->opacity() == 1.0) {
                if (lit != -1) return -1;
                lit = dot;
            }
        }
        return lit;
    }

    platform::TestRunLoop loop;
    app::test::QmlHarness harness;
};

TEST_F(ChildLoadingDotsTest, TheLitDotStepsEveryThreeTenthsOfASecondOfThePlatformClock) {
    ASSERT_TRUE(harness.show(QStringLiteral("ChildLoadingDots"), QString()));
    EXPECT_EQ(litDot(), 0);
    loop.advance(290ms);
    EXPECT_EQ(litDot(), 0) << "not before 0.3 s";
    loop.advance(10ms);
    EXPECT_EQ(litDot(), 1);
    loop.advance(300ms);
    EXPECT_EQ(litDot(), 2);
    loop.advance(300ms);
    EXPECT_EQ(litDot(), 0) << "after the third dot, the first again";
    // Three seconds are ten steps of 0.3 s; ten steps from dot 0 land on dot 1, since 10 mod 3 is
    // 1.
    loop.advance(3s);
    EXPECT_EQ(litDot(), 1) << "ten more steps";
}

TEST_F(ChildLoadingDotsTest, HiddenDotsKeepNoTimerAndStartAgainFromTheFirstDot) {
    ASSERT_TRUE(harness.show(QStringLiteral("ChildLoadingDots"), QString()));
    loop.advance(300ms);
    ASSERT_EQ(litDot(), 1);
    EXPECT_EQ(loop.scheduledCount(), 1u);

    // Hiding the dots cancels their scheduled step, so the hidden second moves nothing, and
    // showing them again restarts from dot 0.
    harness.screen->setVisible(false);
    EXPECT_EQ(loop.scheduledCount(), 0u) << "the timer is invalidated when the dots are hidden";
    loop.advance(1s);

    harness.screen->setVisible(true);
    EXPECT_EQ(loop.scheduledCount(), 1u) << "one timer, however often the dots were shown";
    EXPECT_EQ(litDot(), 0);
    loop.advance(300ms);
    EXPECT_EQ(litDot(), 1);
}

}  // namespace
}  // namespace norvanta::child::test
