/*
 * Makes up each device's DNS traffic and judges it against filtering policies. normaliseDomain
 * puts names in one form. domainMatches matches a name or its subdomains at a label boundary, and
 * isBlocked combines a device's policy with its child's, letting the most specific entry win.
 * DeviceActivity keeps the time spans a device checked in for. advance emits one query per
 * interval tick inside those spans, once each, walking a fixed domain list from a per-device
 * starting point. lookUpAgain queues extra queries after a rule change for the next tick, and
 * state and restore save and reload all of this after checking it.
 */
#include "DnsActivity.h"

#include <algorithm>
#include <array>

namespace norvanta::standin {

namespace {

// The fixed list every device walks; its size is the modulus in advance and the bound restore
// checks queued indexes against.
constexpr std::array<std::string_view, 14> domains{
    "www.google.com", "www.youtube.com",   "i.ytimg.com",       "www.wikipedia.org", "cdn.roblox.com",
    "www.tiktok.com", "api.minecraft.net", "www.bbc.co.uk",     "www.news.com.au",   "static.reddit.com",
    "discord.com",    "www.instagram.com", "edge.fortnite.com", "khanacademy.org",
};

std::int64_t secondsSinceEpoch(platform::WallTime time) {
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

// Rounds up to a multiple of `step`: 101 with step 30 gives 120, 120 stays 120, and -5 gives 0.
std::int64_t ceilToMultiple(std::int64_t value, std::int64_t step) {
    std::int64_t quotient = value / step;
    if (quotient * step < value) {
        ++quotient;
    }
    return quotient * step;
}

bool listMatches(std::string_view domain, const std::vector<std::string>* list) {
    if (list == nullptr) {
        return false;
    }
    return std::any_of(list->begin(), list->end(),
                       [&](const std::string& entry) { return domainMatches(domain, entry); });
}

// The length of the most specific entry of `list` that covers `domain`; 0 when none does.
std::size_t longestMatch(std::string_view domain, const std::vector<std::string>* list) {
    // For "a.b.com" with entries "b.com" and "a.b.com" this gives 7; a null list gives 0.
    std::size_t longest = 0;
    if (list != nullptr) {
        for (const std::string& entry : *list) {
            if (domainMatches(domain, entry)) longest = std::max(longest, entry.size());
        }
    }
    return longest;
}

}  // namespace

std::span<const std::string_view> activityDomains() { return domains; }

std::optional<std::string> normaliseDomain(std::string_view domain) {
    if (!domain.empty() && domain.back() == '.') {
        domain.remove_suffix(1);
    }
    // The one trailing dot is dropped first, so "example.com." and "example.com" normalise alike.
    if (domain.empty() || domain.size() > 253) {
        return std::nullopt;
    }
    std::string result;
    result.reserve(domain.size());
    std::size_t labelLength = 0;
    std::size_t labels = 1;
    for (char c : domain) {
        if (c == '.') {
            // An empty label, from a leading dot or "..", is refused.
            if (labelLength == 0) {
                return std::nullopt;
            }
            labelLength = 0;
            ++labels;
            result.push_back(c);
            continue;
        }
        bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        // Labels may hold only letters, digits, '-' and '_', and at most 63 of them.
        if (!allowed || ++labelLength > 63) {
            return std::nullopt;
        }
        result.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    // Catches a last empty label, as in "a.com..", and single-label names such as "localhost".
    if (labelLength == 0 || labels < 2) {
        return std::nullopt;
    }
    return result;
}

bool domainMatches(std::string_view domain, std::string_view entry) {
    // The comparison is case-sensitive, so both sides are expected normalised. "ads.example.com"
    // matches "example.com"; "badexample.com" does not, since the byte before the suffix is 'd',
    // not '.'.
    if (entry.empty() || domain.size() < entry.size()) {
        return false;
    }
    if (domain.size() == entry.size()) {
        return domain == entry;
    }
    return domain.ends_with(entry) && domain[domain.size() - entry.size() - 1] == '.';
}

bool isBlocked(std::string_view domain, const FilterPolicy& device, const FilterPolicy* child) {
    auto blocks = [&](const FilterPolicy& policy) {
        if (policy.blocksEverything) {
            // In this mode the blocked list is ignored; only an allowed entry lets a domain
            // through.
            return !listMatches(domain, policy.allowedDomains);
        }
        std::size_t blocked = longestMatch(domain, policy.blockedDomains);
        // Most specific wins, and ties allow. With blocked "example.com" and allowed
        // "cdn.example.com", the domain "cdn.example.com" scores 11 against 15, so it is allowed.
        return blocked > 0 && blocked > longestMatch(domain, policy.allowedDomains);
    };
    // The device's policy alone decides when it has no child, or when its own rule covers the domain.
    if (child == nullptr || listMatches(domain, device.blockedDomains) || listMatches(domain, device.allowedDomains)) {
        return blocks(device);
    }
    // With no device rule covering the domain, it is blocked when the device's policy blocks it
    // and the child does not allow it, or when the child's policy blocks it.
    return (blocks(device) && !listMatches(domain, child->allowedDomains)) || blocks(*child);
}

DeviceActivity::DeviceActivity(std::string_view deviceId) : seed_(1469598103934665603ULL) {
    // FNV-1a, so that each device walks the domain list from its own starting point.
    for (char c : deviceId) {
        seed_ ^= static_cast<unsigned char>(c);
        seed_ *= 1099511628211ULL;
    }
}

void DeviceActivity::checkedIn(platform::WallTime at, std::chrono::seconds window) {
    std::int64_t start = secondsSinceEpoch(at);
    // A negative window counts as zero, giving a span of a single instant.
    std::int64_t end = start + std::max<std::int64_t>(window.count(), 0);
    // Only the last span is compared. For [100,160], a check-in at 150 with a 60 s window makes
    // [100,210]; one at 170 starts a new span.
    if (!spans_.empty() && start <= spans_.back().end) {
        spans_.back().end = std::max(spans_.back().end, end);
    } else {
        spans_.push_back({start, end});
    }
}

void DeviceActivity::lookUpAgain(std::string_view entry, platform::WallTime at) {
    bool any = false;
    for (std::size_t i = 0; i < domains.size(); ++i) {
        if (domainMatches(domains[i], entry) && std::find(again_.begin(), again_.end(), i) == again_.end()) {
            again_.push_back(i);
            any = true;
        }
    }
    // From the next second, so the extra lookups come at the first tick after the change.
    if (any) lookUpAgainFrom(secondsSinceEpoch(at) + 1);
}

void DeviceActivity::lookUpAllAgain(platform::WallTime at) {
    // Replaces the queue with every index in order.
    again_.resize(domains.size());
    for (std::size_t i = 0; i < domains.size(); ++i) again_[i] = i;
    lookUpAgainFrom(secondsSinceEpoch(at) + 1);
}

void DeviceActivity::lookUpAgainFrom(std::int64_t from) {
    // Lookups still waiting are kept at their earlier instant: no query has been made since.
    againFrom_ = againFrom_ ? std::min(*againFrom_, from) : from;
}

void DeviceActivity::advance(platform::WallTime now, std::chrono::seconds interval,
                             const std::function<void(const Query&)>& emit) {
    // An interval below one second counts as one.
    const std::int64_t step = std::max<std::int64_t>(interval.count(), 1);
    const std::int64_t until = secondsSinceEpoch(now);
    // Repeated calls within the same second emit nothing twice.
    if (generatedUntil_ && until <= *generatedUntil_) {
        return;
    }
    for (const Span& span : spans_) {
        std::int64_t from = span.start;
        if (generatedUntil_) {
            from = std::max(from, *generatedUntil_ + 1);
        }
        std::int64_t to = std::min(span.end, until);
        // Ticks sit on multiples of `step` from the epoch. With step 30 and a span from 100, the
        // first tick is 120.
        for (std::int64_t tick = ceilToMultiple(from, step); tick <= to; tick += step) {
            const platform::WallTime at{std::chrono::seconds(tick)};
            // Successive ticks take successive list entries from the seed's offset, wrapping at
            // 14. Every fourth tick number (remainder 3) asks for AAAA.
            std::uint64_t index = (seed_ + static_cast<std::uint64_t>(tick / step)) % domains.size();
            std::string_view type = (tick / step) % 4 == 3 ? "AAAA" : "A";
            emit(Query{at, domains[index], type});
            // Queued domains go out once, as A queries, at the first tick at or after againFrom_,
            // skipping the one just emitted. With no such tick yet, the queue waits for a later
            // call.
            if (againFrom_ && tick >= *againFrom_) {
                for (std::size_t again : again_) {
                    if (again != index) emit(Query{at, domains[again], "A"});
                }
                again_.clear();
                againFrom_.reset();
            }
        }
    }
    generatedUntil_ = until;
    // Spans ending by now are dropped; a span still open stays and resumes at generatedUntil_ + 1.
    std::erase_if(spans_, [&](const Span& span) { return span.end <= until; });
}

DeviceActivity::State DeviceActivity::state() const { return {spans_, generatedUntil_, again_, againFrom_}; }

bool DeviceActivity::restore(State state) {
    for (std::size_t i = 0; i < state.spans.size(); ++i) {
        const Span& span = state.spans[i];
        // The spans must be in order, each non-reversed and starting after the previous one's end,
        // as checkedIn keeps them. Nothing is assigned unless every check passes.
        if (span.end < span.start || (i > 0 && span.start <= state.spans[i - 1].end)) return false;
    }
    for (std::size_t i = 0; i < state.again.size(); ++i) {
        // Queued indexes must lie within the list and appear once each.
        if (state.again[i] >= domains.size() ||
            std::find(state.again.begin(), state.again.begin() + static_cast<std::ptrdiff_t>(i), state.again[i]) !=
                state.again.begin() + static_cast<std::ptrdiff_t>(i)) {
            return false;
        }
    }
    spans_ = std::move(state.spans);
    generatedUntil_ = state.generatedUntil;
    again_ = std::move(state.again);
    againFrom_ = state.againFrom;
    return true;
}

}  // namespace norvanta::standin
