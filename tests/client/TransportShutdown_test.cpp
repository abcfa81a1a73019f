// Shutting the transport down while transfers are outstanding: it must neither wait for an answer
// that never comes nor lose a completion.

#include "SilentServer.h"
#include "client/HttpTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvanta::client {
namespace {

using namespace std::chrono_literals;
using norvanta::testing::SilentServer;

// Counts the completions of one transfer and keeps the first result.
struct Answers {
    std::mutex mutex;
    std::condition_variable arrived;
    int calls = 0;
    std::optional<TransportResult> first;

    HttpTransport::Completion completion() {
        return [this](TransportResult result) {
            std::lock_guard lock(mutex);
            if (++calls == 1) first.emplace(std::move(result));
            arrived.notify_all();
        };
    }
    bool cancelled() {
        std::lock_guard lock(mutex);
        return calls == 1 && first && !first->has_value() && first->error().kind == TransportError::Kind::cancelled;
    }
};

HttpRequest silentRequest(const SilentServer& server) {
    HttpRequest request;
    request.method = "POST";
    request.url = server.origin() + "/api/v1/auth/refresh";
    request.body = "{}";
    return request;
}

// Runs `stop` on its own thread and waits for it, bounded: a stop that hangs fails the test
// instead of holding it.
bool finishesWithinBound(std::function<void()> stop) {
    auto done = std::async(std::launch::async, std::move(stop));
    return done.wait_for(20s) == std::future_status::ready;
}

// A transport with one transfer connected to `server` and waiting for its answer.
std::unique_ptr<HttpTransport> waitingTransport(SilentServer& server, Answers& answers) {
    auto transport = std::make_unique<HttpTransport>();
    transport->send(silentRequest(server), answers.completion());
    if (!server.acceptOne()) ADD_FAILURE() << "the transfer never connected";
    return transport;
}

TEST(TransportShutdown, CancelsATransferThatIsWaitingForAnAnswerAndAnswersIt) {
    SilentServer server;
    ASSERT_TRUE(server.ok());
    Answers answers;
    auto transport = waitingTransport(server, answers);

    ASSERT_TRUE(finishesWithinBound([&] { transport->shutdown(); }));
    EXPECT_TRUE(answers.cancelled());

    // Afterwards a request is answered at once, on the caller's thread, and a second shutdown
    // (here the destructor's) has nothing left to do.
    Answers late;
    transport->send(silentRequest(server), late.completion());
    EXPECT_TRUE(late.cancelled());
    ASSERT_TRUE(finishesWithinBound([&] { transport.reset(); }));
    EXPECT_EQ(answers.calls, 1);
}

TEST(TransportShutdown, ShutdownAllStopsEveryTransportOfTheProcess) {
    SilentServer server;
    ASSERT_TRUE(server.ok());
    HttpTransport first;
    HttpTransport second;
    HttpTransport idle;  // never sent anything: has no worker to stop
    Answers firstAnswers, secondAnswers, queuedAnswers;
    first.send(silentRequest(server), firstAnswers.completion());
    ASSERT_TRUE(server.acceptOne());
    second.send(silentRequest(server), secondAnswers.completion());
    ASSERT_TRUE(server.acceptOne());
    second.send(silentRequest(server), queuedAnswers.completion());

    ASSERT_TRUE(finishesWithinBound([] { HttpTransport::shutdownAll(); }));
    // shutdownAll returns once the workers have answered, so the answers are there already.
    EXPECT_TRUE(firstAnswers.cancelled());
    EXPECT_TRUE(secondAnswers.cancelled());
    EXPECT_TRUE(queuedAnswers.cancelled());
}

TEST(TransportShutdown, DestroyingTheTransportCancelsWhatIsOutstanding) {
    SilentServer server;
    ASSERT_TRUE(server.ok());
    Answers answers;
    auto transport = waitingTransport(server, answers);
    ASSERT_TRUE(finishesWithinBound([&] { transport.reset(); }));
    EXPECT_TRUE(answers.cancelled());
}

// A completion that shuts its own transport down must not wait for itself.
TEST(TransportShutdown, ACompletionMayShutItsTransportDown) {
    SilentServer server;
    ASSERT_TRUE(server.ok());
    auto transport = std::make_unique<HttpTransport>();
    std::promise<void> shutDownInside;
    HttpRequest refused;
    refused.url = "https://127.0.0.1:1/";  // nothing listens on port 1: answered with an error
    transport->send(refused, [&](TransportResult) {
        transport->shutdown();
        shutDownInside.set_value();
    });
    ASSERT_EQ(shutDownInside.get_future().wait_for(20s), std::future_status::ready);
    Answers late;
    transport->send(silentRequest(server), late.completion());
    EXPECT_TRUE(late.cancelled());
    ASSERT_TRUE(finishesWithinBound([&] { transport.reset(); }));
}

// Holds the process's library load for one test and always lets it go again.
struct HeldLibraryLoad {
    HeldLibraryLoad() { HttpTransport::holdLibraryLoad(); }
    ~HeldLibraryLoad() { HttpTransport::releaseLibraryLoad(); }
};

TEST(TransportShutdown, RequestsSentWhileTheLibraryLoadIsHeldGoOutOnceItIsReleased) {
    SilentServer server;
    ASSERT_TRUE(server.ok());
    HeldLibraryLoad held;
    HttpTransport transport;
    Answers answers;
    transport.send(silentRequest(server), answers.completion());
    HttpTransport::releaseLibraryLoad();
    ASSERT_TRUE(server.acceptOne());
    ASSERT_TRUE(finishesWithinBound([&] { transport.shutdown(); }));
    EXPECT_TRUE(answers.cancelled());
}

// Quitting before the first frame: the held workers end at once, without loading the library or
// sending anything, and every queued request is answered.
TEST(TransportShutdown, ShuttingDownWhileTheLibraryLoadIsHeldAnswersWithoutSending) {
    SilentServer server;
    ASSERT_TRUE(server.ok());
    HeldLibraryLoad held;
    HttpTransport one;
    HttpTransport other;
    Answers first, second, third;
    one.send(silentRequest(server), first.completion());
    one.send(silentRequest(server), second.completion());
    other.send(silentRequest(server), third.completion());

    ASSERT_TRUE(finishesWithinBound([&] { one.shutdown(); }));
    EXPECT_TRUE(first.cancelled());
    EXPECT_TRUE(second.cancelled());
    ASSERT_TRUE(finishesWithinBound([] { HttpTransport::shutdownAll(); }));
    EXPECT_TRUE(third.cancelled());
    EXPECT_FALSE(server.acceptOne(0ms)) << "a held request reached the server";
}

}  // namespace
}  // namespace norvanta::client
