#pragma once

// The norvanta-stand-in program itself, run as a process of its own: for what only the program
// does (its exit status, its open-file limit, a state file kept across a kill) and for what one
// process may do to another (lock a file, be killed while it writes).

#include "Patience.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace norvanta::standin::testing {

class StandInProgram {
public:
    // Starts the program with `arguments`; `inChild` runs in the new process just before it
    // becomes the program (async-signal-safe calls only: setrlimit, sigaction).
    explicit StandInProgram(const std::vector<std::string>& arguments, const std::function<void()>& inChild = {}) {
        int ends[2];
        if (::pipe(ends) != 0) return;
        std::vector<char*> argv{const_cast<char*>(NORVANTA_STAND_IN_PROGRAM)};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(ends[1], STDERR_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            if (inChild) inChild();
            ::execv(NORVANTA_STAND_IN_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        output_ = ends[0];
        if (pid_ < 0) ::close(std::exchange(output_, -1));
    }
    ~StandInProgram() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    StandInProgram(const StandInProgram&) = delete;
    StandInProgram& operator=(const StandInProgram&) = delete;

    // Whether it printed its settings, which it does once it serves, within `limit` (by default a
    // bound for a machine far busier than any test expects, not a wait); false when it ended first.
    bool serves(std::chrono::milliseconds limit = norvanta::testing::patience) {
        auto printedAll = [this] {
            auto at = printed_.find("NORVANTA_CA_FILE=");
            return at != std::string::npos && printed_.find('\n', at) != std::string::npos;
        };
        for (auto until = std::chrono::steady_clock::now() + limit; !printedAll();) {
            if (!readSome(until)) return false;
        }
        return true;
    }

    pid_t pid() const { return pid_; }

    // What it printed so far (standard output and error together).
    const std::string& output() const { return printed_; }

    // The port of the origin it printed; 0 before it serves.
    int port() const {
        const std::string key = "NORVANTA_API_ORIGIN_AUSTRALIA=https://127.0.0.1:";
        auto at = printed_.find(key);
        return at == std::string::npos ? 0 : std::atoi(printed_.c_str() + at + key.size());
    }
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(port()); }

    void signal(int number) {
        if (running()) ::kill(pid_, number);
    }

    // Waits for it to end, reading what it prints meanwhile, at most `limit` (then it is killed; by
    // default a bound for a busy machine whose disk is slow to sync the state file): its exit
    // status, or -1 when a signal ended it.
    int status(std::chrono::milliseconds limit = norvanta::testing::patience) {
        if (!running()) return status_;
        for (auto until = std::chrono::steady_clock::now() + limit; readSome(until);) {
        }
        // Its output closes as it ends; open still, it neither ended nor closed it in time.
        if (!closed_) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }

    // Signals it and waits for it to end: its exit status.
    int stop(int number = SIGTERM) {
        signal(number);
        return status();
    }

private:
    bool running() const { return pid_ > 0 && !ended_; }

    // Reads what arrives until `until`; false once the output is closed (the program ended) or
    // the time is up.
    bool readSome(std::chrono::steady_clock::time_point until) {
        if (output_ < 0) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{output_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[512];
        auto count = ::read(output_, chunk, sizeof chunk);
        if (count <= 0) {
            closed_ = true;
            return false;
        }
        printed_.append(chunk, static_cast<std::size_t>(count));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string printed_;
    bool closed_ = false;  // its output, as it ended
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace norvanta::standin::testing
