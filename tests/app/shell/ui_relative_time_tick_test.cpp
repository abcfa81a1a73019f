// The tick that keeps relative times true: every second while its screen is shown and the
// application is in the foreground, on virtual time, and never otherwise.

#include "app/ui/RelativeTimeTick.h"
#include "doubles/TestRunLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace norvanta::app {
namespace {

// The loop is declared before the tick so that it outlives it, and the spy after it so that it
// connects to a tick already made; ticks counts every ticked signal.
class RelativeTimeTickTest : public ::testing::Test {
protected:
    platform::TestRunLoop loop;
    RelativeTimeTick tick;
    QSignalSpy ticks{&tick, &RelativeTimeTick::ticked};
};

// The counts add up as one tick at once on being shown, then one per virtual second: 1 + 10 = 11,
// then 12 after one more second. A repeated setShown(true) must add neither an immediate tick nor
// a second timer.
TEST_F(RelativeTimeTickTest, TicksEverySecondOnlyWhileShown) {
    tick.setApplicationState(Qt::ApplicationActive);
    loop.advance(platform::Seconds(5));
    EXPECT_EQ(ticks.count(), 0) << "not shown yet";
    tick.setShown(true);
    EXPECT_EQ(ticks.count(), 1) << "once at once, for what went stale while hidden";
    loop.advance(platform::Seconds(10));
    EXPECT_EQ(ticks.count(), 11);
    tick.setShown(true);
    EXPECT_EQ(ticks.count(), 11) << "shown again while shown starts nothing more";
    loop.advance(platform::Seconds(1));
    EXPECT_EQ(ticks.count(), 12);
    tick.setShown(false);
    EXPECT_FALSE(tick.isRunning());
    loop.advance(platform::Seconds(60));
    EXPECT_EQ(ticks.count(), 12);
    EXPECT_EQ(loop.scheduledCount(), 0u) << "a hidden screen leaves nothing scheduled";
}

TEST_F(RelativeTimeTickTest, StopsInTheBackgroundAndNotInAnInactiveWindow) {
    struct Case {
        Qt::ApplicationState state;
        bool runs;
    };
    const Case cases[] = {
        {Qt::ApplicationActive, true},     {Qt::ApplicationHidden, false}, {Qt::ApplicationInactive, true},
        {Qt::ApplicationSuspended, false}, {Qt::ApplicationActive, true},
    };
    tick.setShown(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        tick.setApplicationState(c.state);
        EXPECT_EQ(tick.isRunning(), c.runs);
        // Cleared after the state change, so only the ticks of the three seconds count, not any
        // tick fired by the change itself.
        ticks.clear();
        loop.advance(platform::Seconds(3));
        EXPECT_EQ(ticks.count(), c.runs ? 3 : 0);
    }
}

TEST(RelativeTimeTickLifetime, GoesWithItsScreen) {
    platform::TestRunLoop loop;
    auto tick = std::make_unique<RelativeTimeTick>();
    tick->setApplicationState(Qt::ApplicationActive);
    tick->setShown(true);
    // One scheduled entry shows the timer is running, so the later zero proves that destruction
    // removed it, rather than that nothing was ever scheduled.
    ASSERT_EQ(loop.scheduledCount(), 1u);
    tick.reset();
    loop.advance(platform::Seconds(5));
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

}  // namespace
}  // namespace norvanta::app
