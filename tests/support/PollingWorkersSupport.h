#pragma once

// For every test that runs the child's enrolment polling: the fixture waits for the polling
// workers before it takes away the main queue they post to and the client they call.

#include "child/ChildEnrollmentViewModel.h"
#include "doubles/TestRunLoop.h"

#include <gtest/gtest.h>

namespace norvanta::child::test {

// Lets every enrolment polling worker of the process run to its end, those of screens already
// destroyed included, before the fixture takes away the loop they post to and the client they call.
// A worker counts from the moment its run starts, so one that has not reached its first sleep yet
// (or has already left it) is waited for too; each round wakes whoever sleeps by then.
inline void letPollingWorkersEnd(platform::TestRunLoop& loop) {
    for (int round = 0; round < 10 && ChildEnrollmentViewModel::runningWorkers() > 0; ++round) {
        loop.runUntil([&] { return ChildEnrollmentViewModel::runningWorkers() == 0 || loop.sleepingCount() > 0; });
        loop.advance(platform::Seconds(ChildEnrollmentViewModel::pollInterval));
    }
    loop.runPending();
    EXPECT_EQ(ChildEnrollmentViewModel::runningWorkers(), 0) << "a polling worker outlives the fixture";
}

}  // namespace norvanta::child::test
