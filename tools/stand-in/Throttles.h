#pragma once

// A limit on failed sign-ins per account and per source address.

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

#include "platform/Clock.h"

namespace norvanta::standin {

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
