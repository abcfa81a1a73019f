#pragma once

#include <chrono>

namespace norvanta::testing {

// How long a test waits for what its own action causes (an answer, a signal, a window, a child
// process's line) before it gives up and fails. It never paces a test: a passing test stops
// waiting the moment its condition holds, so the bound only decides how late a broken build
// fails. It is that long because a loaded machine (the whole suite beside busy loops and a disk
// writer) can delay a thread or a frame by many seconds, and a bound a test outruns only when
// the machine is quiet turns a slow machine into a red build.
inline constexpr std::chrono::milliseconds patience{60'000};

// The same bound in the milliseconds that Qt's waits take (QTest::qWaitFor, QProcess::waitFor...).
inline constexpr int patienceMs = static_cast<int>(patience.count());

}  // namespace norvanta::testing
