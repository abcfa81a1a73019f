// Work handed back to the main thread for an object: it runs there, in order, after a delay on the
// run loop's clock where one is asked, and never once the object is gone, unless it is work that
// must run all the same, which then learns that the object is gone.

#include "app/OnMain.h"
#include "doubles/TestRunLoop.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace norvanta::app {
namespace {

// A QObject, so that QPointer can tell when it is deleted; seen logs what the handed-back work
// ran.
struct Screen : QObject {
    std::vector<std::string> seen;
};

TEST(OnMain, RunsOnTheMainQueueOnlyWhileTheObjectExists) {
    platform::TestRunLoop loop;
    auto kept = std::make_unique<Screen>();
    auto closed = std::make_unique<Screen>();
    // Each call queues work that holds a guarded pointer, and the work runs only if the object
    // still exists when the main queue reaches it.
    onMain(QPointer<Screen>(kept.get()), [](Screen& screen) { screen.seen.push_back("first"); });
    onMain(QPointer<Screen>(closed.get()), [](Screen& screen) { screen.seen.push_back("late"); });
    onMain(QPointer<Screen>(kept.get()), [](Screen& screen) { screen.seen.push_back("second"); });
    EXPECT_TRUE(kept->seen.empty()) << "nothing runs before the main queue does";
    // Deleting the object before the queue runs drops its work, while the other object's work
    // still runs in queue order.
    closed.reset();
    loop.runPending();
    EXPECT_EQ(kept->seen, (std::vector<std::string>{"first", "second"}));
}

TEST(OnMain, AfterADelayWaitsForTheRunLoopsClock) {
    platform::TestRunLoop loop;
    Screen screen;
    onMainAfter(platform::Seconds(2), QPointer<Screen>(&screen), [](Screen& s) { s.seen.push_back("due"); });
    // Seconds takes fractions: after 1.9 of the 2 seconds the work still waits, and the further
    // 0.1 makes it due.
    loop.advance(platform::Seconds(1.9));
    EXPECT_TRUE(screen.seen.empty());
    loop.advance(platform::Seconds(0.1));
    EXPECT_EQ(screen.seen, (std::vector<std::string>{"due"}));

    auto gone = std::make_unique<Screen>();
    // The object is deleted before the delay ends, so this must never run.
    onMainAfter(platform::Seconds(1), QPointer<Screen>(gone.get()), [](Screen&) { FAIL() << "ran for a gone object"; });
    gone.reset();
    loop.advance(platform::Seconds(5));
}

TEST(OnMain, ACompletionCalledOnAnotherThreadHandsItsValuesToTheMainQueue) {
    platform::TestRunLoop loop;
    Screen screen;
    // Returns a callable whose arguments are carried to the main queue and passed to the work
    // after the object.
    auto completion = completionOnMain(&screen, [](Screen& s, std::string text, int number) {
        s.seen.push_back(text + std::to_string(number));
    });
    std::thread worker([&] { completion(std::string("answer "), 7); });
    worker.join();
    EXPECT_TRUE(screen.seen.empty()) << "the worker thread never touches the object";
    loop.runPending();
    EXPECT_EQ(screen.seen, (std::vector<std::string>{"answer 7"}));

    auto closed = std::make_unique<Screen>();
    auto late = completionOnMain(closed.get(), [](Screen&, int) { FAIL() << "ran for a closed screen"; });
    // The completion is called while the screen exists, but the screen is gone when the queue
    // runs, so the work is dropped.
    late(1);
    closed.reset();
    loop.runPending();
}

TEST(OnMain, ACompletionThatMustRunRunsOnTheMainQueueAlsoOnceTheObjectIsGone) {
    platform::TestRunLoop loop;
    std::vector<std::string> told;
    Screen screen;
    // This variant hands the work a guarded pointer instead of a reference, so the work must check
    // for null itself.
    auto completion = completionOnMainEvenIfGone(&screen, [&told](const QPointer<Screen>& self, std::string text) {
        told.push_back(text);
        if (self) self->seen.push_back(text);
    });
    std::thread worker([&] { completion(std::string("open")); });
    worker.join();
    EXPECT_TRUE(told.empty()) << "the worker thread runs nothing of it";
    loop.runPending();
    EXPECT_EQ(told, (std::vector<std::string>{"open"}));
    EXPECT_EQ(screen.seen, (std::vector<std::string>{"open"}));

    auto closed = std::make_unique<Screen>();
    auto late = completionOnMainEvenIfGone(closed.get(), [&told](const QPointer<Screen>& self, std::string text) {
        told.push_back(self ? "open: " + text : "gone: " + text);
    });
    late(std::string("deleted"));
    closed.reset();
    loop.runPending();
    // The work for the deleted screen still ran, and it found the pointer null.
    EXPECT_EQ(told, (std::vector<std::string>{"open", "gone: deleted"}));
}

}  // namespace
}  // namespace norvanta::app
