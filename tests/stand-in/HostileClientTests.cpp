// The stand-in against clients that do not play fair: slow senders, coded and chunked bodies past
// the limit, many connections from one source, huge texts and state without end. Real-time waits
// here are bounded and short: deadlines are settings, set low for these tests.

#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <zlib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "StandInTestSupport.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

// A plain TCP connection to the stand-in, for clients that never finish what they start.
class RawConnection {
public:
    // The constructor never throws. If socket() or connect() fails, the object is still built with
    // connected() false, and the caller must check that before relying on the connection.
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Only a connect() that returns 0 marks the connection as made. A failed socket() leaves
        // fd_ at -1, the connect() on it fails, and connected_ stays false.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    // Copying is deleted so that only one object ever closes a given descriptor. The tests hold
    // these by value or through unique_ptr.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        // MSG_NOSIGNAL stops a send to a peer that has already closed from raising SIGPIPE and
        // ending the test process; the call fails and this returns false instead. A short write
        // also counts as failure.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Whether the stand-in has closed the connection, waiting at most `limit` for it.
    bool closedWithin(std::chrono::milliseconds limit) {
        // Only readability is asked for. A timeout returns 0 and an error returns -1, and both
        // report "not closed".
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(limit.count())) <= 0) return false;
        char byte = 0;
        // The peek leaves any data in the buffer, and MSG_DONTWAIT keeps it from blocking. A
        // result of 0 (orderly close) or -1 (for example, a reset) counts as closed. If a byte of
        // data is waiting, the result is 1 and the connection is reported open.
        return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// The start of a TLS record that announces 512 bytes of handshake; a slow client then sends
// those one at a time.
constexpr std::string_view slowHandshakeStart{"\x16\x03\x01\x02\x00", 5};

// `code` is libcurl's transfer result. `status` stays 0 when no response line arrived, which is
// how the chunked test tells an upload that was cut off from one that was refused.
struct HttpAnswer {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
};

class HostileClientTest : public StandInTest {
protected:
    // Windows short enough that a slow client is cut off within a test, for the tests about slow
    // clients only: a loaded machine can stall any other test's requests for longer than this.
    void startWithShortWindows() {
        // Both windows are written before start() is called.
        transport.requestDeadline = 300ms;
        transport.idleTimeout = 300ms;
        start();
    }

    // A raw HTTPS POST with extra headers; `source` gives the body piece by piece when set.
    HttpAnswer post(const std::string& path, const std::string& body, const std::vector<std::string>& headerLines,
                    std::function<std::size_t(char*, std::size_t)> source = {}) {
        HttpAnswer answer;
        CURL* curl = curl_easy_init();
        curl_slist* headers = nullptr;
        for (const auto& line : headerLines) headers = curl_slist_append(headers, line.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, (server->origin() + path).c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
        if (source) {
            // UPLOAD alone would send a PUT, so CUSTOMREQUEST turns it back into a POST. No input
            // size is given, so the body length is unknown up front and libcurl sends it as it
            // comes from the source.
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "POST");
            curl_easy_setopt(
                curl, CURLOPT_READFUNCTION, +[](char* data, size_t size, size_t count, void* give) {
                    return (*static_cast<std::function<std::size_t(char*, std::size_t)>*>(give))(data, size * count);
                });
            curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        } else {
            // POSTFIELDS does not copy the data, and `body` outlives the perform. POSTFIELDSIZE is
            // set so a compressed body containing zero bytes is sent whole rather than cut at its
            // first NUL.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
                static_cast<std::string*>(out)->append(data, size * count);
                // Returning the full size tells libcurl that everything was taken; any other count
                // would abort the transfer.
                return size * count;
            });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
        answer.code = curl_easy_perform(curl);
        // If no response arrived, the code stays 0, matching the default in HttpAnswer.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return answer;
    }

    // Skips HTTP and TLS and hands the request to the service handler directly, with "/api/v1"
    // prefixed to the path. `source` is the address the service sees, so one test can act as many
    // addresses. An empty token sends no Authorization value. A null JSON body is sent as its
    // dump, "null".
    ServiceReply call(const std::string& method, const std::string& path, const nlohmann::json& body,
                      const std::string& token = {}, const std::string& source = "127.0.0.1") {
        return server->service().handle(
            {method, "/api/v1" + path, token.empty() ? "" : "Bearer " + token, body.dump(), source});
    }
};

TEST_F(HostileClientTest, OurClientKeepsOneConnectionForAllItsRequests) {
    // Runs with the stand-in's usual windows: with the short ones of the slow-client tests, a busy
    // machine can leave the connection idle past them between an answer and the next request, and
    // the stand-in then rightly closes it; what is counted here is the client's reuse.
    registerParent();
    // If the client opened a connection per request, the count at the end would be about 200
    // rather than 1. The `<< i` names the iteration that failed.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); })) << i;
    }
    EXPECT_EQ(server->connectionsAccepted(), 1u);
}

TEST_F(HostileClientTest, APortInUseIsRefusedAtStart) {
    // Starting a second server on the port the first one holds must yield an empty result whose
    // error() mentions the port being in use.
    auto second = StandInServer::start(options, server->port());
    ASSERT_FALSE(second) << "two stand-ins would share 127.0.0.1:" << server->port();
    EXPECT_NE(second.error().find("already in use"), std::string::npos) << second.error();
    // The registration is answered by the first server, over the one connection it then counts.
    registerParent();  // the first one still serves alone
    EXPECT_EQ(server->connectionsAccepted(), 1u);
}

TEST_F(HostileClientTest, AChunkedBodyIsHeldToTheLimit) {
    const std::string login = R"({"email":"nobody@example.com","password":"whatever"})";
    std::size_t given = 0;
    // The source hands out the login JSON in pieces no larger than libcurl's buffer room, and
    // returns 0 once `given` reaches its size, which ends the chunked body. The empty "Expect:"
    // header stops libcurl from waiting for a 100 Continue.
    auto small =
        post("/api/v1/auth/login", "", {"Transfer-Encoding: chunked", "Expect:"}, [&](char* data, std::size_t room) {
            std::size_t count = std::min(room, login.size() - given);
            std::copy_n(login.data() + given, count, data);
            given += count;
            return count;
        });
    // 400 rather than 413 shows that the small body got past the size check to the handler.
    EXPECT_EQ(small.status, 400) << "a chunked body within the limit is read: " << small.body;

    std::size_t sent = 0;
    const std::size_t total = 8 << 20;
    auto large =
        post("/api/v1/auth/login", "", {"Transfer-Encoding: chunked", "Expect:"}, [&](char* data, std::size_t room) {
            std::size_t count = std::min(room, total - sent);
            std::fill_n(data, count, ' ');
            sent += count;
            return count;
        });
    // Refused with 413, or cut off while still sending: never read past the limit.
    EXPECT_TRUE(large.status == 413 || (large.code != CURLE_OK && large.status == 0))
        << "status " << large.status << ", " << curl_easy_strerror(large.code);
    // libcurl may pull ahead of what the server read, so this bounds what was handed over, not
    // what was read.
    EXPECT_LT(sent, total) << "the stand-in read all of an 8 MiB body";
    registerParent();  // still serving
}

TEST_F(HostileClientTest, ACodedBodyIsRefusedBeforeItIsRead) {
    // 16 MiB of spaces deflate to a few kilobytes.
    std::string plain(16 << 20, ' ');
    // A windowBits of 15 + 16 = 31 asks zlib for a gzip header and trailer, and 15 asks for the
    // zlib wrapper. Both use a 32 KiB window.
    for (int windowBits : {15 + 16, 15}) {  // gzip, then zlib ("deflate")
        z_stream zip{};
        ASSERT_EQ(deflateInit2(&zip, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
        // deflateBound gives an upper bound on the output for this input, so a single deflate call
        // with Z_FINISH has room to finish. Z_STREAM_END confirms that it did, and total_out is
        // what was actually written.
        std::string packed(deflateBound(&zip, plain.size()), '\0');
        zip.next_in = reinterpret_cast<Bytef*>(plain.data());
        zip.avail_in = static_cast<uInt>(plain.size());
        zip.next_out = reinterpret_cast<Bytef*>(packed.data());
        zip.avail_out = static_cast<uInt>(packed.size());
        ASSERT_EQ(deflate(&zip, Z_FINISH), Z_STREAM_END);
        packed.resize(zip.total_out);
        deflateEnd(&zip);
        // The body on the wire stays under 1 MiB, so a refusal cannot be put down to its sent
        // size; only its decoded size is large.
        ASSERT_LT(packed.size(), 1u << 20);

        auto answer = post("/api/v1/auth/login", packed,
                           {windowBits > 15 ? "Content-Encoding: gzip" : "Content-Encoding: deflate"});
        // 415 is expected for both encodings, and the body must still parse as the error record.
        EXPECT_EQ(answer.status, 415) << answer.body;
        EXPECT_TRUE(records::read<records::ErrorResponse>(answer.body)) << answer.body;
    }
}

TEST_F(HostileClientTest, ARequestThatDoesNotArriveInTimeIsCutOff) {
    startWithShortWindows();
    RawConnection slow(server->port());
    ASSERT_TRUE(slow.connected());
    // After the record start, one zero byte goes out per round. At 20 ms each, the 512 announced
    // bytes would take over 10 s, far past the 300 ms deadline.
    ASSERT_TRUE(slow.send(slowHandshakeStart));
    bool cut = false;
    // One byte every 20 ms; the deadline is 300 ms, and this gives up after 5 s.
    for (int i = 0; i < 250 && !cut; ++i) {
        // Short-circuit evaluation means a failed send counts as cut at once, without waiting.
        // Otherwise each round waits up to 20 ms for a close, so 250 rounds end after about 5 s.
        cut = !slow.send(std::string_view("\0", 1)) || slow.closedWithin(20ms);
    }
    EXPECT_TRUE(cut) << "a client sending a byte every 20 ms was kept for 5 s";
}

TEST_F(HostileClientTest, SlowClientsStarveNoOne) {
    startWithShortWindows();
    // The flag is atomic because the main thread writes it while the 16 client threads read it.
    std::atomic<bool> stop{false};
    std::vector<std::thread> slowClients;
    for (int i = 0; i < 16; ++i) {
        // The port is copied into each thread; `stop` is shared by reference.
        slowClients.emplace_back([&, port = server->port()] {
            // Keeps one slow connection open at all times, for at most 20 s.
            auto until = std::chrono::steady_clock::now() + 20s;
            while (!stop && std::chrono::steady_clock::now() < until) {
                RawConnection slow(port);
                if (!slow.connected() || !slow.send(slowHandshakeStart)) continue;
                // The inner loop sends a byte and waits up to 20 ms for a close, until stop, the
                // 20 s limit, a failed send or a close.
                while (!stop && std::chrono::steady_clock::now() < until && slow.send(std::string_view("\0", 1)) &&
                       !slow.closedWithin(20ms)) {
                }
            }
        });
    }
    // The slow clients hold their connections before our client starts (bounded: they may fail to connect).
    for (auto until = std::chrono::steady_clock::now() + 5s;
         server->connectionsAccepted() < 16 && std::chrono::steady_clock::now() < until;) {
        // Yielding instead of sleeping keeps polling the accepted count, for up to 5 s.
        std::this_thread::yield();
    }
    // The registration and five reads must all succeed while 16 slow connections keep arriving.
    registerParent();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); }));
    }
    // `stop` is set before joining. Each thread sees it after at most one 20 ms wait or one
    // connect attempt.
    stop = true;
    for (auto& thread : slowClients) thread.join();
}

TEST_F(HostileClientTest, ConnectionsFromOneSourceAreBounded) {
    // Every raw connection comes from loopback, so all of them share one source.
    transport.maxConnectionsPerSource = 3;
    // A 10 s deadline keeps the three silent connections from being cut for lateness during the
    // test, leaving the per-source limit as the reason the fourth is closed.
    transport.requestDeadline = 10s;
    start();
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(held.back()->connected());
    }
    // Each of the first three must still be open after 50 ms.
    for (auto& connection : held) EXPECT_FALSE(connection->closedWithin(50ms));
    RawConnection extra(server->port());
    EXPECT_TRUE(extra.closedWithin(5000ms)) << "a fourth connection from one address was kept";
}

TEST_F(HostileClientTest, TextsHaveLengthLimits) {
    // The child, device, invite code and pending enrolment code give the cases real identifiers to
    // name.
    auto account = registerParent();
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    auto invitation = call("POST", "/family/invite", nlohmann::json::object(), account.token);
    std::string code = nlohmann::json::parse(invitation.body).value("invite_code", "");
    auto started =
        call("POST", "/enrollment/init", {{"device_id", "hw-2"}, {"device_name", "Tablet"}, {"device_type", "ipad"}});
    std::string enrollmentCode = nlohmann::json::parse(started.body).value("enrollment_code", "");

    // `huge` is 64 << 10 = 65,536 bytes. `limit101` is one past the 100 accepted at the end of
    // this test.
    const std::string huge(64 << 10, 'n');
    const std::string limit101(101, 'n');
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        nlohmann::json body;
        // Decides whether the parent's token is sent.
        bool signedIn;
    };
    // Each case makes a single text field too long.
    const Case cases[] = {
        {"enrolment start",
         "POST",
         "/enrollment/init",
         {{"device_id", "hw-1"}, {"device_name", huge}, {"device_type", "ipad"}},
         false},
        {"enrolment start, device id",
         "POST",
         "/enrollment/init",
         {{"device_id", huge}, {"device_name", "Tablet"}, {"device_type", "ipad"}},
         false},
        {"enrolment start, type",
         "POST",
         "/enrollment/init",
         {{"device_id", "hw-1"}, {"device_name", "Tablet"}, {"device_type", huge}},
         false},
        {"enrolment",
         "POST",
         "/enrollment/complete",
         {{"enrollment_code", enrollmentCode}, {"device_name", limit101}},
         true},
        {"manual enrolment", "POST", "/enrollment/manual", {{"device_name", limit101}, {"device_type", "xbox"}}, true},
        {"registration",
         "POST",
         "/auth/register",
         {{"email", "kim@example.com"}, {"password", "secret-pass"}, {"phone", ""}, {"name", huge}},
         false},
        {"registration, phone",
         "POST",
         "/auth/register",
         {{"email", "kim@example.com"}, {"password", "secret-pass"}, {"phone", huge}, {"name", "Kim"}},
         false},
        {"registration, password",
         "POST",
         "/auth/register",
         {{"email", "kim@example.com"}, {"password", huge}, {"phone", ""}, {"name", "Kim"}},
         false},
        {"joining",
         "POST",
         "/family/join",
         {{"invite_code", code}, {"email", "jo@example.com"}, {"password", "secret-pass"}, {"display_name", huge}},
         false},
        {"new child", "POST", "/children", {{"name", huge}}, true},
        {"renamed child", "PUT", "/children/" + sam.id, {{"name", limit101}}, true},
        {"child photo", "PUT", "/children/" + sam.id, {{"photo_url", huge}}, true},
        {"renamed device", "PUT", "/devices/" + device, {{"device_name", huge}}, true},
        {"device nickname", "PUT", "/devices/" + device, {{"friendly_name", huge}}, true},
        {"home network", "POST", "/home-network", {{"name", huge}, {"confirm", true}}, true},
        {"invitee", "POST", "/family/invite", {{"invitee_name", huge}}, true},
    };
    for (const Case& c : cases) {
        auto reply = call(c.method, c.path, c.body, c.signedIn ? account.token : "");
        // The body is cut to 200 characters so that a reply echoing the long text keeps the
        // failure message short.
        EXPECT_EQ(reply.status, 400) << c.name << ": " << reply.body.substr(0, 200);
        auto error = records::read<records::ErrorResponse>(reply.body);
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->error.find("at most"), std::string::npos) << c.name << ": " << error->error;
    }
    // A name of exactly the limit is taken.
    EXPECT_EQ(call("PUT", "/children/" + sam.id, {{"name", std::string(100, 'n')}}, account.token).status, 200);
}

TEST_F(HostileClientTest, EnrolmentsWaitingPerSourceAreBounded) {
    // Sources are given as address strings through call(), with no sockets involved.
    options.limits.pendingEnrollmentsPerSource = 3;
    start();
    auto startFrom = [&](const std::string& source) {
        return call("POST", "/enrollment/init",
                    {{"device_id", "hw"}, {"device_name", "Tablet"}, {"device_type", "ipad"}}, "", source);
    };
    std::vector<std::string> codes;
    for (int i = 0; i < 3; ++i) {
        auto reply = startFrom("192.0.2.1");
        ASSERT_EQ(reply.status, 200) << reply.body;
        codes.push_back(nlohmann::json::parse(reply.body).value("enrollment_code", ""));
    }
    // A fourth pending enrolment from the same source is refused with 429.
    EXPECT_EQ(startFrom("192.0.2.1").status, 429);
    EXPECT_EQ(startFrom("192.0.2.2").status, 200) << "another source is not held up";

    // A completed enrolment no longer counts, and neither does one forgotten after it ran out.
    auto account = registerParent();
    // Completing codes[0] drops the source from 3 pending enrolments to 2. The next start makes 3
    // and is accepted, and the one after is refused.
    ASSERT_EQ(
        call("POST", "/enrollment/complete", {{"enrollment_code", codes[0]}, {"device_name", "Tablet"}}, account.token)
            .status,
        200);
    EXPECT_EQ(startFrom("192.0.2.1").status, 200);
    EXPECT_EQ(startFrom("192.0.2.1").status, 429);
    // Moves the loop's clock past the enrolment lifetime plus an extra hour, after which the
    // source's pending enrolments no longer hold it back.
    loop.advance(options.enrollmentLifetime + 1h + 1s);
    EXPECT_EQ(startFrom("192.0.2.1").status, 200);
}

TEST_F(HostileClientTest, AFamilysStateIsBounded) {
    // Each limit is 2, so in each pair of checks below the third request is refused.
    options.limits.devicesPerFamily = 2;
    options.limits.childrenPerFamily = 2;
    options.limits.invitationsPerFamily = 2;
    options.limits.sessionsPerParent = 2;
    start();
    auto account = registerParent();
    const std::string& token = account.token;
    EXPECT_EQ(call("POST", "/children", {{"name", "A"}}, token).status, 201);
    EXPECT_EQ(call("POST", "/children", {{"name", "B"}}, token).status, 201);
    EXPECT_EQ(call("POST", "/children", {{"name", "C"}}, token).status, 429);

    auto manual = [&] {
        return call("POST", "/enrollment/manual", {{"device_name", "TV"}, {"device_type", "smarttv"}}, token);
    };
    // Manual enrolments add devices and are held to the device limit.
    EXPECT_EQ(manual().status, 201);
    EXPECT_EQ(manual().status, 201);
    EXPECT_EQ(manual().status, 429);

    EXPECT_EQ(call("POST", "/family/invite", nlohmann::json::object(), token).status, 201);
    EXPECT_EQ(call("POST", "/family/invite", nlohmann::json::object(), token).status, 201);
    EXPECT_EQ(call("POST", "/family/invite", nlohmann::json::object(), token).status, 429);

    // A third session ends the oldest (the registration's).
    auto signIn = [&] {
        // Signs in without a token. With the registration's session, two sign-ins make three
        // sessions against a limit of 2.
        return call("POST", "/auth/login", {{"email", "pat@example.com"}, {"password", "secret-pass"}});
    };
    ASSERT_EQ(signIn().status, 200);
    ASSERT_EQ(signIn().status, 200);
    // Calls handle directly to send the GET with an empty body. The 401 shows that the
    // registration's token no longer works.
    EXPECT_EQ(server->service().handle({"GET", "/api/v1/family", "Bearer " + token, "", "127.0.0.1"}).status, 401);
}

TEST_F(HostileClientTest, ActivityKeptPerDeviceIsBoundedOldestFirst) {
    // Only 5 log entries are kept per device.
    options.limits.logsPerDevice = 5;
    start();
    auto account = registerParent();
    std::string device = enrollDevice(std::nullopt);
    // Check-ins need no account: anyone who knows the device keeps it making traffic.
    ASSERT_EQ(call("POST", "/device/checkin", {{"device_id", device}, {"device_type", "ios"}}).status, 200);
    loop.advance(2min);
    // The high `limit` keeps the query itself from being what trims the list to 5. The nullptr
    // body goes out as "null".
    auto reply = call("GET", "/devices/" + device + "/logs?limit=1000", nullptr, account.token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    auto kept = records::read<records::DNSLogsResponse>(reply.body);
    ASSERT_TRUE(kept) << reply.body;
    ASSERT_EQ(kept->logs.size(), 5u) << "13 queries were made";
    // The front is the newest entry and the back is the oldest of the five kept, so older entries
    // were dropped first.
    EXPECT_EQ(kept->logs.front().timestamp, "2026-01-01T00:02:00Z") << "the newest is kept";
    EXPECT_EQ(kept->logs.back().timestamp, "2026-01-01T00:01:20Z");
}

TEST_F(HostileClientTest, RegistrationsPerSourceAreBounded) {
    // Each source may register 2 accounts.
    options.limits.registrationsPerSource = 2;
    start();
    auto registerFrom = [&](const std::string& email, const std::string& source) {
        return call("POST", "/auth/register",
                    {{"email", email}, {"password", "secret-pass"}, {"phone", ""}, {"name", "Pat"}}, "", source);
    };
    auto first = registerFrom("a@example.com", "192.0.2.1");
    ASSERT_EQ(first.status, 200) << first.body;
    ASSERT_EQ(registerFrom("b@example.com", "192.0.2.1").status, 200);
    auto refused = registerFrom("c@example.com", "192.0.2.1");
    EXPECT_EQ(refused.status, 429);
    EXPECT_TRUE(records::read<records::ErrorResponse>(refused.body)) << refused.body;
    // A different source is counted separately and is accepted.
    EXPECT_EQ(registerFrom("c@example.com", "192.0.2.2").status, 200) << "another source is not held up";

    // An account that is deleted no longer counts.
    std::string token = nlohmann::json::parse(first.body).value("token", "");
    // Deleting the first account takes the source's count from 2 to 1, so the next registration is
    // accepted and the one after is refused.
    ASSERT_EQ(call("DELETE", "/auth/account", {{"password", "secret-pass"}}, token).status, 200);
    EXPECT_EQ(registerFrom("d@example.com", "192.0.2.1").status, 200);
    EXPECT_EQ(registerFrom("e@example.com", "192.0.2.1").status, 429);
}

}  // namespace
}  // namespace norvanta::standin::testing
