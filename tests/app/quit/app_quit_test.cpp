// The application ends promptly when its window closes, even with a session refresh outstanding
// to a server that never answers; in order on a stop signal; and without a crash when its display
// goes away. The application runs as a process of its own (QuitProbe, i.e.
// runApplication as main() calls it); every wait here is bounded, and the quit time is recorded.

#include "Patience.h"
#include "SilentServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using norvanta::testing::patience;

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "norvanta-quit-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Reads from `fd` until `text` has arrived or the bound has passed; false on end of file.
bool readUntil(int fd, const std::string& text, std::string& seen, Clock::time_point deadline) {
    while (seen.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) != 1) return false;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Reads and drops what arrives on `fd` until its end (the process has closed it by ending).
bool readToEnd(int fd, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) != 1) return false;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) return false;
    }
}

// This process's environment, less what would reach a real display, keyring or service, with
// `data` as the application's data folder and `added` on top.
std::vector<std::string> probeEnvironment(const Folder& data, const std::vector<std::string>& added) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("XDG_DATA_HOME=") || text.starts_with("NORVANTA_") ||
            text.starts_with("DBUS_SESSION_BUS_ADDRESS=") || text.starts_with("DISPLAY=") ||
            text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("QT_QUICK_BACKEND=")) {
            continue;
        }
        variables.push_back(text);
    }
    // No session bus: the keychain keeps the token in memory, and no real keyring is reached.
    variables.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (data.path / "no-bus").string());
    variables.push_back("XDG_DATA_HOME=" + data.path.string());
    variables.insert(variables.end(), added.begin(), added.end());
    return variables;
}

// The application (QuitProbe) in a process of its own, its standard input and output piped to
// this one; killed, if it still runs, when this goes.
struct Probe {
    pid_t pid = 0;
    int input = -1;
    int output = -1;
    bool ended = false;
    int status = 0;

    Probe(std::vector<std::string> environment, std::vector<std::string> arguments) {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        // The stop signals act as they would for a program started from a terminal.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        std::string program = NORVANTA_QUIT_PROBE;
        std::vector<char*> argv{program.data()};
        for (auto& text : arguments) argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& text : environment) envp.push_back(text.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
    }
    ~Probe() {
        if (pid != 0 && !ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        if (input >= 0) ::close(input);
        if (output >= 0) ::close(output);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // Waits, within `bound`, for the process to close its output and end; true once it has ended,
    // its status in `status`.
    bool waitForEnd(std::chrono::seconds bound) {
        const auto deadline = Clock::now() + bound;
        readToEnd(output, deadline);
        // Wakes the moment the process ends (a pidfd becomes readable then).
        const int exitHandle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (exitHandle >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd exited{exitHandle, POLLIN, 0};
            ::poll(&exited, 1, static_cast<int>(std::max<long long>(left, 0)));
            ::close(exitHandle);
        }
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        return ended;
    }
};

std::string describe(int status) {
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

TEST(AppQuit, EndsPromptlyWhenItsWindowClosesWithARefreshOutstanding) {
    Folder data;
    norvanta::testing::SilentServer server;
    ASSERT_TRUE(server.ok());
    // A parent device with a stored session and no token time: the start refreshes the token,
    // against a server that never answers.
    std::filesystem::create_directories(data.path / "norvanta");
    std::ofstream(data.path / "norvanta" / "defaults.json")
        << R"({"version":1,"values":{"com.norvanta.deviceRole":{"type":"string","value":"parent"},)"
        << R"("com.norvanta.region":{"type":"string","value":"australia"},)"
        << R"("authToken":{"type":"string","value":"quit-test-token"}}})";

    std::vector<std::string> added{"QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software"};
    const std::string origin = server.origin();
    for (const char* region : {"AUSTRALIA", "NEWZEALAND", "SINGAPORE"}) {
        added.push_back(std::string("NORVANTA_API_ORIGIN_") + region + "=" + origin);
    }
    Probe probe(probeEnvironment(data, added), {});
    ASSERT_NE(probe.pid, 0);

    std::string output;
    const bool shown = readUntil(probe.output, "shown", output, Clock::now() + patience);
    // Its first refresh has reached the server and waits there.
    const bool refreshOutstanding = shown && server.acceptOne(30s);

    const auto closing = Clock::now();
    ASSERT_EQ(::write(probe.input, "close\n", 6), 6);
    const bool reaped = probe.waitForEnd(30s);
    const auto quitMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closing).count();

    ASSERT_TRUE(shown) << "the window never drew its first frame";
    EXPECT_TRUE(refreshOutstanding) << "the session refresh never reached the server";
    ASSERT_TRUE(reaped) << "the process was still running 30 s after its window closed";
    const int status = probe.status;
    ASSERT_TRUE(WIFEXITED(status)) << "the process ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Recorded, not asserted: the figure to watch is in the start-up benchmark.
    RecordProperty("quit_ms", static_cast<int>(quitMs));
    std::printf("quit after the window closed: %lld ms\n", static_cast<long long>(quitMs));
}

// A stop signal (a terminal's Ctrl-C, a script stopping its run, a closed terminal) ends the
// application as closing its window does: in order, with status 0.
TEST(AppQuit, EndsInOrderOnAStopSignal) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(number));
        Folder data;
        Probe probe(probeEnvironment(data, {"QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software"}), {});
        ASSERT_NE(probe.pid, 0);
        std::string output;
        ASSERT_TRUE(readUntil(probe.output, "shown", output, Clock::now() + patience)) << "the window never showed";

        ASSERT_EQ(::kill(probe.pid, number), 0);
        ASSERT_TRUE(probe.waitForEnd(30s)) << "still running 30 s after the signal";
        EXPECT_TRUE(WIFEXITED(probe.status) && WEXITSTATUS(probe.status) == 0) << describe(probe.status);
    }
}

// A virtual X display of this test's own, ended when the test ends; `display` empty when none started.
struct VirtualDisplay {
    pid_t pid = 0;
    std::string display;

    VirtualDisplay() {
        int named[2];
        if (::pipe2(named, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, named[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
        const int spawned =
            posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(named[1]);
        if (spawned != 0) {
            pid = 0;
        } else {
            // Xvfb writes the display's number once it listens.
            std::string seen;
            if (readUntil(named[0], "\n", seen, Clock::now() + 30s)) display = ":" + seen.substr(0, seen.find('\n'));
        }
        ::close(named[0]);
    }
    ~VirtualDisplay() { end(); }
    void end() {
        if (pid == 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
};

// The display going away under a window that is drawing (its render thread busy with the display
// too) ends the application with a failing status, never with a crash.
TEST(AppQuit, EndsWithoutACrashWhenItsDisplayGoesAway) {
    VirtualDisplay display;
    if (display.pid == 0) GTEST_SKIP() << "Xvfb is not installed (tools/setup.sh installs it)";
    ASSERT_FALSE(display.display.empty()) << "the virtual display did not start";
    Folder data;
    Probe probe(probeEnvironment(data, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.display}), {"--keep-drawing"});
    ASSERT_NE(probe.pid, 0);
    std::string output;
    ASSERT_TRUE(readUntil(probe.output, "shown", output, Clock::now() + patience)) << "the window never showed";

    display.end();
    ASSERT_TRUE(probe.waitForEnd(30s)) << "still running 30 s after its display went away";
    EXPECT_TRUE(WIFEXITED(probe.status)) << describe(probe.status);
    EXPECT_NE(WEXITSTATUS(probe.status), 0) << "the lost display was reported as success";
}

}  // namespace
