#pragma once

// Limits on failed attempts: sign-ins per account and per source address, and code look-ups per
// source address and from all addresses together.

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"

namespace norvanta::standin {

// Failed attempts per key (an account's e-mail, a source address) over a sliding window: a key
// that has failed `limit` times within the last `window` must wait until the oldest of those
// leaves it. Attempts are counted when they start and taken back when they succeed, so that many
// at once cannot pass the limit while they are being checked.
//
// What is kept is small and bounded whatever the keys: a key is kept as 16 bytes of its SHA-256,
// never as the text a client sent, and at most `maxAttempts` attempts are kept in all. Beyond
// that the oldest attempt is forgotten first: filling the table takes that many failures within
// one window, each from an address still under its own limit, so it asks for thousands of
// addresses and leaves the newest failures counted. Safe to call from several threads.
class AttemptLimiter {
public:
    static constexpr std::size_t defaultMaxAttempts = 100'000;

    AttemptLimiter(std::size_t limit, std::chrono::seconds window, std::size_t maxAttempts = defaultMaxAttempts)
        : limit_(limit < 1 ? 1 : limit), window_(window), maxAttempts_(maxAttempts < 1 ? 1 : maxAttempts) {}
    AttemptLimiter(const AttemptLimiter&) = delete;
    AttemptLimiter& operator=(const AttemptLimiter&) = delete;

    // How long `key` must wait before another attempt; zero when it may try now.
    std::chrono::seconds waitFor(std::string_view key, platform::WallTime now);
    // Counts an attempt of `key` made at `at`.
    void attempted(std::string_view key, platform::WallTime at);
    // Counts an attempt of `key` at `now` unless it must wait first: the wait, zero when counted.
    std::chrono::seconds attempt(std::string_view key, platform::WallTime now);
    // The same with a lower limit for this attempt (one at least, the limiter's own at most).
    std::chrono::seconds attempt(std::string_view key, platform::WallTime now, std::size_t limit);
    // Attempts of `key` counted within the window before `now` (the limiter's limit at most).
    std::size_t counted(std::string_view key, platform::WallTime now);
    // Takes back the attempt of `key` counted at `at` (it succeeded, or was never checked).
    void takeBack(std::string_view key, platform::WallTime at);
    // Forgets every attempt of `key` (a correct password ends an account's run of failures).
    void clear(std::string_view key);

    // Attempts and keys kept now.
    std::size_t attemptsKept() const;
    std::size_t keysKept() const;

    using Key = std::array<unsigned char, 16>;

private:
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Counted {
        platform::WallTime at;
        Key key;
    };

    static Key keyOf(std::string_view text);
    std::chrono::seconds waitForLocked(const Key& key, platform::WallTime now, std::size_t limit);
    void attemptedLocked(const Key& key, platform::WallTime at);
    void forgetStale(platform::WallTime now);
    void forgetOldest();

    mutable std::mutex mutex_;
    std::size_t limit_;
    std::chrono::seconds window_;
    std::size_t maxAttempts_;
    std::unordered_map<Key, std::vector<platform::WallTime>, KeyHash> attempts_;  // per key, oldest first
    std::deque<Counted> order_;                                                   // every attempt, oldest first
};

}  // namespace norvanta::standin
