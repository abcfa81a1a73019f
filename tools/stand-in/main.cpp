// norvanta-stand-in: runs the stand-in for the REST service on 127.0.0.1 until interrupted.
// It prints its origin and the CA file to trust, and can write both as environment settings for
// the application (--env-out); with --state-file it keeps its state across restarts.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "StandInServer.h"
#include "StateFile.h"
#include "platform/Log.h"

namespace {

using norvanta::standin::ServiceOptions;
using norvanta::standin::StandInServer;

constexpr std::string_view usage = R"(usage: norvanta-stand-in [options]

  --port N                        listen on 127.0.0.1:N (default: a free port)
  --ca-out FILE                   write the CA certificate to FILE (default: a new temporary folder)
  --env-out FILE                  write the application's settings (origins, CA file) to FILE
  --state-file FILE               keep accounts, families, children, devices, sessions and activity in FILE
                                  (a regular file, or a link to one) across restarts (made when
                                  missing; mode 0600; holds password and token hashes, never a
                                  password or token); FILE.lock beside it keeps a second stand-in
                                  off the file
  --token-ttl S                   seconds a session token is accepted (default 900)
  --refresh-ttl S                 seconds a token can still be refreshed after it was issued (default 604800)
  --enrollment-ttl S              seconds an enrolment code can be completed (default 600)
  --invitation-ttl S              seconds an invitation code can be used (default 86400)
  --online-window S               seconds a device counts as online after a check-in (default 180)
  --activity-window S             seconds a device makes DNS queries after a check-in (default 300)
  --query-interval S              seconds between two queries of one device (default 10)
  --dns-server IP                 the DNS server manual enrolment hands out (default 127.0.0.1)
  --logs-per-device N             made-up activity entries kept per device, oldest dropped first (default 1000)
  --devices-per-family N          devices one family may add (default 100)
  --registrations-per-address N   accounts one address may register and keep (default 10)
  --failed-sign-ins-per-account N failed sign-ins for one account within 5 minutes before it must wait (default 5)
  --failed-sign-ins-per-address N failed sign-ins from one address within 5 minutes before it must wait (default 20)
  --failed-code-lookups-per-address N
                                  wrong invitation or enrolment codes from one address
                                  within 5 minutes before it must wait (default 20)
  --failed-code-lookups-overall N the same from all addresses together; the last sixth of them (at most 100)
                                  is kept for addresses that have failed none lately (default 600)
  --unfinished-enrollments N      enrolments started and not completed, from all addresses together, that
                                  are kept (default 10000)
  --quiet                         do not log requests
)";

std::optional<long> wholeNumber(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

int fail(const std::string& message, int status = 2) {
    std::cerr << "norvanta-stand-in: " << message << "\n";
    return status;
}

// Raises the open-file limit to what the hard limit allows, as servers do: the usual soft limit
// of 1,024 would hold the connections below their cap (the server keeps some descriptors back
// from connections, see StandInServer.h).
void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Lines about the state file tell of writes that failed (and of the one that worked again): they
// go to standard error with the program's other complaints, so that they are seen when standard
// output is not; every other line goes to standard output.
void sendStateFileLinesToStandardError() {
    norvanta::platform::installLogSink([](const std::string& line) {
        static const std::string stateFileLine = "[" + std::string(norvanta::standin::stateFileLogType) + "] ";
        std::FILE* out = line.starts_with(stateFileLine) ? stderr : stdout;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    });
}

// Stops the server and writes its last change: the program's exit status.
int stopServing(std::unique_ptr<StandInServer> server) {
    norvanta::platform::log("StandIn", "Stopping");
    server->stop();
    // A change it acknowledged but could not keep is not lost in silence.
    auto finished = server->service().finishState();
    server.reset();
    if (!finished) return fail(finished.error(), 1);
    return 0;
}

// SIGINT and SIGTERM stop the program, whatever its main thread is doing. They are blocked in
// every thread from the first line on (each thread takes its mask from the one that made it),
// so that a stop is never taken by a server thread in the middle of its work, and one thread of
// their own waits for them. The rest of the start may wait: the CA file it writes may be a FIFO
// that nobody reads yet. Once the server serves, a stop signal therefore stops it from that
// thread, its last change written, and ends the program there; a stop that comes while the
// server is being made (nothing in it waits but for the disk) is taken as soon as it is made.
class StopSignals {
public:
    StopSignals() : state_(std::make_shared<State>()) {
        sigemptyset(&state_->signals);
        sigaddset(&state_->signals, SIGINT);
        sigaddset(&state_->signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &state_->signals, nullptr);
        // Detached, holding what it uses, so that a main that returns early leaves it nothing freed.
        std::thread([state = state_] { state->takeSignals(); }).detach();
    }

    // The server serves; the start goes on. False when a stop has come already: stop() it then.
    bool serving(std::unique_ptr<StandInServer> server) {
        std::lock_guard lock(state_->mutex);
        state_->server = std::move(server);
        return !state_->stopAsked;
    }

    // The start is over: waits for a stop signal, stops the server and gives the exit status.
    int waitAndStop() { return state_->takeOver(true); }
    // The start is over, or failed: stops the server at once and gives the exit status.
    int stop() { return state_->takeOver(false); }

private:
    struct State {
        sigset_t signals{};
        std::mutex mutex;
        std::condition_variable changed;
        bool stopAsked = false;
        bool startOver = false;
        std::unique_ptr<StandInServer> server;  // while the start goes on after it serves
        std::optional<int> status;              // of a stop this thread took

        [[noreturn]] void takeSignals() {
            for (;;) {
                int received = 0;
                if (sigwait(&signals, &received) != 0) continue;
                std::unique_lock lock(mutex);
                stopAsked = true;
                changed.notify_all();
                if (startOver || !server) continue;  // the main thread takes the stop
                auto serving = std::move(server);
                lock.unlock();
                const int ended = stopServing(std::move(serving));
                lock.lock();
                if (startOver) {
                    status = ended;
                    changed.notify_all();
                    continue;
                }
                // The main thread is still in the start, perhaps for ever.
                std::fflush(nullptr);
                std::_Exit(ended);
            }
        }

        int takeOver(bool waitForSignal) {
            std::unique_lock lock(mutex);
            startOver = true;
            if (waitForSignal) changed.wait(lock, [this] { return stopAsked; });
            if (!server) {
                // The signals' thread took the stop while the start went on.
                changed.wait(lock, [this] { return status.has_value(); });
                return *status;
            }
            auto serving = std::move(server);
            lock.unlock();
            return stopServing(std::move(serving));
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace

int main(int argc, char** argv) {
    ServiceOptions options;
    int port = 0;
    std::string caOut;
    std::string envOut;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--quiet") {
            options.logRequests = false;
            continue;
        }
        if (i + 1 >= argc) {
            return fail("missing value after " + std::string(arg) + "\n" + std::string(usage));
        }
        std::string_view value = argv[++i];
        auto number = wholeNumber(value);
        if (arg == "--port") {
            if (!number || *number > 65535) return fail("--port needs a port number");
            port = static_cast<int>(*number);
        } else if (arg == "--ca-out") {
            caOut = value;
        } else if (arg == "--env-out") {
            envOut = value;
        } else if (arg == "--state-file") {
            if (value.empty()) return fail("--state-file needs a file name");
            options.stateFile = value;
        } else if (arg == "--dns-server") {
            options.dnsServerIP = value;
        } else if (arg == "--logs-per-device" || arg == "--devices-per-family" ||
                   arg == "--registrations-per-address" || arg == "--failed-sign-ins-per-account" ||
                   arg == "--failed-sign-ins-per-address" || arg == "--failed-code-lookups-per-address" ||
                   arg == "--failed-code-lookups-overall" || arg == "--unfinished-enrollments") {
            if (!number || *number < 1) return fail(std::string(arg) + " needs a whole number of at least 1");
            auto& limits = options.limits;
            auto& limit = arg == "--logs-per-device"               ? limits.logsPerDevice
                          : arg == "--devices-per-family"          ? limits.devicesPerFamily
                          : arg == "--failed-sign-ins-per-account" ? limits.failedSignInsPerAccount
                          : arg == "--failed-sign-ins-per-address" ? limits.failedSignInsPerSource
                          : arg == "--failed-code-lookups-per-address" ? limits.failedCodeLookupsPerSource
                          : arg == "--failed-code-lookups-overall" ? limits.failedCodeLookupsOverall
                          : arg == "--unfinished-enrollments"      ? limits.unfinishedEnrollments
                                                                   : limits.registrationsPerSource;
            limit = static_cast<std::size_t>(*number);
        } else if (!number) {
            return fail(std::string(arg) + " needs a whole number of seconds");
        } else if (arg == "--token-ttl") {
            options.tokenLifetime = std::chrono::seconds(*number);
        } else if (arg == "--refresh-ttl") {
            options.refreshWindow = std::chrono::seconds(*number);
        } else if (arg == "--enrollment-ttl") {
            options.enrollmentLifetime = std::chrono::seconds(*number);
        } else if (arg == "--invitation-ttl") {
            options.invitationLifetime = std::chrono::seconds(*number);
        } else if (arg == "--online-window") {
            options.onlineWindow = std::chrono::seconds(*number);
        } else if (arg == "--activity-window") {
            options.activityWindow = std::chrono::seconds(*number);
        } else if (arg == "--query-interval") {
            if (*number < 1) return fail("--query-interval needs at least 1 second");
            options.queryInterval = std::chrono::seconds(*number);
        } else {
            return fail("unknown option " + std::string(arg) + "\n" + std::string(usage));
        }
    }

    StopSignals stopSignals;  // before any other thread exists
    raiseOpenFileLimit();
    sendStateFileLinesToStandardError();
    auto started = StandInServer::start(options, port);
    if (!started) {
        return fail(started.error());
    }
    const std::string authorityPem = (*started)->authorityPem();
    const std::string origin = (*started)->origin();
    if (!stopSignals.serving(std::move(*started))) return stopSignals.stop();
    auto failed = [&stopSignals](const std::string& message) {
        const int status = fail(message);
        stopSignals.stop();
        return status;
    };
    if (caOut.empty()) {
        char folder[] = "/tmp/norvanta-stand-in-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            return failed("could not make a temporary folder for the CA file");
        }
        caOut = std::string(folder) + "/ca.pem";
    }
    {
        std::ofstream file(caOut, std::ios::binary | std::ios::trunc);
        file << authorityPem;
        if (!file) return failed("could not write " + caOut);
    }
    caOut = std::filesystem::absolute(caOut).string();
    const std::string settings = "NORVANTA_API_ORIGIN_AUSTRALIA=" + origin +
                                 "\nNORVANTA_API_ORIGIN_NEWZEALAND=" + origin +
                                 "\nNORVANTA_API_ORIGIN_SINGAPORE=" + origin + "\nNORVANTA_CA_FILE=" + caOut + "\n";
    if (!envOut.empty()) {
        // Written last and renamed into place: a script that waits for this file finds it whole,
        // and only once the server answers.
        const std::string partial = envOut + ".partial";
        {
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            file << settings;
            if (!file) return failed("could not write " + partial);
        }
        std::error_code error;
        std::filesystem::rename(partial, envOut, error);
        if (error) return failed("could not write " + envOut + ": " + error.message());
    }
    norvanta::platform::log("StandIn", "Listening on " + origin);
    norvanta::platform::log("StandIn", "CA file: " + caOut);
    std::cout << "Point the application at this stand-in with:\n" << settings << std::flush;
    return stopSignals.waitAndStop();
}
