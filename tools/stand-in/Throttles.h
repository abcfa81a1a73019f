#pragma once

// What keeps password work from crowding out everything else: a bounded share of the workers for
// hashing, and a limit on failed sign-ins per account and per source address.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/Clock.h"

namespace norvanta::standin {

// A bulkhead for slow work: at most `slots` pieces run at once and at most `waiting` more wait
// for a slot; a request beyond that is turned away at once rather than tie up one more worker.
// So slow work never holds more than slots + waiting workers, and every other request finds one.
class WorkGate {
public:
    WorkGate(std::size_t slots, std::size_t waiting) : slots_(slots < 1 ? 1 : slots), waitingCap_(waiting) {}
    WorkGate(const WorkGate&) = delete;
    WorkGate& operator=(const WorkGate&) = delete;

    // Takes a slot, waiting for one when all are taken; false, at once, when the waiting places
    // are full too.
    bool enter();
    void leave();

    // Slots a process may sensibly give hashing: half the cores it may run on, at least one.
    static std::size_t defaultSlots();

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t slots_;
    std::size_t waitingCap_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
};

// Failed attempts per key (an account's e-mail, a source address) over a sliding window: a key
// that has failed `limit` times within the last `window` must wait until the oldest of those
// leaves it. Attempts are counted when they start and taken back when they succeed, so that many
// at once cannot pass the limit while their passwords are still being checked. Keys are forgotten
// as their attempts age out; what is kept is bounded by the attempts made within one window.
class AttemptLimiter {
public:
    AttemptLimiter(std::size_t limit, std::chrono::seconds window) : limit_(limit < 1 ? 1 : limit), window_(window) {}

    // How long `key` must wait before another attempt; zero when it may try now.
    std::chrono::seconds waitFor(const std::string& key, platform::WallTime now);
    // Counts an attempt of `key` made at `at`.
    void attempted(const std::string& key, platform::WallTime at);
    // Takes back the attempt of `key` counted at `at` (it succeeded, or was never checked).
    void takeBack(const std::string& key, platform::WallTime at);
    // Forgets every attempt of `key` (a correct password ends an account's run of failures).
    void clear(const std::string& key);

private:
    void forgetStale(platform::WallTime now);

    std::size_t limit_;
    std::chrono::seconds window_;
    std::unordered_map<std::string, std::deque<platform::WallTime>> attempts_;  // per key, oldest first
    std::deque<std::pair<platform::WallTime, std::string>> order_;              // every attempt, oldest first
};

}  // namespace norvanta::standin
