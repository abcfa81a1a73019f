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
#include <optional>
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
// halves every `halfLife` on the stand-in's clock; a place whose work turned out wanted (a right
// password) is taken off again (forgive), so what counts is the work that was not. What a waiter
// has had is its address's count without the place it now holds, so a newcomer and a waiter are
// weighed alike. When the waiting places are full, a newcomer whose address has had strictly less
// than the heaviest waiter's takes that waiter's place: the waiter is turned away as a newcomer
// would be, and the charge for its place is given back, so that an address whose place was taken
// is not the heavier for it. A newcomer that has had as much as every waiter is turned away at
// once, so waiters who are equal keep their places and their order. An address turned away at
// once within `patience` of the last time (asking again and again, faster than a person does)
// is charged a quarter of a place and loses what it was owed; one turned away after a pause as
// long (or for the first time) is owed half a place more: at its next request it counts as having
// had that much less, down to half a place below nothing, and keeps that while it waits. So an
// address that has had nothing is ahead of those who merely came before it at its next try, and
// one that has had a place lately after a few patient tries, however fresh the addresses that
// flood the gate. But while a crowd comes back (over a few seconds, addresses turned away again
// outnumber those turned away for the first time two to one, and the gate's places too), patience
// is no sign of a person: an address of the crowd turned away again is charged and loses what it
// was owed, however long it paused; what a waiter was owed when it came no longer counts; and
// among equals, a waiter or newcomer whose address was not turned away lately (at once or from
// its place) is the lighter. So a person who asks for the first time is lighter than those who
// come back again and again, even than those the crowd placed while it still looked like people.
// What an address was owed is spent when it takes a place.
// When a slot frees, the waiter whose address has had the least goes first, the earliest among
// equals. So a flood from many addresses keeps an address of its own waiting behind a few hashes
// at most, whether each of the flood's addresses comes only once (it gets in at its first try or
// its second when it has had nothing lately, within a few when it has) or they come back (at its
// first try when it has had nothing); addresses that come once are served in the order they came;
// and one address asking again and again only ever competes with itself.
//
// What is kept is bounded: the waiters, and the counts of at most `addressesKept` addresses (when
// a new one comes, the address with the smallest count that has nothing in the gate is forgotten;
// forgetting it only makes it look fresher, or takes back a place it was owed). An address's count
// is also kept as its weight, log2(count) + at / halfLife (-infinity for a count of nothing),
// which orders addresses as their counts do at any later instant, so the lightest is found
// without going through them all.
class HashGate {
public:
    struct Settings {
        std::size_t slots = 1;
        std::size_t waiting = 8;
        std::chrono::seconds halfLife{30};
        std::size_t addressesKept = 16384;
        // Turned away at once again sooner than this, an address asks faster than a person does.
        std::chrono::milliseconds patience{800};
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
    // The work `source` last entered for was wanted (a right password): its place no longer
    // counts against the address. Once per place; work that failed stays counted.
    void forgive(const std::string& source);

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
        double owed = 0;         // places owed for patient turnings away, taken off at the next place
        std::optional<platform::MonotonicTime> turnedAwayAt;  // at once, the last time
        std::optional<platform::MonotonicTime> placeTakenAt;  // its waiting place, the last time
        platform::MonotonicTime lastPlaceAt{};
        bool forgivable = false;  // the last place may still be forgiven
        ByWeight::iterator weight;
    };
    enum class Turn { waiting, granted, refused };
    struct Waiter {
        const std::string& source;
        std::uint64_t ticket;
        platform::MonotonicTime chargedAt;  // when its place was counted against its address
        double cameWith = 0;                // what it was owed, taken off its count when it came
        bool cameBack = false;              // its address had been turned away lately, at once or not
        Turn turn = Turn::waiting;
    };

    double countOf(const std::string& source, platform::MonotonicTime now) const;
    double countOf(const Share& share, platform::MonotonicTime now) const;
    // What a waiter's address has had lately, the waiter's own place left out (and, while a crowd
    // comes back, what it was owed when it came left in).
    double had(const Waiter& waiter, platform::MonotonicTime now, bool crowd) const;
    // What one place counted at `at` still adds to a count at `now`.
    double placeWorth(platform::MonotonicTime at, platform::MonotonicTime now) const;
    static double placeWorthOver(platform::MonotonicTime at, platform::MonotonicTime now,
                                 std::chrono::duration<double> halfLife);
    // The share of `source`, kept from now on (another address may be forgotten for it).
    std::unordered_map<std::string, Share>::iterator kept(const std::string& source);
    // What a newcomer from `source` counts as having had: its count less what it is owed.
    double standing(const Share& share, platform::MonotonicTime now) const;
    double standing(const std::string& source, platform::MonotonicTime now) const;
    // Adds one place taken by `source` to its count and spends what it was owed; what that took off.
    double charge(const std::string& source, platform::MonotonicTime now);
    // Charges, or owes, an address turned away without waiting.
    void turnedAwayAtOnce(const std::string& source, platform::MonotonicTime now);
    // Turned away within a half-life, at once or from its waiting place.
    bool turnedAwayLately(const Share& share, platform::MonotonicTime now) const;
    bool turnedAwayLately(const std::string& source, platform::MonotonicTime now) const;
    // Counts one address turned away at once, for the first time lately or `again`.
    void countTurnedAway(bool again, platform::MonotonicTime now);
    // Whether a crowd comes back: more addresses turned away again lately than the gate has
    // places, well more than those turned away for the first time.
    bool crowdComesBack(platform::MonotonicTime now) const;
    // Takes the charge for a waiter's place off its address's count again (and owes it again what
    // it came with).
    void giveBack(const Waiter& waiter, platform::MonotonicTime now);
    void setCount(std::unordered_map<std::string, Share>::iterator share, double count, platform::MonotonicTime now);
    // Turns a waiter away, giving back its place's charge; the caller takes it out of the list.
    void turnAway(Waiter& waiter, platform::MonotonicTime now);
    void forgetOneAddress();
    void out(const std::string& source);  // one of the source's requests left the gate
    // Whether `a` is to be served after `b`: it has had more, or as much and came later (while a
    // crowd comes back, one that came back is served after one that did not).
    bool heavier(const Waiter& a, const Waiter& b, platform::MonotonicTime now, bool crowd) const;

    Settings settings_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t running_ = 0;
    std::vector<Waiter*> waiters_;  // at most settings_.waiting
    std::unordered_map<std::string, Share> shares_;
    ByWeight byWeight_;
    // Addresses turned away at once lately, for the first time and again: each halves every few
    // seconds.
    struct {
        double firstTime = 0;
        double again = 0;
        platform::MonotonicTime at{};
    } turnedAwayLately_;
    std::uint64_t nextTicket_ = 0;
    bool draining_ = false;
    bool closed_ = false;
};

}  // namespace norvanta::standin
