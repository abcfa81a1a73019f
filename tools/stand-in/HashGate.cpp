#include "HashGate.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace norvanta::standin {

HashGate::HashGate(Settings settings) : settings_(settings) {
    settings_.slots = std::max<std::size_t>(1, settings_.slots);
    settings_.halfLife = std::max(settings_.halfLife, std::chrono::seconds(1));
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
    if (waiters_.size() >= settings_.waiting) {
        auto heaviest = std::max_element(waiters_.begin(), waiters_.end(),
                                         [&](const Waiter* a, const Waiter* b) { return heavier(*b, *a, now); });
        if (!(countOf(source, now) < countOf((*heaviest)->source, now))) return false;
        (*heaviest)->turn = Turn::refused;
        out((*heaviest)->source);
        waiters_.erase(heaviest);
        changed_.notify_all();
    }
    charge(source, now);
    Waiter me{source, nextTicket_++};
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
    auto lightest = std::min_element(waiters_.begin(), waiters_.end(),
                                     [&](const Waiter* a, const Waiter* b) { return heavier(*b, *a, now); });
    (*lightest)->turn = Turn::granted;
    waiters_.erase(lightest);
    changed_.notify_all();
}

void HashGate::drain() {
    std::lock_guard lock(mutex_);
    draining_ = true;
    for (Waiter* waiter : waiters_) {
        waiter->turn = Turn::refused;
        out(waiter->source);
    }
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
    const double halfLives = std::chrono::duration<double>(now - share.at) / settings_.halfLife;
    return halfLives <= 0 ? share.count : share.count * std::exp2(-halfLives);
}

double HashGate::countOf(const std::string& source, platform::MonotonicTime now) const {
    auto found = shares_.find(source);
    return found == shares_.end() ? 0 : countOf(found->second, now);
}

void HashGate::charge(const std::string& source, platform::MonotonicTime now) {
    auto found = shares_.find(source);
    if (found == shares_.end()) {
        if (shares_.size() >= settings_.addressesKept) forgetOneAddress();
        found = shares_.emplace(source, Share{}).first;
    } else {
        byWeight_.erase(found->second.weight);
    }
    Share& share = found->second;
    share.count = countOf(share, now) + 1;
    share.at = now;
    ++share.inGate;
    const double at = std::chrono::duration<double>(now.time_since_epoch()) / settings_.halfLife;
    share.weight = byWeight_.emplace(std::log2(share.count) + at, &found->first);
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

bool HashGate::heavier(const Waiter& a, const Waiter& b, platform::MonotonicTime now) const {
    double countA = countOf(a.source, now);
    double countB = countOf(b.source, now);
    if (countA != countB) return countA > countB;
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
