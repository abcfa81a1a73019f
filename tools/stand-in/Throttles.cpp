#include "Throttles.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace norvanta::standin {

std::size_t AttemptLimiter::KeyHash::operator()(const Key& key) const noexcept {
    std::size_t hash = 0;
    std::memcpy(&hash, key.data(), sizeof hash);
    return hash;
}

AttemptLimiter::Key AttemptLimiter::keyOf(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    Key key{};
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) == 1 && size >= key.size()) {
        std::memcpy(key.data(), digest, key.size());
    } else {
        // Without a digest (the allocator failed) a plain hash and the length stand in: two keys
        // may then share a count, never grow it.
        static_assert(2 * sizeof(std::size_t) <= std::tuple_size_v<Key>);
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const std::size_t length = text.size();
        std::memcpy(key.data(), &hash, sizeof hash);
        std::memcpy(key.data() + sizeof hash, &length, sizeof length);
    }
    return key;
}

std::chrono::seconds AttemptLimiter::waitFor(std::string_view key, platform::WallTime now) {
    std::lock_guard lock(mutex_);
    return waitForLocked(keyOf(key), now, limit_);
}

void AttemptLimiter::attempted(std::string_view key, platform::WallTime at) {
    std::lock_guard lock(mutex_);
    attemptedLocked(keyOf(key), at);
}

std::chrono::seconds AttemptLimiter::attempt(std::string_view key, platform::WallTime now) {
    return attempt(key, now, limit_);
}

std::chrono::seconds AttemptLimiter::attempt(std::string_view key, platform::WallTime now, std::size_t limit) {
    const Key digest = keyOf(key);
    std::lock_guard lock(mutex_);
    auto wait = waitForLocked(digest, now, std::clamp<std::size_t>(limit, 1, limit_));
    if (wait == std::chrono::seconds(0)) attemptedLocked(digest, now);
    return wait;
}

std::size_t AttemptLimiter::counted(std::string_view key, platform::WallTime now) {
    const Key digest = keyOf(key);
    std::lock_guard lock(mutex_);
    forgetStale(now);
    auto found = attempts_.find(digest);
    return found == attempts_.end() ? 0 : found->second.size();
}

void AttemptLimiter::takeBack(std::string_view key, platform::WallTime at) {
    const Key digest = keyOf(key);
    std::lock_guard lock(mutex_);
    // The attempt is among the latest: search from the newest end.
    auto counted = std::find_if(order_.rbegin(), order_.rend(),
                                [&](const Counted& c) { return c.at == at && c.key == digest; });
    if (counted != order_.rend()) order_.erase(std::next(counted).base());
    auto found = attempts_.find(digest);
    if (found == attempts_.end()) return;
    auto& attempts = found->second;
    if (auto it = std::find(attempts.rbegin(), attempts.rend(), at); it != attempts.rend()) {
        attempts.erase(std::next(it).base());
    }
    if (attempts.empty()) attempts_.erase(found);
}

void AttemptLimiter::clear(std::string_view key) {
    const Key digest = keyOf(key);
    std::lock_guard lock(mutex_);
    // Its entries in `order_` find nothing when they age out, so they are left to do so.
    attempts_.erase(digest);
}

std::size_t AttemptLimiter::attemptsKept() const {
    std::lock_guard lock(mutex_);
    return order_.size();
}

std::size_t AttemptLimiter::keysKept() const {
    std::lock_guard lock(mutex_);
    return attempts_.size();
}

std::chrono::seconds AttemptLimiter::waitForLocked(const Key& key, platform::WallTime now, std::size_t limit) {
    forgetStale(now);
    auto found = attempts_.find(key);
    if (found == attempts_.end() || found->second.size() < limit) return std::chrono::seconds(0);
    // The oldest attempt that keeps the key at its limit leaves the window at this instant.
    platform::WallTime free = found->second[found->second.size() - limit] + window_;
    auto wait = std::chrono::ceil<std::chrono::seconds>(free - now);
    return std::max(wait, std::chrono::seconds(1));
}

void AttemptLimiter::attemptedLocked(const Key& key, platform::WallTime at) {
    auto& attempts = attempts_[key];
    attempts.push_back(at);
    // More than the limit never changes a verdict; keeping them would only grow.
    if (attempts.size() > limit_) attempts.erase(attempts.begin());
    order_.push_back({at, key});
    while (order_.size() > maxAttempts_) forgetOldest();
}

void AttemptLimiter::forgetStale(platform::WallTime now) {
    while (!order_.empty() && order_.front().at + window_ <= now) forgetOldest();
}

void AttemptLimiter::forgetOldest() {
    const Counted oldest = order_.front();
    order_.pop_front();
    auto found = attempts_.find(oldest.key);
    if (found == attempts_.end()) return;
    // The key's own oldest attempt is this one, unless the key was cleared or trimmed to its limit
    // since: then its attempts are all newer and stay.
    auto& attempts = found->second;
    if (!attempts.empty() && attempts.front() <= oldest.at) attempts.erase(attempts.begin());
    if (attempts.empty()) attempts_.erase(found);
}

}  // namespace norvanta::standin
