// The hashing gate alone: places go by what each address has had lately, waiters who have had as
// much as a newcomer keep their places and their order, an address turned away by them is owed a
// place, an address whose place was taken is not the heavier for it, counts fade and are forgotten
// lightest first, and a stop turns waiters away.
// The gate reads the stand-in's clock, so time is virtual.

#include <algorithm>
#include <condition_variable>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HashGate.h"
#include "StandInTestSupport.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

// Which of `sources`, asking one after another while the gate's one slot is taken, get the slot
// first once it frees; empty when they could not all be made to wait.
std::vector<std::string> servedFirst(HashGate& gate, platform::TestRunLoop& loop, const std::vector<std::string>& sources) {
    const std::string holder = "10.9.9.9";
    if (!gate.enter(holder)) return {};
    std::mutex mutex;
    std::vector<std::string> order;
    std::vector<std::thread> waiting;
    JoinAtEnd join{waiting};
    // Frees the slot on every way out, before the waiting threads are waited for.
    struct Free {
        HashGate& gate;
        const std::string& holder;
        bool held = true;
        void now() {
            if (std::exchange(held, false)) gate.leave(holder);
        }
        ~Free() { now(); }
    } free{gate, holder};
    for (const std::string& source : sources) {
        waiting.emplace_back([&, source] {
            if (!gate.enter(source)) return;
            {
                std::lock_guard lock(mutex);
                order.push_back(source);
            }
            gate.leave(source);
        });
        const std::size_t waiters = waiting.size();
        if (!loop.runUntil([&] { return gate.waiting() == waiters; })) return {};
    }
    free.now();
    loop.runUntil([&] {
        std::lock_guard lock(mutex);
        return order.size() == sources.size();
    });
    std::lock_guard lock(mutex);
    return order;
}

// An address's share counts what it had lately: one that hashed much a while ago goes before one
// that hashed a little just now, and the other way round before that while has passed. The
// stand-in's clock moves the time.
TEST(HashGateTest, HashingMuchLongAgoWeighsLessThanHashingALittleJustNow) {
    platform::TestRunLoop loop;
    HashGate gate(HashGate::Settings{.slots = 1, .waiting = 2, .halfLife = 30s});
    const std::string busy = "10.4.0.1";
    const std::string lately = "10.4.0.2";
    auto hash = [&gate](const std::string& source) {
        ASSERT_TRUE(gate.enter(source));
        gate.leave(source);
    };
    for (int i = 0; i < 8; ++i) hash(busy);

    struct Case {
        const char* name;
        std::chrono::seconds later;  // after the busy address's hashes
        std::string first;           // of the two waiting, the busy one asking first
    };
    const Case cases[] = {
        {"just after", 0s, lately},
        {"five minutes after", 5min, busy},
    };
    for (const Case& c : cases) {
        loop.advance(c.later);
        hash(lately);
        auto order = servedFirst(gate, loop, {busy, lately});
        ASSERT_EQ(order.size(), 2u) << c.name;
        EXPECT_EQ(order[0], c.first) << c.name;
    }
}

// However many new addresses come, the gate keeps the counts of only so many, and forgets the
// lightest: an address that hashed much is still known as such after a run of new ones.
TEST(HashGateTest, ManyNewAddressesForgetTheLightestFirst) {
    platform::TestRunLoop loop;
    HashGate gate(HashGate::Settings{.slots = 1, .waiting = 2, .halfLife = 30s, .addressesKept = 4});
    const std::string busy = "10.6.0.1";
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(gate.enter(busy));
        gate.leave(busy);
    }
    for (int i = 0; i < 20; ++i) {
        const std::string fresh = "10.6.1." + std::to_string(i);
        ASSERT_TRUE(gate.enter(fresh));
        gate.leave(fresh);
    }
    EXPECT_LE(gate.addressesKept(), 4u);
    // The busy address asks first, a new one after it: the new one goes first.
    auto order = servedFirst(gate, loop, {busy, "10.6.2.1"});
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "10.6.2.1") << "the busy address was forgotten before lighter ones";
}

// A stop first drains the gate: whoever waits is turned away and nobody waits from then on, while
// a free slot is still taken. At the end of the stop's grace it closes the gate: nothing starts.
TEST(HashGateTest, ADrainTurnsTheWaitersAwayAndACloseLetsNothingStart) {
    platform::TestRunLoop loop;
    HashGate gate(HashGate::Settings{.slots = 1, .waiting = 2});
    const std::string holder = "10.7.0.1";
    ASSERT_TRUE(gate.enter(holder));
    std::future<bool> waited;
    std::future<bool> newcomer;
    // Declared after the futures, so that a waiter left by a failed check is let go before its
    // future waits for it.
    struct DrainAtEnd {
        HashGate& gate;
        ~DrainAtEnd() { gate.drain(); }
    } drainAtEnd{gate};
    waited = std::async(std::launch::async, [&gate] { return gate.enter("10.7.0.2"); });
    ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 1; }));

    gate.drain();
    ASSERT_TRUE(loop.runUntil([&] { return waited.wait_for(0s) == std::future_status::ready; }))
        << "the waiter was not answered at the drain";
    EXPECT_FALSE(waited.get()) << "the waiter was let in";
    EXPECT_EQ(gate.waiting(), 0u);
    newcomer = std::async(std::launch::async, [&gate] { return gate.enter("10.7.0.3"); });
    ASSERT_TRUE(loop.runUntil([&] { return newcomer.wait_for(0s) == std::future_status::ready; }))
        << "a newcomer waited for the taken slot";
    EXPECT_FALSE(newcomer.get()) << "a newcomer got the taken slot";
    gate.leave(holder);
    ASSERT_TRUE(gate.enter("10.7.0.3")) << "a free slot was refused after the drain";
    gate.leave("10.7.0.3");

    gate.close();
    EXPECT_FALSE(gate.enter("10.7.0.4")) << "a free slot was taken after the close";
}


// The order in which requests reached a slot.
class Served {
public:
    void add(const std::string& source) {
        std::lock_guard lock(mutex_);
        order_.push_back(source);
    }
    std::vector<std::string> order() {
        std::lock_guard lock(mutex_);
        return order_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> order_;
};

// A request from `source` asking for a slot on a thread of its own, leaving it at once when let in.
class Asking {
public:
    Asking(HashGate& gate, std::string source, Served& served) : source_(std::move(source)) {
        letIn_ = std::async(std::launch::async, [&gate, &served, this] {
            if (!gate.enter(source_)) return false;
            served.add(source_);
            gate.leave(source_);
            return true;
        });
    }
    bool answered() const { return letIn_.wait_for(0s) == std::future_status::ready; }
    bool letIn() { return letIn_.get(); }

private:
    std::string source_;
    std::future<bool> letIn_;
};

// Lets a waiter left by a failed check go, before the requests are waited for (a gate drained
// lets nobody wait from then on, so one with nobody waiting is left as it is).
struct LetWaitersGoAtEnd {
    HashGate& gate;
    ~LetWaitersGoAtEnd() {
        if (gate.waiting() > 0) gate.drain();
    }
};

// Addresses that come once each have had nothing before, as much as one another: when the places
// are full, such a newcomer takes only the place of a waiter whose address has had more, and is
// otherwise turned away at once, so the first to come are served in the order they came.
TEST(HashGateTest, AddressesThatComeOnceKeepTheirPlacesAndTheirOrder) {
    platform::TestRunLoop loop;
    HashGate gate(HashGate::Settings{.slots = 1, .waiting = 3});
    const std::string before = "10.8.0.1";
    ASSERT_TRUE(gate.enter(before));
    gate.leave(before);
    const std::string holder = "10.8.0.2";
    ASSERT_TRUE(gate.enter(holder));

    Served served;
    std::list<Asking> asking;
    LetWaitersGoAtEnd letGo{gate};
    auto ask = [&](const std::string& source) -> Asking& { return asking.emplace_back(gate, source, served); };
    auto once = [](int i) { return "10.8.1." + std::to_string(i); };
    // Three wait: two that come once and, between them, the address that hashed before.
    ask(once(1));
    ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 1; }));
    Asking& returning = ask(before);
    ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 2; }));
    ask(once(2));
    ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 3; }));

    // The next one takes the place of the address that had more.
    ask(once(3));
    ASSERT_TRUE(loop.runUntil([&] { return returning.answered(); })) << "no place was taken";
    EXPECT_FALSE(returning.letIn());
    // Those after it have had no less than anyone waiting: each is turned away at once.
    for (int i = 4; i <= 10; ++i) {
        Asking& late = ask(once(i));
        ASSERT_TRUE(loop.runUntil([&] { return late.answered(); })) << once(i) << " took a waiter's place";
        EXPECT_FALSE(late.letIn()) << once(i);
        EXPECT_EQ(gate.waiting(), 3u) << once(i);
    }

    gate.leave(holder);
    ASSERT_TRUE(loop.runUntil([&] { return served.order().size() == 3; }));
    EXPECT_EQ(served.order(), (std::vector<std::string>{once(1), once(2), once(3)}));
}

// While addresses that come once fill the places, an address of its own that has had nothing is
// turned away at once like them, but is owed a place: at its next try it takes the newest
// waiter's, keeps it against those that come after, and goes first when the slot frees. An
// address that has had a place lately is owed none, however often it asks.
TEST(HashGateTest, AnAddressTurnedAwayAtOnceIsAheadAtItsNextTry) {
    platform::TestRunLoop loop;
    HashGate gate(HashGate::Settings{.slots = 1, .waiting = 2});
    const std::string returning = "10.8.0.1";
    ASSERT_TRUE(gate.enter(returning));
    gate.leave(returning);
    const std::string holder = "10.8.0.2";
    ASSERT_TRUE(gate.enter(holder));

    Served served;
    std::list<Asking> asking;
    LetWaitersGoAtEnd letGo{gate};
    auto once = [](int i) { return "10.8.1." + std::to_string(i); };
    const std::string parent = "10.8.2.1";
    auto ask = [&](const std::string& source) -> Asking& { return asking.emplace_back(gate, source, served); };
    auto turnedAwayAtOnce = [&](const std::string& source) {
        Asking& request = ask(source);
        return loop.runUntil([&] { return request.answered(); }) && !request.letIn();
    };
    ask(once(1));
    ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 1; }));
    Asking& newest = ask(once(2));
    ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 2; }));

    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(turnedAwayAtOnce(returning)) << "try " << i << " of an address that hashed lately";
    }
    EXPECT_TRUE(turnedAwayAtOnce(parent)) << "the first try took a place from an equal";
    EXPECT_TRUE(turnedAwayAtOnce(once(3)));
    ask(parent);
    ASSERT_TRUE(loop.runUntil([&] { return newest.answered(); })) << "the next try took no place";
    EXPECT_FALSE(newest.letIn());
    EXPECT_TRUE(turnedAwayAtOnce(once(4))) << "a newcomer took the owed place";

    gate.leave(holder);
    ASSERT_TRUE(loop.runUntil([&] { return served.order().size() == 2; }));
    EXPECT_EQ(served.order(), (std::vector<std::string>{parent, once(1)}));
}

// An address whose waiting place was taken, again and again, as a parent's retries may be, is
// charged for none of those places: it still goes before an address that hashed more than it did.
TEST(HashGateTest, APlaceTakenAwayIsNotChargedForIt) {
    platform::TestRunLoop loop;
    HashGate gate(HashGate::Settings{.slots = 1, .waiting = 2});
    const std::string retrying = "10.5.0.1";
    const std::string busier = "10.5.0.2";
    for (const std::string& source : {retrying, busier, busier}) {
        ASSERT_TRUE(gate.enter(source));
        gate.leave(source);
    }

    const std::string holder = "10.5.0.3";
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(gate.enter(holder));
        Served served;
        std::list<Asking> asking;
        LetWaitersGoAtEnd letGo{gate};
        Asking& turnedAway = asking.emplace_back(gate, retrying, served);
        ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 1; }));
        asking.emplace_back(gate, "10.5.1." + std::to_string(round), served);
        ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 2; }));
        // A newcomer that has had nothing takes the place of the one that has had the most.
        asking.emplace_back(gate, "10.5.2." + std::to_string(round), served);
        ASSERT_TRUE(loop.runUntil([&] { return turnedAway.answered(); }));
        EXPECT_FALSE(turnedAway.letIn());
        gate.leave(holder);
        ASSERT_TRUE(loop.runUntil([&] { return served.order().size() == 2; }));
    }

    auto order = servedFirst(gate, loop, {busier, retrying});
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], retrying) << "the places taken from it were counted against it";
}

// What an address had just before a one-shot flood took every place, how often it then asks: by
// which try it takes a waiting place from one of the flood's addresses, none when it takes none
// in ten. Turned away after a pause as a person makes, it is owed more at each try, so a place it
// had lately costs a try more, and a place whose work was wanted none; turned away again at once,
// it is charged instead and never gets ahead of the flood.
TEST(HashGateTest, AnAddressThatAsksAgainAsAPersonDoesGetsAheadOfAOneShotFlood) {
    struct Case {
        const char* name;
        bool hashed;     // took a place just before the flood
        bool forgiven;   // and its work was wanted
        std::chrono::milliseconds between;
        int inAtTry;  // 0: not in ten tries
    };
    const Case cases[] = {
        {"had nothing, a try a second", false, false, 1s, 2},
        {"a right password just before, a try a second", true, true, 1s, 2},
        {"a wrong password just before, a try a second", true, false, 1s, 3},
        {"a wrong password just before, ten tries a second", true, false, 100ms, 0},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TestRunLoop loop;
        HashGate gate(HashGate::Settings{.slots = 1, .waiting = 2});
        const std::string prefix = "10.11." + std::to_string(++round) + ".";
        const std::string asking = prefix + "200";
        if (c.hashed) {
            ASSERT_TRUE(gate.enter(asking));
            if (c.forgiven) gate.forgive(asking);
            gate.leave(asking);
        }
        const std::string holder = prefix + "1";
        ASSERT_TRUE(gate.enter(holder));
        Served served;
        std::list<Asking> flood;
        LetWaitersGoAtEnd letGo{gate};
        int once = 1;
        auto next = [&]() -> Asking& { return flood.emplace_back(gate, prefix + std::to_string(++once), served); };
        next();
        next();
        ASSERT_TRUE(loop.runUntil([&] { return gate.waiting() == 2; }));

        int inAtTry = 0;
        for (int attempt = 1; attempt <= 10 && inAtTry == 0; ++attempt) {
            // A newcomer of the flood finds every place taken, as the one asking does.
            Asking& newcomer = next();
            ASSERT_TRUE(loop.runUntil([&] { return newcomer.answered(); })) << "try " << attempt;
            std::size_t refusedBefore = 0;
            for (Asking& a : flood) refusedBefore += a.answered() ? 1 : 0;
            Asking& me = flood.emplace_back(gate, asking, served);
            ASSERT_TRUE(loop.runUntil([&] {
                std::size_t refused = 0;
                for (Asking& a : flood) refused += a.answered() ? 1 : 0;
                return refused > refusedBefore;
            })) << "try " << attempt << " was not answered and took no place";
            if (!me.answered()) inAtTry = attempt;
            loop.advance(c.between);
        }
        EXPECT_EQ(inAtTry, c.inAtTry);
        gate.leave(holder);
        if (inAtTry > 0) {
            ASSERT_TRUE(loop.runUntil([&] { return served.order().size() == 2; }));
            EXPECT_EQ(served.order().front(), asking) << "it took a place but did not go first";
        }
    }
}

// A request from `source` on a thread of its own that, once let in, holds its slot until let go.
class Holding {
public:
    Holding(HashGate& gate, std::string source) : gate_(gate), source_(std::move(source)) {
        done_ = std::async(std::launch::async, [this] {
            if (!gate_.enter(source_)) return false;
            std::unique_lock lock(mutex_);
            holds_ = true;
            letGo_.wait(lock, [this] { return release_; });
            holds_ = false;
            lock.unlock();
            gate_.leave(source_);
            return true;
        });
    }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;
    ~Holding() {
        letGo();
        done_.wait();
    }

    const std::string& source() const { return source_; }
    bool holdsTheSlot() const {
        std::lock_guard lock(mutex_);
        return holds_;
    }
    // Turned away (at once or from its waiting place), or let in and gone again.
    bool done() const { return done_.wait_for(0s) == std::future_status::ready; }
    void letGo() {
        std::lock_guard lock(mutex_);
        release_ = true;
        letGo_.notify_all();
    }

private:
    HashGate& gate_;
    std::string source_;
    mutable std::mutex mutex_;
    std::condition_variable letGo_;
    bool holds_ = false;
    bool release_ = false;
    std::future<bool> done_;
};

// A gate whose one slot is held until the test says a hash is done, and the requests made to it,
// each on a thread of its own.
class HashedOnceASecond {
public:
    HashedOnceASecond(platform::TestRunLoop& loop, std::size_t waiting)
        : loop_(loop), gate_(HashGate::Settings{.slots = 1, .waiting = waiting}) {}
    ~HashedOnceASecond() {
        // Waiters go before the requests are waited for; the one holding the slot is let go then.
        if (gate_.waiting() > 0) gate_.drain();
    }

    HashGate& gate() { return gate_; }

    // Asks, and waits until the request is turned away at once, holds the slot or a waiting place.
    Holding& ask(const std::string& source) {
        const std::size_t waitingBefore = gate_.waiting();
        const std::size_t finishedBefore = finished();
        Holding& request = requests_.emplace_back(gate_, source);
        const bool answered = loop_.runUntil([&] {
            return request.done() || request.holdsTheSlot() || gate_.waiting() > waitingBefore ||
                   finished() > finishedBefore;
        });
        EXPECT_TRUE(answered) << source << " was not answered and took no place";
        return request;
    }
    // Each of `sources` that is not waiting or hashing asks again.
    void askAgain(const std::vector<std::string>& sources) {
        for (const std::string& source : sources) {
            Holding*& last = latest_[source];
            if (last != nullptr && !last->done()) continue;
            last = &ask(source);
        }
    }
    Holding* holder() {
        for (Holding& request : requests_) {
            if (request.holdsTheSlot()) return &request;
        }
        return nullptr;
    }
    // Whoever holds the slot lets it go, and the lightest waiter takes it; the one that took it.
    Holding* hashDone() {
        Holding* current = holder();
        if (current == nullptr) return nullptr;
        const std::size_t waitingBefore = gate_.waiting();
        current->letGo();
        EXPECT_TRUE(loop_.runUntil([&] {
            return current->done() && (waitingBefore == 0 || (gate_.waiting() == waitingBefore - 1 && holder()));
        }));
        return holder();
    }

private:
    std::size_t finished() const {
        std::size_t count = 0;
        for (const Holding& request : requests_) count += request.done() ? 1 : 0;
        return count;
    }

    platform::TestRunLoop& loop_;
    HashGate gate_;
    std::list<Holding> requests_;
    std::map<std::string, Holding*> latest_;
};

std::vector<std::string> addresses(const std::string& prefix, int count) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i) list.push_back(prefix + std::to_string(i));
    return list;
}

// A flood that goes round a few addresses, each asking again about once a second as a person
// does, holds every place, and one hash is done a second. Each of its addresses is owed a place
// for its first pause, as a person would be; but when nearly everyone turned away comes back,
// coming back is no sign of a person: an address that asks for the first time takes a waiting
// place at its first try and goes first when the slot frees, as it would if the flood came from
// fresh addresses or asked again at once. So too while those owed a place at the flood's start
// still wait.
TEST(HashGateTest, AnAddressThatAsksForTheFirstTimeGetsAheadOfACrowdThatComesBack) {
    struct Case {
        const char* name;
        std::size_t waiting;
        int crowd;    // addresses
        int seconds;  // that the crowd has been coming back
    };
    const Case cases[] = {
        {"every place taken since the crowd was known", 2, 12, 15},
        {"places still held by those owed at its start", 8, 100, 4},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        platform::TestRunLoop loop;
        HashedOnceASecond hashing(loop, c.waiting);
        const std::vector<std::string> crowd = addresses("10.12." + std::to_string(round) + ".", c.crowd);
        for (int second = 0; second < c.seconds; ++second) {
            hashing.hashDone();
            hashing.askAgain(crowd);
            loop.advance(1s);
        }
        ASSERT_EQ(hashing.gate().waiting(), c.waiting);
        ASSERT_NE(hashing.holder(), nullptr);

        Holding& person = hashing.ask("10.13." + std::to_string(round) + ".1");
        ASSERT_FALSE(person.done()) << "the first try was turned away while the crowd kept every place";
        loop.advance(1s);
        hashing.askAgain(crowd);
        EXPECT_FALSE(person.done()) << "the crowd, coming back, took its waiting place";
        EXPECT_EQ(hashing.hashDone(), &person) << "it waited but others went first";
    }
}

// A few people who try again once a second while a one-shot flood fills the places are fewer than
// the places, however much they outnumber the flood's refused newcomers: they are no crowd, they
// keep what they are owed, and each is served before the flood's newcomers.
TEST(HashGateTest, AFewPeopleTryingAgainAreNoCrowd) {
    platform::TestRunLoop loop;
    HashedOnceASecond hashing(loop, 2);
    const std::vector<std::string> people = addresses("10.14.1.", 4);
    int fresh = 0;
    auto newcomer = [&] { hashing.ask("10.14.2." + std::to_string(++fresh)); };
    hashing.ask("10.14.0.1");  // holds the slot
    newcomer();
    newcomer();
    std::vector<std::string> served;
    for (int second = 0; second < 8; ++second) {
        newcomer();
        hashing.askAgain(people);
        loop.advance(1s);
        if (Holding* next = hashing.hashDone()) served.push_back(next->source());
    }
    ASSERT_GE(served.size(), 6u);
    std::vector<std::string> firstServed(served.begin() + 2, served.begin() + 6);  // after the two first newcomers
    std::sort(firstServed.begin(), firstServed.end());
    EXPECT_EQ(firstServed, people) << "the flood's newcomers went before people owed a place";
}
}  // namespace
}  // namespace norvanta::standin::testing
