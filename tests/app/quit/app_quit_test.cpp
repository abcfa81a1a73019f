// The application ends promptly when its window closes, even with a session refresh outstanding
// to a server that never answers. The application runs as a process of its own (QuitProbe, i.e.
// runApplication as main() calls it); every wait here is bounded, and the quit time is recorded.

#include "SilentServer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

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
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    variables.push_back("QT_QUICK_BACKEND=software");
    const std::string origin = server.origin();
    for (const char* region : {"AUSTRALIA", "NEWZEALAND", "SINGAPORE"}) {
        variables.push_back(std::string("NORVANTA_API_ORIGIN_") + region + "=" + origin);
    }
    std::vector<char*> envp;
    for (auto& text : variables) envp.push_back(text.data());
    envp.push_back(nullptr);

    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::string program = NORVANTA_QUIT_PROBE;
    char* argv[] = {program.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);

    std::string output;
    const bool shown = readUntil(fromChild[0], "shown", output, Clock::now() + 60s);
    // Its first refresh has reached the server and waits there.
    const bool refreshOutstanding = shown && server.acceptOne(30s);

    const auto closing = Clock::now();
    ASSERT_EQ(::write(toChild[1], "close\n", 6), 6);
    readToEnd(fromChild[0], Clock::now() + 30s);
    int status = 0;
    pid_t reaped = 0;
    // Wakes the moment the process ends (a pidfd becomes readable then), bounded by 30 s.
    const int exitHandle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (exitHandle >= 0) {
        pollfd exited{exitHandle, POLLIN, 0};
        ::poll(&exited, 1, 30000);
        ::close(exitHandle);
    }
    reaped = ::waitpid(child, &status, WNOHANG);
    const auto quitMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closing).count();
    if (reaped == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ::close(toChild[1]);
    ::close(fromChild[0]);

    ASSERT_TRUE(shown) << "the window never drew its first frame";
    EXPECT_TRUE(refreshOutstanding) << "the session refresh never reached the server";
    ASSERT_NE(reaped, 0) << "the process was still running 30 s after its window closed";
    ASSERT_TRUE(WIFEXITED(status)) << "the process ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Recorded, not asserted: the figure to watch is in the start-up benchmark.
    RecordProperty("quit_ms", static_cast<int>(quitMs));
    std::printf("quit after the window closed: %lld ms\n", static_cast<long long>(quitMs));
}

}  // namespace
