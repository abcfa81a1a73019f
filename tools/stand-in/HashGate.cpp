#include "HashGate.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <utility>

namespace norvanta::standin {

namespace {

// Counts closer than this are the same: two places counted at one instant and read back later
// must weigh alike, whatever rounding the halving brought.
constexpr double sameCount = 1e-9;

// What being turned away at once soon after the last time counts against an address, and what
// each patient turning away owes it, in places. One owed place puts an address that has had
// nothing ahead of those that came first at its next try; owed places add up, so that one that
// has had a place lately (a mistyped password) is ahead after a few patient tries; and an address
// is never owed more than takes it to half a place below nothing, so that asking patiently for
// long banks nothing beyond what one try earns.
constexpr double turnedAwayCharge = 0.25;
constexpr double owedCredit = 0.5;

// How fast the gate forgets whom it turned away: a flood that begins or ends changes its view of
// who asks within a few seconds.
constexpr std::chrono::seconds turnedAwayLatelyHalfLife{5};
// A crowd comes back when those turned away again outnumber those turned away for the first time
// by this much or more (and are more than the gate has places).
constexpr double comingBackPrevails = 2;

}  // namespace

HashGate::HashGate(Settings settings) : settings_(settings) {
    settings_.slots = std::max<std::size_t>(1, settings_.slots);
    settings_.halfLife = std::max(settings_.halfLife, std::chrono::seconds(1));
    settings_.patience = std::max(settings_.patience, std::chrono::milliseconds(0));
    // The addresses in the gate are never forgotten, so there must be room for all of them.
    settings_.addressesKept = std::max(settings_.addressesKept, settings_.slots + settings_.waiting);
    waiters_.reserve(settings_.waiting);
}

bool HashGate::enter(const std::string& source) {
    std::unique_lock lock(mutex_);
    if (closed_) return false;
    const platform::MonotonicTime now = platform::clock().monotonicNow();
    if (running_ < settings_.slots) {
        ++running_;
        charge(source, now);
        return true;
    }
    if (draining_ || settings_.waiting == 0) return false;
    const bool cameBack = turnedAwayLately(source, now);
    if (waiters_.size() >= settings_.waiting) {
        const bool crowd = crowdComesBack(now);
        auto heaviest = std::max_element(waiters_.begin(), waiters_.end(), [&](const Waiter* a, const Waiter* b) {
            return heavier(*b, *a, now, crowd);
        });
        // Only one who has had more gives way: a newcomer equal to every waiter would otherwise
        // take the newest one's place, and the next newcomer its own, so that none of them ever
        // reaches a slot. While a crowd comes back, one that comes for the first time is lighter
        // than an equal waiter that came back.
        const double newcomer = standing(source, now);
        const double waiter = had(**heaviest, now, crowd);
        const bool lighter = newcomer + sameCount < waiter ||
                             (crowd && !cameBack && (*heaviest)->cameBack && newcomer < waiter + sameCount);
        if (!lighter) {
            turnedAwayAtOnce(source, now);
            return false;
        }
        turnAway(**heaviest, now);
        waiters_.erase(heaviest);
        changed_.notify_all();
    }
    const double cameWith = charge(source, now);
    Waiter me{source, nextTicket_++, now, cameWith, cameBack};
    waiters_.push_back(&me);
    changed_.wait(lock, [&] { return me.turn != Turn::waiting; });
    // Whoever decided this turn took the waiter out of the list and did the counting.
    return me.turn == Turn::granted;
}

void HashGate::leave(const std::string& source) {
    std::lock_guard lock(mutex_);
    out(source);
    if (waiters_.empty()) {
        --running_;
        return;
    }
    // The slot passes straight to the lightest waiter, so that no newcomer slips in between.
    const platform::MonotonicTime now = platform::clock().monotonicNow();
    const bool crowd = crowdComesBack(now);
    auto lightest = std::min_element(waiters_.begin(), waiters_.end(), [&](const Waiter* a, const Waiter* b) {
        return heavier(*b, *a, now, crowd);
    });
    (*lightest)->turn = Turn::granted;
    waiters_.erase(lightest);
    changed_.notify_all();
}

void HashGate::drain() {
    std::lock_guard lock(mutex_);
    draining_ = true;
    const platform::MonotonicTime now = platform::clock().monotonicNow();
    for (Waiter* waiter : waiters_) turnAway(*waiter, now);
    waiters_.clear();
    changed_.notify_all();
}

void HashGate::close() {
    drain();
    std::lock_guard lock(mutex_);
    closed_ = true;
}

std::size_t HashGate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

std::size_t HashGate::addressesKept() const {
    std::lock_guard lock(mutex_);
    return shares_.size();
}

double HashGate::countOf(const Share& share, platform::MonotonicTime now) const {
    return share.count * placeWorth(share.at, now);
}

double HashGate::countOf(const std::string& source, platform::MonotonicTime now) const {
    auto found = shares_.find(source);
    return found == shares_.end() ? 0 : countOf(found->second, now);
}

double HashGate::placeWorth(platform::MonotonicTime at, platform::MonotonicTime now) const {
    return placeWorthOver(at, now, settings_.halfLife);
}

double HashGate::placeWorthOver(platform::MonotonicTime at, platform::MonotonicTime now,
                                std::chrono::duration<double> halfLife) {
    const double halfLives = std::chrono::duration<double>(now - at) / halfLife;
    return halfLives <= 0 ? 1 : std::exp2(-halfLives);
}

double HashGate::had(const Waiter& waiter, platform::MonotonicTime now, bool crowd) const {
    // While a crowd comes back, what a waiter was owed for coming back no longer puts it ahead:
    // the crowd was owed as much before anyone could tell it from people.
    return countOf(waiter.source, now) - placeWorth(waiter.chargedAt, now) - (crowd ? 0 : waiter.cameWith);
}

double HashGate::standing(const Share& share, platform::MonotonicTime now) const {
    const double count = countOf(share, now);
    return share.owed > 0 ? std::max(count - share.owed, -owedCredit) : count;
}

double HashGate::standing(const std::string& source, platform::MonotonicTime now) const {
    auto found = shares_.find(source);
    return found == shares_.end() ? 0 : standing(found->second, now);
}

double HashGate::charge(const std::string& source, platform::MonotonicTime now) {
    auto found = kept(source);
    Share& share = found->second;
    const double count = countOf(share, now);
    const double owedTaken = count - standing(share, now);
    setCount(found, count + 1, now);
    ++share.inGate;
    share.owed = 0;
    share.lastPlaceAt = now;
    share.forgivable = true;
    return owedTaken;
}

void HashGate::turnedAwayAtOnce(const std::string& source, platform::MonotonicTime now) {
    auto found = kept(source);
    Share& share = found->second;
    const double count = countOf(share, now);
    const bool again = turnedAwayLately(share, now);
    const bool patient = !share.turnedAwayAt || now - *share.turnedAwayAt >= settings_.patience;
    share.turnedAwayAt = now;
    // While a crowd comes back, as a flood that goes round its addresses does, an address that
    // comes back is one of it however long it paused: it is owed nothing for the pause, so that the
    // crowd does not stand ahead of a person who asks for the first time.
    countTurnedAway(again, now);
    const bool withTheCrowd = again && crowdComesBack(now);
    if (patient && !withTheCrowd) {
        // Asked again no sooner than a person would: owed a place more, so that asking again
        // brings it nearer a place rather than further from one.
        share.owed = std::min(share.owed + owedCredit, count + owedCredit);
    } else {
        // Asking again at once costs a little and loses what was owed, so that an address that
        // asks again and again grows heavier than one that asks now and then, and is owed nothing
        // for the pauses between its bursts. Coming back with a crowd costs as much, so that of
        // those who keep coming back the ones that came latest are the lighter.
        share.owed = 0;
        setCount(found, count + turnedAwayCharge, now);
    }
}

bool HashGate::turnedAwayLately(const Share& share, platform::MonotonicTime now) const {
    auto lately = [&](const std::optional<platform::MonotonicTime>& at) { return at && now - *at < settings_.halfLife; };
    return lately(share.turnedAwayAt) || lately(share.placeTakenAt);
}

bool HashGate::turnedAwayLately(const std::string& source, platform::MonotonicTime now) const {
    auto found = shares_.find(source);
    return found != shares_.end() && turnedAwayLately(found->second, now);
}

void HashGate::countTurnedAway(bool again, platform::MonotonicTime now) {
    const double kept = placeWorthOver(turnedAwayLately_.at, now, turnedAwayLatelyHalfLife);
    turnedAwayLately_.firstTime = turnedAwayLately_.firstTime * kept + (again ? 0 : 1);
    turnedAwayLately_.again = turnedAwayLately_.again * kept + (again ? 1 : 0);
    turnedAwayLately_.at = now;
}

bool HashGate::crowdComesBack(platform::MonotonicTime now) const {
    const double kept = placeWorthOver(turnedAwayLately_.at, now, turnedAwayLatelyHalfLife);
    const double again = turnedAwayLately_.again * kept;
    // A tally that halves every h seconds settles at rate * h / ln 2: so many addresses, each
    // turned away again once a second as a person tries, come back at once.
    const double comingBack = again * std::numbers::ln2 / std::chrono::duration<double>(turnedAwayLatelyHalfLife).count();
    return again >= comingBackPrevails * turnedAwayLately_.firstTime * kept &&
           comingBack > static_cast<double>(settings_.slots + settings_.waiting);
}

void HashGate::forgive(const std::string& source) {
    std::lock_guard lock(mutex_);
    auto found = shares_.find(source);
    if (found == shares_.end() || !std::exchange(found->second.forgivable, false)) return;
    const platform::MonotonicTime now = platform::clock().monotonicNow();
    setCount(found, std::max(0.0, countOf(found->second, now) - placeWorth(found->second.lastPlaceAt, now)), now);
}

std::unordered_map<std::string, HashGate::Share>::iterator HashGate::kept(const std::string& source) {
    auto found = shares_.find(source);
    if (found == shares_.end()) {
        if (shares_.size() >= settings_.addressesKept) forgetOneAddress();
        found = shares_.emplace(source, Share{}).first;
        found->second.weight = byWeight_.end();
    }
    return found;
}

void HashGate::giveBack(const Waiter& waiter, platform::MonotonicTime now) {
    // A waiter's address is in the gate, so its count is kept.
    auto found = shares_.find(waiter.source);
    if (found == shares_.end()) return;
    setCount(found, std::max(0.0, countOf(found->second, now) - placeWorth(waiter.chargedAt, now)), now);
    // What it was owed when it came is owed again.
    found->second.owed += waiter.cameWith;
}

void HashGate::setCount(std::unordered_map<std::string, Share>::iterator found, double count,
                        platform::MonotonicTime now) {
    Share& share = found->second;
    if (share.weight != byWeight_.end()) byWeight_.erase(share.weight);
    share.count = count;
    share.at = now;
    const double at = std::chrono::duration<double>(now.time_since_epoch()) / settings_.halfLife;
    // A count given back to nothing is lighter than any other, now and later.
    const double weight = count > 0 ? std::log2(count) + at : -std::numeric_limits<double>::infinity();
    share.weight = byWeight_.emplace(weight, &found->first);
}

void HashGate::turnAway(Waiter& waiter, platform::MonotonicTime now) {
    waiter.turn = Turn::refused;
    if (auto found = shares_.find(waiter.source); found != shares_.end()) found->second.placeTakenAt = now;
    giveBack(waiter, now);
    out(waiter.source);
}

void HashGate::forgetOneAddress() {
    // At most slots + waiting addresses are in the gate, so this passes over only a few.
    for (auto it = byWeight_.begin(); it != byWeight_.end(); ++it) {
        auto share = shares_.find(*it->second);
        if (share->second.inGate > 0) continue;
        byWeight_.erase(it);
        shares_.erase(share);
        return;
    }
}

void HashGate::out(const std::string& source) {
    if (auto found = shares_.find(source); found != shares_.end() && found->second.inGate > 0) {
        --found->second.inGate;
    }
}

bool HashGate::heavier(const Waiter& a, const Waiter& b, platform::MonotonicTime now, bool crowd) const {
    const double hadA = had(a, now, crowd);
    const double hadB = had(b, now, crowd);
    if (hadA > hadB + sameCount) return true;
    if (hadB > hadA + sameCount) return false;
    if (crowd && a.cameBack != b.cameBack) return a.cameBack;
    return a.ticket > b.ticket;
}

std::size_t HashGate::defaultSlots() {
    // The cores this process may run on (taskset and container limits included), not the machine's.
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        cores = std::max(1, CPU_COUNT(&set));
    }
    return std::max<std::size_t>(1, cores / 2);
}

}  // namespace norvanta::standin
