#pragma once

// What keeps password work from crowding out everything else, and any one address from crowding
// out the others: a bounded share of the workers for hashing, handed out fairly between the
// addresses that ask for it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"

namespace norvanta::standin {

// A bulkhead for slow work: at most `slots` pieces run at once and at most `waiting` more wait
// for a slot; so slow work never holds more than slots + waiting workers, and every other request
// finds one.
//
// Places are scarce when many ask, so they go by each address's recent share rather than by who
// asks fastest: every slot or waiting place an address takes counts against it, and that count
// halves every `halfLife` on the stand-in's clock. When the waiting places are full, a newcomer
// whose address has had less than the heaviest waiter's takes that waiter's place (the waiter is
// turned away as a newcomer would be); otherwise the newcomer is turned away at once. When a slot
// frees, the waiter whose address has had the least goes first, the earliest among equals. So a
// flood from many addresses keeps an address of its own waiting behind a few hashes at most, and
// one address asking again and again only ever competes with itself.
//
// What is kept is bounded: the waiters, and the counts of at most `addressesKept` addresses (when
// a new one comes, the address with the smallest count that has nothing in the gate is forgotten;
// forgetting it only makes it look fresher). An address's count is also kept as its weight,
// log2(count) + at / halfLife, which orders addresses as their counts do at any later instant, so
// the smallest is found without going through them all.
class HashGate {
public:
    struct Settings {
        std::size_t slots = 1;
        std::size_t waiting = 8;
        std::chrono::seconds halfLife{30};
        std::size_t addressesKept = 16384;
    };

    explicit HashGate(Settings settings);
    HashGate(std::size_t slots, std::size_t waiting) : HashGate(Settings{slots, waiting}) {}
    HashGate(const HashGate&) = delete;
    HashGate& operator=(const HashGate&) = delete;

    // Takes a slot for a request from `source`, waiting for one when all are taken; false when it
    // gets none: no waiting place for it (at once), its place taken by a lighter address while it
    // waited, or the gate draining. Each true is matched by one leave(source).
    bool enter(const std::string& source);
    void leave(const std::string& source);

    // For a stop: whoever waits is turned away now, and from now on nobody waits (a free slot is
    // still taken, so that a request already under way is answered as it would have been).
    void drain();
    // For the end of a stop's grace: nothing more starts.
    void close();

    // Waiting requests; addresses whose counts are kept.
    std::size_t waiting() const;
    std::size_t addressesKept() const;

    // Slots a process may sensibly give hashing: half the cores it may run on, at least one.
    static std::size_t defaultSlots();

private:
    using ByWeight = std::multimap<double, const std::string*>;  // the addresses, lightest first
    struct Share {
        double count = 0;  // as it was `at`
        platform::MonotonicTime at{};
        std::size_t inGate = 0;  // running or waiting: never forgotten meanwhile
        ByWeight::iterator weight;
    };
    enum class Turn { waiting, granted, refused };
    struct Waiter {
        const std::string& source;
        std::uint64_t ticket;
        Turn turn = Turn::waiting;
    };

    double countOf(const std::string& source, platform::MonotonicTime now) const;
    double countOf(const Share& share, platform::MonotonicTime now) const;
    // Adds one place taken by `source` to its count.
    void charge(const std::string& source, platform::MonotonicTime now);
    void forgetOneAddress();
    void out(const std::string& source);  // one of the source's requests left the gate
    // Whether `a` is to be served after `b`: a larger count, or the same and a later ticket.
    bool heavier(const Waiter& a, const Waiter& b, platform::MonotonicTime now) const;

    Settings settings_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;
    std::vector<Waiter*> waiters_;  // at most settings_.waiting
    std::unordered_map<std::string, Share> shares_;
    ByWeight byWeight_;
    std::uint64_t nextTicket_ = 0;
    bool draining_ = false;
    bool closed_ = false;
};

}  // namespace norvanta::standin
