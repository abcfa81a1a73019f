// The stand-in under pressure: failed sign-ins are limited per account and per address, password
// hashing keeps to its share of the workers so other requests are answered meanwhile and shares
// it fairly between addresses (the gate alone: HashGate_test.cpp), reading activity shares the
// store's lock, an address over its registration limit learns nothing of which e-mails are
// registered, a stop ends without waiting for queued hashes, and a connection closed to make room
// ends as TLS asks. Time is virtual; where a request must be held still, the service's test hooks
// hold it.

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "StandInTestSupport.h"
#include "TlsConnection.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

struct RawReply {
    long status = 0;
    std::string head;
    std::string body;

    // The value of header `name` (lower case), empty when absent.
    std::string header(const std::string& name) const {
        std::size_t at = 0;
        while ((at = head.find("\r\n", at)) != std::string::npos) {
            at += 2;
            auto colon = head.find(':', at);
            auto end = head.find("\r\n", at);
            if (colon == std::string::npos || colon > end) continue;
            std::string key = head.substr(at, colon - at);
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (key == name) {
                std::string value = head.substr(colon + 1, end - colon - 1);
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                return value;
            }
        }
        return {};
    }
};

// A request over HTTPS on a connection of its own, with the answer's headers.
RawReply send(const std::string& origin, const std::string& caFile, const std::string& method, const std::string& path,
              const std::string& body = {}) {
    RawReply reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, (origin + "/api/v1" + path).c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    auto append = +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    };
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.head);
    curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

std::string loginBody(const std::string& email, const std::string& password) {
    return nlohmann::json{{"email", email}, {"password", password}}.dump();
}

std::string registerBody(const std::string& email) {
    return nlohmann::json{{"email", email}, {"password", "secret-pass"}, {"phone", ""}, {"name", "Pat"}}.dump();
}

bool isErrorBody(const std::string& body) { return records::read<records::ErrorResponse>(body).has_value(); }

// Holds every caller of `pass()` while closed, and counts who came.
class Gate {
public:
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            closed_ = false;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        if (!closed_) return;
        ++held_;
        changed_.wait(lock, [&] { return !closed_; });
        --held_;
    }
    int held() {
        std::lock_guard lock(mutex_);
        return held_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
    int held_ = 0;
};

// Opens the gate however the test ends, so that held workers finish and the server can stop.
// Declared after whatever waits for them (threads, futures), so that it runs first.
struct OpenAtEnd {
    Gate& gate;
    ~OpenAtEnd() { gate.open(); }
};

class PressureTest : public StandInTest {
protected:
    ServiceReply login(const std::string& email, const std::string& password, const std::string& source) {
        return server->service().handle({"POST", "/api/v1/auth/login", "", loginBody(email, password), source});
    }
};

// A run of failures for one account, from ever new addresses, ends in a wait that a right password
// does not cut short; after the wait the right password signs in. The same holds, answer for
// answer, for an e-mail that has no account, so the limit tells nothing of which ones do. A right
// password in between ends the run.
TEST_F(PressureTest, FailedSignInsForOneAccountMustWait) {
    registerParent("pat@example.com", "Pat", "secret-pass");
    const std::size_t limit = options.limits.failedSignInsPerAccount;
    int address = 0;
    auto nextSource = [&] { return "10.0.0." + std::to_string(++address); };

    // Four failures and a success: the success ends the run, so the next failures start afresh.
    for (std::size_t i = 0; i + 1 < limit; ++i) {
        ASSERT_EQ(login("pat@example.com", "wrong-pass", nextSource()).status, 400);
    }
    ASSERT_EQ(login("pat@example.com", "secret-pass", nextSource()).status, 200);

    struct Case {
        const char* name;
        std::string email;
        bool registered;
    };
    const Case cases[] = {
        {"registered", "PAT@example.com", true},  // the account whatever the case of its e-mail
        {"not registered", "nobody@example.com", false},
    };
    std::vector<std::string> refusals;
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < limit; ++i) {
            ASSERT_EQ(login(c.email, "wrong-pass", nextSource()).status, 400) << c.name << " attempt " << i;
        }
        auto refused = login(c.email, c.registered ? "secret-pass" : "wrong-pass", nextSource());
        EXPECT_EQ(refused.status, 429) << c.name << ": " << refused.body;
        EXPECT_TRUE(isErrorBody(refused.body)) << c.name << ": " << refused.body;
        EXPECT_GT(refused.retryAfter, 0s) << c.name;
        EXPECT_LE(refused.retryAfter, options.signInWindow) << c.name;
        refusals.push_back(std::to_string(refused.status) + " " + refused.body + " " +
                           std::to_string(refused.retryAfter.count()));
    }
    EXPECT_EQ(refusals[0], refusals[1]) << "a registered e-mail is refused differently from one that is not";

    // Another account is not held up by this one's failures.
    registerParent("sam@example.com", "Sam", "secret-pass");
    EXPECT_EQ(login("sam@example.com", "secret-pass", nextSource()).status, 200);

    // Just before the wait is over it still holds; once it is over, the right password signs in.
    auto wait = login("pat@example.com", "secret-pass", nextSource()).retryAfter;
    ASSERT_GT(wait, 1s);
    loop.advance(wait - 1s);
    EXPECT_EQ(login("pat@example.com", "secret-pass", nextSource()).status, 429);
    loop.advance(1s);
    auto after = login("pat@example.com", "secret-pass", nextSource());
    EXPECT_EQ(after.status, 200) << after.body;
}

// One address that fails for many accounts must wait, whatever account it tries next, while
// another address signs in to the same account.
TEST_F(PressureTest, FailedSignInsFromOneAddressMustWaitAcrossAccounts) {
    registerParent("pat@example.com", "Pat", "secret-pass");
    const std::string guesser = "10.1.1.1";
    for (std::size_t i = 0; i < options.limits.failedSignInsPerSource; ++i) {
        // Each account only once, far below its own limit.
        ASSERT_EQ(login("user" + std::to_string(i) + "@example.com", "wrong-pass", guesser).status, 400) << i;
    }
    auto refused = login("pat@example.com", "secret-pass", guesser);
    EXPECT_EQ(refused.status, 429) << refused.body;
    EXPECT_TRUE(isErrorBody(refused.body)) << refused.body;
    EXPECT_GT(refused.retryAfter, 0s);
    EXPECT_EQ(login("pat@example.com", "secret-pass", "10.1.1.2").status, 200);
    loop.advance(refused.retryAfter);
    EXPECT_EQ(login("pat@example.com", "secret-pass", guesser).status, 200);
}

// Over HTTPS the wait is a 429 with a Retry-After header in whole seconds and the stand-in's error
// body; the application's own client signs in once the clock has moved past it.
TEST_F(PressureTest, TheWaitIsSentAsRetryAfter) {
    registerParent("pat@example.com", "Pat", "secret-pass");
    for (std::size_t i = 0; i < options.limits.failedSignInsPerAccount; ++i) {
        ASSERT_EQ(send(server->origin(), caFile, "POST", "/auth/login", loginBody("pat@example.com", "nope-nope")).status,
                  400);
    }
    auto refused = send(server->origin(), caFile, "POST", "/auth/login", loginBody("pat@example.com", "secret-pass"));
    EXPECT_EQ(refused.status, 429) << refused.head;
    EXPECT_EQ(refused.header("retry-after"), std::to_string(options.signInWindow.count())) << refused.head;
    EXPECT_TRUE(isErrorBody(refused.body)) << refused.body;

    loop.advance(options.signInWindow);
    auto signedIn = run<records::AuthResponse>(
        [&](auto done) { client->login("pat@example.com", "secret-pass", done); });
    EXPECT_TRUE(signedIn) << describe(signedIn);
}

// The name of the request a thread of HashingQueue makes.
thread_local std::string requestName;

// Requests made to the service each on a thread of its own, so that they can wait for hashing
// together: the order in which they reach a hashing slot (the service's hook calls hashed() there)
// and their answers. The service's hashing is held with `slot` while it is closed; it is opened
// before the threads are waited for.
class HashingQueue {
public:
    explicit HashingQueue(Gate& slot) : slot_(slot) {}
    ~HashingQueue() {
        slot_.open();
        for (auto& thread : threads_) thread.join();
    }
    HashingQueue(const HashingQueue&) = delete;
    HashingQueue& operator=(const HashingQueue&) = delete;

    void send(StandInService& service, const std::string& name, ServiceRequest request) {
        threads_.emplace_back([this, &service, name, request = std::move(request)] {
            requestName = name;
            ServiceReply reply = service.handle(request);
            std::lock_guard lock(mutex_);
            replies_.emplace_back(name, std::move(reply));
        });
    }
    // In the hashing slot, on the request's thread.
    void hashed() {
        {
            std::lock_guard lock(mutex_);
            order_.push_back(requestName);
        }
        slot_.pass();
    }

    std::size_t answered() {
        std::lock_guard lock(mutex_);
        return replies_.size();
    }
    // The answer to `name`, when it has come.
    std::optional<ServiceReply> reply(const std::string& name) {
        std::lock_guard lock(mutex_);
        for (const auto& [who, reply] : replies_) {
            if (who == name) return reply;
        }
        return std::nullopt;
    }
    std::vector<std::string> order() {
        std::lock_guard lock(mutex_);
        return order_;
    }

private:
    Gate& slot_;
    std::mutex mutex_;
    std::vector<std::string> order_;
    std::vector<std::pair<std::string, ServiceReply>> replies_;
    std::vector<std::thread> threads_;
};

// One hashing slot and `waiting` places; each request that reaches the slot is told to the queue
// `queue` points at, if any.
void hashOneAtATime(ServiceOptions& options, int waiting, HashingQueue*& queue) {
    options.hashingSlots = 1;
    options.hashingWaiting = waiting;
    options.hooks.whileHashing = [&queue] {
        if (queue != nullptr) queue->hashed();
    };
}

// Hashing goes by each address's recent share, not by who asks fastest: with the slot taken and
// every waiting place held by addresses that have been guessing, and more guesses coming, a
// parent's sign-in and a registration, each from an address of its own, are let in at their first
// try and hashed before any guess.
TEST_F(PressureTest, AnAddressOfItsOwnIsHashedBeforeAFloodFromManyAddresses) {
    Gate slot;
    HashingQueue* queue = nullptr;
    hashOneAtATime(options, 3, queue);
    start();
    registerParent("pat@example.com", "Pat", "secret-pass");
    auto& service = server->service();
    auto guess = [](int i, const std::string& source) {
        return ServiceRequest{"POST", "/api/v1/auth/login", "",
                              loginBody("guess" + std::to_string(i) + "@example.com", "wrong-pass"), source};
    };
    auto guesser = [](int i) { return "10.3.1." + std::to_string(1 + i % 6); };
    // Each guessing address has guessed twice already.
    for (int i = 0; i < 12; ++i) ASSERT_EQ(service.handle(guess(100 + i, guesser(i))).status, 400);

    HashingQueue requests(slot);
    queue = &requests;
    slot.close();
    requests.send(service, "holder", guess(0, "10.3.0.1"));
    ASSERT_TRUE(loop.runUntil([&] { return slot.held() == 1; }));
    // Six addresses, two guesses each, one after another: three wait, and each guess beyond them
    // costs one guess (its own, or a waiter's) a 503.
    const int guesses = 12;
    const std::size_t places = 3;
    for (int i = 1; i <= guesses; ++i) {
        requests.send(service, "guess" + std::to_string(i), guess(i, guesser(i)));
        const std::size_t turnedAway = i > static_cast<int>(places) ? i - places : 0;
        ASSERT_TRUE(loop.runUntil([&] { return requests.answered() == turnedAway; })) << "guess " << i;
    }

    requests.send(service, "parent", {"POST", "/api/v1/auth/login", "", loginBody("pat@example.com", "secret-pass"),
                                      "192.0.2.7"});
    EXPECT_TRUE(loop.runUntil([&] { return requests.answered() == guesses - places + 1; }));
    requests.send(service, "registration", {"POST", "/api/v1/auth/register", "", registerBody("sam@example.com"),
                                            "198.51.100.4"});
    EXPECT_TRUE(loop.runUntil([&] { return requests.answered() == guesses - places + 2; }));
    for (const char* name : {"parent", "registration"}) {
        auto early = requests.reply(name);
        EXPECT_FALSE(early) << name << " was not let in: " << early->status << " " << early->body;
    }

    slot.open();
    ASSERT_TRUE(loop.runUntil([&] { return requests.answered() == guesses + 3; }));
    EXPECT_EQ(requests.reply("parent")->status, 200) << requests.reply("parent")->body;
    EXPECT_EQ(requests.reply("registration")->status, 200) << requests.reply("registration")->body;
    auto order = requests.order();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "holder");
    EXPECT_EQ(order[1], "parent");
    EXPECT_EQ(order[2], "registration");
    for (std::size_t i = 1; i <= guesses; ++i) {
        auto reply = requests.reply("guess" + std::to_string(i));
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->status == 503 || reply->status == 400) << reply->status << " " << reply->body;
        if (reply->status == 503) {
            EXPECT_EQ(reply->retryAfter, 1s);
        }
    }
}

// A parent who has just used the stand-in from an address (signed in, registered, joined a family,
// or mistyped the password once) signs in from it while addresses that come once each keep every
// hashing place taken, trying again a second after each refusal: a right password is not held
// against the address, so the parent is in at the second try as one who had used nothing, and one
// mistyped password costs one try more.
TEST_F(PressureTest, AParentWhoHasJustUsedTheStandInGetsInDuringAOneShotFlood) {
    Gate slot;
    HashingQueue* queue = nullptr;
    hashOneAtATime(options, 2, queue);
    start();
    registerParent("pat@example.com", "Pat", "secret-pass");
    auto& service = server->service();
    auto signIn = [](const std::string& password, const std::string& source) {
        return ServiceRequest{"POST", "/api/v1/auth/login", "", loginBody("pat@example.com", password), source};
    };
    struct Case {
        const char* name;
        std::function<int(const std::string& source)> before;  // the status of what the parent did
        int expected;                                          // its status
        int inAtTry;
    };
    int made = 0;
    const Case cases[] = {
        {"had used nothing", [](const std::string&) { return 0; }, 0, 2},
        {"signed in", [&](const std::string& source) { return service.handle(signIn("secret-pass", source)).status; },
         200, 2},
        {"registered",
         [&](const std::string& source) {
             return service
                 .handle({"POST", "/api/v1/auth/register", "", registerBody("new" + std::to_string(++made) + "@example.com"),
                          source})
                 .status;
         },
         200, 2},
        {"joined a family",
         [&](const std::string& source) {
             auto created = run<records::CreateInvitationResponse>(
                 [&](auto done) { client->createInvitation(std::nullopt, done); });
             if (!created) return 0;
             const std::string body = nlohmann::json{{"invite_code", created->inviteCode},
                                                     {"email", "jo" + std::to_string(++made) + "@example.com"},
                                                     {"password", "joiner-pass"},
                                                     {"display_name", "Jo"}}
                                          .dump();
             return service.handle({"POST", "/api/v1/family/join", "", body, source}).status;
         },
         201, 2},
        {"mistyped the password once",
         [&](const std::string& source) { return service.handle(signIn("wrong-pass", source)).status; }, 400, 3},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const std::string parent = "192.0.2." + std::to_string(round);
        if (c.expected != 0) {
            ASSERT_EQ(c.before(parent), c.expected);
        }
        loop.advance(1s);

        HashingQueue requests(slot);
        queue = &requests;
        struct Unhook {
            HashingQueue*& queue;
            ~Unhook() { queue = nullptr; }
        } unhook{queue};
        slot.close();
        int once = 0;
        auto guess = [&] {
            const std::string name = "once" + std::to_string(++once);
            requests.send(service, name,
                          {"POST", "/api/v1/auth/login", "", loginBody(name + "@example.com", "wrong-pass"),
                           "10.12." + std::to_string(round) + "." + std::to_string(once)});
        };
        guess();
        ASSERT_TRUE(loop.runUntil([&] { return slot.held() == 1; }));
        guess();
        guess();
        std::size_t answered = 0;
        int inAtTry = 0;
        for (int attempt = 1; attempt <= 5 && inAtTry == 0; ++attempt) {
            // Every place is taken by an address that came once: the next such is turned away.
            guess();
            ASSERT_TRUE(loop.runUntil([&] { return requests.answered() == answered + 1; })) << "try " << attempt;
            ++answered;
            const std::string name = "parent" + std::to_string(attempt);
            requests.send(service, name, signIn("secret-pass", parent));
            ASSERT_TRUE(loop.runUntil([&] { return requests.answered() == answered + 1; })) << "try " << attempt;
            ++answered;
            if (!requests.reply(name)) inAtTry = attempt;
            loop.advance(1s);
        }
        EXPECT_EQ(inAtTry, c.inAtTry);
        slot.open();
        if (inAtTry > 0) {
            const std::string name = "parent" + std::to_string(inAtTry);
            ASSERT_TRUE(loop.runUntil([&] { return requests.reply(name).has_value(); }));
            EXPECT_EQ(requests.reply(name)->status, 200) << requests.reply(name)->body;
            auto order = requests.order();
            ASSERT_GE(order.size(), 2u);
            EXPECT_EQ(order[1], name) << "the parent took a place but was not hashed next";
        }
    }
}

// With every hashing slot and waiting place taken, a sign-in beyond them is turned away at once
// (503, Retry-After) rather than take a worker, and a reader is still answered: hashing never
// holds all the workers.
TEST_F(PressureTest, HashingKeepsToItsShareOfTheWorkers) {
    transport.workers = 4;
    options.hashingSlots = 1;
    options.hashingWaiting = 2;
    Gate hashing;
    options.hooks.whileHashing = [&hashing] { hashing.pass(); };
    start();
    registerParent();

    const int signIns = 5;  // one more than the workers
    std::mutex mutex;
    std::vector<RawReply> replies;
    std::vector<std::thread> threads;
    JoinAtEnd join{threads};
    OpenAtEnd openAtEnd{hashing};
    hashing.close();
    for (int i = 0; i < signIns; ++i) {
        threads.emplace_back([&, i] {
            auto reply = send(server->origin(), caFile, "POST", "/auth/login",
                              loginBody("user" + std::to_string(i) + "@example.com", "wrong-pass"));
            std::lock_guard lock(mutex);
            replies.push_back(std::move(reply));
        });
    }

    // One hashes, two wait for its slot, and the rest are turned away without waiting.
    bool turnedAway = loop.runUntil([&] {
        std::lock_guard lock(mutex);
        return replies.size() == 2;
    });
    ASSERT_TRUE(turnedAway) << "sign-ins beyond hashing's share were not turned away; held in hashing: "
                            << hashing.held();
    for (const auto& reply : replies) {
        EXPECT_EQ(reply.status, 503) << reply.body;
        EXPECT_EQ(reply.header("retry-after"), "1") << reply.head;
        EXPECT_TRUE(isErrorBody(reply.body)) << reply.body;
    }
    EXPECT_TRUE(loop.runUntil([&] { return hashing.held() == 1; })) << "held in hashing: " << hashing.held();

    auto children = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
    EXPECT_TRUE(children) << describe(children);

    hashing.open();
    ASSERT_TRUE(loop.runUntil([&] {
        std::lock_guard lock(mutex);
        return replies.size() == signIns;
    }));
    for (std::size_t i = 2; i < replies.size(); ++i) EXPECT_EQ(replies[i].status, 400) << replies[i].body;
}

// A log read shares the store's lock: it is answered while another reader holds the lock, and
// what it answers is what a read after it answers.
TEST_F(PressureTest, ReadingActivitySharesTheStoresLock) {
    Gate reader;
    options.hooks.whileLocked = [&reader](const ServiceRequest& request) {
        if (request.target == "/api/v1/family") reader.pass();
    };
    start();
    registerParent();
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    ASSERT_TRUE(checkin(device));
    loop.advance(95s);
    const std::string bearer = "Bearer " + currentToken();
    auto& service = server->service();

    // A future from std::async waits for its task when destroyed: the gate must open before that.
    std::future<ServiceReply> holding;
    std::future<ServiceReply> reading;
    OpenAtEnd openAtEnd{reader};
    reader.close();
    holding = std::async(std::launch::async, [&] {
        return service.handle({"GET", "/api/v1/family", bearer, "", "127.0.0.1"});
    });
    ASSERT_TRUE(loop.runUntil([&] { return reader.held() == 1; }));

    const ServiceRequest logs{"GET", "/api/v1/devices/" + device + "/logs", bearer, "", "127.0.0.1"};
    reading = std::async(std::launch::async, [&] { return service.handle(logs); });
    bool answered =
        loop.runUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_TRUE(answered) << "a log read waited for another reader to let go of the store";
    reader.open();
    EXPECT_EQ(holding.get().status, 200);
    auto during = reading.get();
    ASSERT_EQ(during.status, 200) << during.body;

    auto read = records::read<records::DNSLogsResponse>(during.body);
    ASSERT_TRUE(read) << during.body;
    EXPECT_GE(read->logs.size(), 9u);  // one query every 10 s over 95 s
    EXPECT_EQ(records::write(*read), during.body) << "the page is not written as the records write it";
    EXPECT_EQ(service.handle(logs).body, during.body);
}

// An address over its registration limit is refused whether the e-mail is taken or not.
TEST_F(PressureTest, AnAddressOverItsRegistrationLimitLearnsNothingOfTakenEmails) {
    options.limits.registrationsPerSource = 1;
    start();
    const std::string source = "10.2.0.1";
    auto registerFrom = [&](const std::string& email, const std::string& from) {
        return server->service().handle({"POST", "/api/v1/auth/register", "", registerBody(email), from});
    };
    ASSERT_EQ(registerFrom("taken@example.com", source).status, 200);
    ASSERT_EQ(registerFrom("other@example.com", "10.2.0.2").status, 200);
    struct Case {
        const char* name;
        std::string email;
    };
    const Case cases[] = {
        {"taken from this address", "taken@example.com"},
        {"taken from another address", "Other@example.com"},
        {"free", "free@example.com"},
    };
    for (const Case& c : cases) {
        auto reply = registerFrom(c.email, source);
        EXPECT_EQ(reply.status, 429) << c.name << ": " << reply.body;
        EXPECT_EQ(reply.body, registerFrom("free@example.com", source).body) << c.name;
    }
}

// A stop answers 503 at once to the sign-ins still waiting to be hashed, while another is being
// hashed, and ends as soon as that one is answered, long before its grace is over.
TEST_F(PressureTest, AStopAnswersTheHashesStillWaitingAndEnds) {
    options.hashingSlots = 1;
    options.hashingWaiting = 2;
    transport.stopGrace = 10min;  // far beyond what the test waits for anything
    Gate hashing;
    options.hooks.whileHashing = [&hashing] { hashing.pass(); };
    start();

    std::mutex mutex;
    std::vector<RawReply> replies;
    std::future<void> stopping;
    std::vector<std::thread> threads;
    JoinAtEnd join{threads};
    OpenAtEnd openAtEnd{hashing};
    hashing.close();
    // From one address: one is hashed, two wait, and the fourth is turned away once they do.
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            auto reply = send(server->origin(), caFile, "POST", "/auth/login",
                              loginBody("user" + std::to_string(i) + "@example.com", "wrong-pass"));
            std::lock_guard lock(mutex);
            replies.push_back(std::move(reply));
        });
    }
    auto answered = [&](std::size_t count) {
        return loop.runUntil([&] {
            std::lock_guard lock(mutex);
            return replies.size() == count;
        });
    };
    ASSERT_TRUE(answered(1));
    ASSERT_TRUE(loop.runUntil([&] { return hashing.held() == 1; }));

    stopping = std::async(std::launch::async, [&] { server->stop(); });
    ASSERT_TRUE(answered(3)) << "the hashes waiting at the stop were not answered";
    {
        std::lock_guard lock(mutex);
        for (const auto& reply : replies) {
            EXPECT_EQ(reply.status, 503) << reply.body;
            EXPECT_EQ(reply.header("retry-after"), "1") << reply.head;
        }
    }
    EXPECT_EQ(hashing.held(), 1) << "the hash under way was not left to finish";

    hashing.open();
    EXPECT_TRUE(loop.runUntil([&] { return stopping.wait_for(0s) == std::future_status::ready; }))
        << "the stop went on after its last answer";
    ASSERT_TRUE(answered(4));
    std::lock_guard lock(mutex);
    EXPECT_EQ(replies.back().status, 400) << "the hash under way lost its answer: " << replies.back().body;
}

// Makes the stand-in's end of the connection from `clientPort` (in this process: the stand-in runs
// in the test) hold at most about `bytes` not yet sent, so that a long answer to a client that
// does not read keeps the stand-in's write under way. False when it was not found.
bool limitWhatTheStandInSends(int serverPort, int clientPort, int bytes) {
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
            continue;
        }
        if (ntohs(local.sin_port) == serverPort && ntohs(peer.sin_port) == clientPort) {
            return ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
        }
    }
    return false;
}

// A kept-alive connection whose answer was still going out when the stop came (so the stop
// passed it by as busy) is closed once the answer is out, not kept waiting for another request
// until the grace is over.
TEST_F(PressureTest, AnAnswerGoingOutAtTheStopEndsItsConnection) {
    transport.stopGrace = 10min;  // far beyond what the test waits for anything
    options.tokenLifetime = 24h;  // the session outlives the hours of traffic
    start();
    registerParent();
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    for (int i = 0; i < 36; ++i) {  // a full page of activity
        ASSERT_TRUE(checkin(device)) << i;
        loop.advance(options.activityWindow);
    }
    // A connection between requests, which the stop closes at once.
    TlsConnection idle(server->port(), caFile);
    ASSERT_TRUE(idle.send("GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_EQ(TlsConnection::statusOf(idle.readAnswer()), 404);

    TlsConnection reader(server->port(), caFile, 10s, nullptr, 4096);
    ASSERT_TRUE(reader.handshaken());
    ASSERT_TRUE(limitWhatTheStandInSends(server->port(), reader.localPort(), 4096));
    ASSERT_TRUE(reader.send("GET /api/v1/devices/" + device + "/logs?limit=1000 HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                            "Authorization: Bearer " + currentToken() + "\r\n\r\n"));
    ASSERT_TRUE(loop.runUntil([&] { return reader.somethingArrived(); }));

    std::future<void> stopping = std::async(std::launch::async, [&] { server->stop(); });
    ASSERT_TRUE(loop.runUntil([&] { return idle.closedWithin(0ms); })) << "the stop did not begin";
    std::string answer = reader.readAnswer();
    ASSERT_EQ(TlsConnection::statusOf(answer), 200) << answer.substr(0, 200);
    EXPECT_TRUE(loop.runUntil([&] { return stopping.wait_for(0s) == std::future_status::ready; }))
        << "the connection was kept waiting for another request";
}

// A kept-alive connection closed to make room for a newcomer ends as TLS asks, with a
// close_notify, so that its client can tell the end from a connection cut short.
TEST_F(PressureTest, AConnectionClosedToMakeRoomEndsWithCloseNotify) {
    transport.maxConnections = 1;
    start();
    auto status = [](TlsConnection& connection) {
        const std::string_view request = "GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        return connection.send(request) ? TlsConnection::statusOf(connection.readAnswer()) : 0;
    };
    TlsConnection idle(server->port(), caFile);
    ASSERT_EQ(status(idle), 404);
    TlsConnection newcomer(server->port(), caFile);
    ASSERT_EQ(status(newcomer), 404) << "the idle connection did not make room";
    EXPECT_EQ(idle.howItEnds(), SSL_ERROR_ZERO_RETURN) << "closed without a close_notify";
}

}  // namespace
}  // namespace norvanta::standin::testing
