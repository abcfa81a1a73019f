#pragma once

// Made-up DNS traffic for the stand-in. A device that checked in produces one query every
// `interval` for `window` after each check-in, at instants aligned to whole multiples of the
// interval since the epoch; which domain it asks for follows from the device and the instant. A
// rule change makes the device look the domains it covers up again at its next query, as a
// browser retries a page its parent has just unblocked, so the change shows within one interval
// rather than after a walk through every domain. So the traffic is a pure function of the
// check-in and rule-change times: the same ones give the same queries, however often or late the
// log is read, and a test drives it by moving the clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace norvanta::standin {

// The built-in domains the made-up traffic asks for.
std::span<const std::string_view> activityDomains();

// The domain in the canonical form the stand-in keeps in its lists: lower case, without one
// trailing dot; nothing when it is not a host name of at least two labels (letters, digits,
// hyphens and underscores, labels of 1 to 63 characters, 253 at most in all).
std::optional<std::string> normaliseDomain(std::string_view domain);

// Whether `domain` is `entry` or lies under it ("m.example.com" under "example.com").
bool domainMatches(std::string_view domain, std::string_view entry);

// What filtering decides for one query on a device, given its own policy and its child's (none
// for a device without a child). One policy that blocks the whole internet blocks everything but
// its allowed list; one that does not blocks its blocked list: there the most specific entry that
// covers the domain decides ("kids.example.com" allowed under "example.com" blocked passes). For
// one domain the latest of allow and block decides, because allowing a domain takes it off the
// blocked list and blocking it takes it off the allowed list, so no entry is on both; should a
// policy list one on both all the same, the allow counts.
// Between the two policies the device's own rule is the more specific one: when an entry of the
// device's blocked or allowed list covers the domain, the device's policy alone decides, whatever
// its child's says. Otherwise the domain is blocked when one policy blocks it and the other does
// not list it as allowed (a child's allowed site passes a device's whole-internet block).
struct FilterPolicy {
    bool blocksEverything = false;
    const std::vector<std::string>* blockedDomains = nullptr;
    const std::vector<std::string>* allowedDomains = nullptr;
};
bool isBlocked(std::string_view domain, const FilterPolicy& device, const FilterPolicy* child);

struct Query {
    platform::WallTime at;
    std::string_view domain;
    std::string_view queryType;
};

class DeviceActivity {
public:
    explicit DeviceActivity(std::string_view deviceId);

    // The device checked in at `at`; it produces traffic until `at + window`.
    void checkedIn(platform::WallTime at, std::chrono::seconds window);

    // A rule covering `entry` changed at `at`: the device's next query after `at` also asks
    // again for each built-in domain under it. Call it once the traffic up to `at` is generated.
    void lookUpAgain(std::string_view entry, platform::WallTime at);
    // The same for every built-in domain (the policy's mode changed).
    void lookUpAllAgain(platform::WallTime at);

    // Calls `emit`, in time order, for every query made after the previous call and up to `now`.
    void advance(platform::WallTime now, std::chrono::seconds interval, const std::function<void(const Query&)>& emit);

    struct Span {
        std::int64_t start;  // seconds since the epoch, inclusive
        std::int64_t end;
    };
    // Everything the traffic still to come follows from (the device's identifier aside), so that
    // it can be kept across restarts and go on where it left off.
    struct State {
        std::vector<Span> spans;  // in time order, not overlapping
        std::optional<std::int64_t> generatedUntil;
        std::vector<std::size_t> again;  // indices into activityDomains()
        std::optional<std::int64_t> againFrom;
    };
    State state() const;
    // Takes a state that state() gave; nothing when it is not one (spans out of order, an index
    // beyond the built-in domains), and the activity is left as it was.
    bool restore(State state);

private:
    void lookUpAgainFrom(std::int64_t from);

    std::uint64_t seed_;
    std::vector<Span> spans_;
    std::optional<std::int64_t> generatedUntil_;
    // Built-in domains (by index) to ask for again at the first query at or after `againFrom_`.
    std::vector<std::size_t> again_;
    std::optional<std::int64_t> againFrom_;
};

}  // namespace norvanta::standin
