/*
 * Checks that log(tag, message) emits "[tag] message" lines. installLogSink swaps the sink and
 * returns the previous one. LogCapture takes the sink only for its lifetime and then restores the
 * one it found. A last test checks that concurrent writers each deliver every line, and deliver it
 * whole.
 */
#include "doubles/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace norvanta::platform;

namespace {

TEST(Log, WritesOneBracketedLineToStandardOutput) {
    testing::internal::CaptureStdout();
    log("NetworkService", "checkin - status: ok");
    log("Keychain", "");
    // An empty message still gets the space after the bracket, and every line ends in a newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[NetworkService] checkin - status: ok\n[Keychain] \n");
}

TEST(Log, CaptureSeesLinesWhileItLivesAndRestoresThePreviousSink) {
    std::vector<std::string> outer;
    // Keeps the sink this replaced, so it can be reinstalled at the end of the test.
    const LogSink before = installLogSink([&](const std::string& line) { outer.push_back(line); });
    {
        LogCapture capture;
        log("BackgroundService", "timers started");
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"[BackgroundService] timers started"});
        EXPECT_TRUE(capture.contains("timers"));
        EXPECT_FALSE(capture.contains("stopped"));
    }
    // The capture has been destroyed, so this line must reach the outer sink, not the capture.
    log("BackgroundService", "after");
    installLogSink(before);
    EXPECT_EQ(outer, std::vector<std::string>{"[BackgroundService] after"});
}

TEST(Log, LinesFromManyThreadsArriveWholeAndNoneIsLost) {
    LogCapture capture;
    constexpr int threads = 8;
    constexpr int perThread = 400;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                log("Writer" + std::to_string(t), "line " + std::to_string(i));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    auto lines = capture.lines();
    // 8 threads writing 400 lines each gives 3200 lines.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    std::vector<std::string> expected;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; ++i) {
            expected.push_back("[Writer" + std::to_string(t) + "] line " + std::to_string(i));
        }
    }
    // The interleaving between threads is not fixed, so both sides are sorted. Equality then shows
    // no line was lost, duplicated or split.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

}  // namespace
