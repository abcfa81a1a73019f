#pragma once

// A benchmark's child process: spawned with an environment of its own, one of its descriptors read
// to the end through a pipe, and waited for. The benchmarks that measure a whole process (its
// start, its memory) run each measurement in a fresh one of these.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace norvanta::bench {

// CLOCK_MONOTONIC is one clock for every process of the machine, so a child's stamps and the
// parent's compare directly.
inline long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// This process's environment without the variables whose names start with one of `dropped`
// (e.g. "NORVANTA_"), followed by `added` ("NAME=value" each).
inline std::vector<std::string> environmentWith(const std::vector<std::string>& dropped,
                                                const std::vector<std::string>& added) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool drop = false;
        for (const auto& prefix : dropped) drop = drop || text.starts_with(prefix);
        if (!drop) variables.push_back(text);
    }
    variables.insert(variables.end(), added.begin(), added.end());
    return variables;
}

struct ChildOutcome {
    int status = 0;          // as waitpid gives it
    rusage usage{};          // the child's own
    long long spawnedNs = 0;  // monotonicNs() right before it was spawned, and once it had ended
    long long endedNs = 0;
    std::string output;      // all it wrote to `outputFd`
};

// Runs `arguments` (the program's path first) with `environment` and reads what it writes to its
// descriptor `outputFd` until it closes it; standard output (when it is not `outputFd`) and, unless
// `keepStandardError`, standard error go to /dev/null. Empty when it cannot be spawned (errno says
// why).
inline std::optional<ChildOutcome> runChild(std::vector<std::string> arguments, std::vector<std::string> environment,
                                             int outputFd, bool keepStandardError = false) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Both ends close on exec and stand above the descriptors a child is given, so that the one
    // dup2 below is all the child keeps of the pipe.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    for (int& end : pipeEnds) {
        const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 10);
        ::close(end);
        end = moved;
    }
    if (pipeEnds[0] < 0 || pipeEnds[1] < 0) {
        for (const int end : pipeEnds) {
            if (end >= 0) ::close(end);
        }
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], outputFd);
    if (outputFd != STDOUT_FILENO) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!keepStandardError) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    ChildOutcome outcome;
    outcome.spawnedNs = monotonicNs();
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        errno = error;
        return std::nullopt;
    }
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        outcome.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    ::wait4(child, &outcome.status, 0, &outcome.usage);
    outcome.endedNs = monotonicNs();
    return outcome;
}

}  // namespace norvanta::bench
