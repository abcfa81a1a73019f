#include "Throttles.h"

#include <algorithm>

namespace norvanta::standin {

std::chrono::seconds AttemptLimiter::waitFor(const std::string& key, platform::WallTime now) {
    forgetStale(now);
    auto found = attempts_.find(key);
    if (found == attempts_.end() || found->second.size() < limit_) return std::chrono::seconds(0);
    // The oldest attempt that keeps the key at its limit leaves the window at this instant.
    platform::WallTime free = found->second[found->second.size() - limit_] + window_;
    auto wait = std::chrono::ceil<std::chrono::seconds>(free - now);
    return std::max(wait, std::chrono::seconds(1));
}

void AttemptLimiter::attempted(const std::string& key, platform::WallTime at) {
    auto& attempts = attempts_[key];
    attempts.push_back(at);
    // More than the limit never changes a verdict; keeping them would only grow.
    if (attempts.size() > limit_) attempts.pop_front();
    order_.emplace_back(at, key);
}

void AttemptLimiter::takeBack(const std::string& key, platform::WallTime at) {
    auto found = attempts_.find(key);
    if (found == attempts_.end()) return;
    auto& attempts = found->second;
    if (auto it = std::find(attempts.rbegin(), attempts.rend(), at); it != attempts.rend()) {
        attempts.erase(std::next(it).base());
    }
    if (attempts.empty()) attempts_.erase(found);
}

void AttemptLimiter::clear(const std::string& key) { attempts_.erase(key); }

void AttemptLimiter::forgetStale(platform::WallTime now) {
    while (!order_.empty() && order_.front().first + window_ <= now) {
        const std::string& key = order_.front().second;
        if (auto found = attempts_.find(key); found != attempts_.end()) {
            auto& attempts = found->second;
            while (!attempts.empty() && attempts.front() + window_ <= now) attempts.pop_front();
            if (attempts.empty()) attempts_.erase(found);
        }
        order_.pop_front();
    }
}

}  // namespace norvanta::standin
