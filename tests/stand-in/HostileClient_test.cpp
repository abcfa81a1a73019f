// The stand-in against clients that do not play fair: slow senders, coded and chunked bodies past
// the limit, many connections from one source, huge texts and state without end. Real-time waits
// here are bounded and short: deadlines are settings, set low for these tests.

#include <curl/curl.h>
#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "StandInProgram.h"
#include "StandInTestSupport.h"
#include "TlsConnection.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

// A plain TCP connection to the stand-in, for clients that never finish what they start.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Whether the stand-in has sent something (or closed), waiting at most `limit` for it.
    bool answeredWithin(std::chrono::milliseconds limit) {
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, static_cast<int>(limit.count())) > 0;
    }
    // Whether the stand-in has ended the connection (closed or reset it), waiting at most `limit`
    // in all; what it sent before is read and dropped.
    bool endedWithin(std::chrono::milliseconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        char chunk[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) return false;
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
        }
    }
    // Whether the stand-in has closed the connection, waiting at most `limit` for it.
    bool closedWithin(std::chrono::milliseconds limit) {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(limit.count())) <= 0) return false;
        char byte = 0;
        return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Whether every one of `connections` has been closed by the stand-in, waiting at most `limit` in all.
bool allClosedWithin(const std::vector<std::unique_ptr<RawConnection>>& connections, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    std::vector<RawConnection*> open;
    for (const auto& connection : connections) open.push_back(connection.get());
    while (!open.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !open.front()->closedWithin(left)) return false;
        std::erase_if(open, [](RawConnection* connection) { return connection->closedWithin(0ms); });
    }
    return true;
}

// The start of a TLS record that announces 512 bytes of handshake; a slow client then sends
// those one at a time.
constexpr std::string_view slowHandshakeStart{"\x16\x03\x01\x02\x00", 5};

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
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "POST");
            curl_easy_setopt(
                curl, CURLOPT_READFUNCTION, +[](char* data, size_t size, size_t count, void* give) {
                    return (*static_cast<std::function<std::size_t(char*, std::size_t)>*>(give))(data, size * count);
                });
            curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        } else {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
                static_cast<std::string*>(out)->append(data, size * count);
                return size * count;
            });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
        answer.code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return answer;
    }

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
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); })) << i;
    }
    EXPECT_EQ(server->connectionsAccepted(), 1u);
}

TEST_F(HostileClientTest, APortInUseIsRefusedAtStart) {
    auto second = StandInServer::start(options, server->port());
    ASSERT_FALSE(second) << "two stand-ins would share 127.0.0.1:" << server->port();
    EXPECT_NE(second.error().find("already in use"), std::string::npos) << second.error();
    registerParent();  // the first one still serves alone
    EXPECT_EQ(server->connectionsAccepted(), 1u);
}

TEST_F(HostileClientTest, AChunkedBodyIsHeldToTheLimit) {
    const std::string login = R"({"email":"nobody@example.com","password":"whatever"})";
    std::size_t given = 0;
    auto small =
        post("/api/v1/auth/login", "", {"Transfer-Encoding: chunked", "Expect:"}, [&](char* data, std::size_t room) {
            std::size_t count = std::min(room, login.size() - given);
            std::copy_n(login.data() + given, count, data);
            given += count;
            return count;
        });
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
    EXPECT_LT(sent, total) << "the stand-in read all of an 8 MiB body";
    registerParent();  // still serving
}

TEST_F(HostileClientTest, ACodedBodyIsRefusedBeforeItIsRead) {
    // 16 MiB of spaces deflate to a few kilobytes.
    std::string plain(16 << 20, ' ');
    for (int windowBits : {15 + 16, 15}) {  // gzip, then zlib ("deflate")
        z_stream zip{};
        ASSERT_EQ(deflateInit2(&zip, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
        std::string packed(deflateBound(&zip, plain.size()), '\0');
        zip.next_in = reinterpret_cast<Bytef*>(plain.data());
        zip.avail_in = static_cast<uInt>(plain.size());
        zip.next_out = reinterpret_cast<Bytef*>(packed.data());
        zip.avail_out = static_cast<uInt>(packed.size());
        ASSERT_EQ(deflate(&zip, Z_FINISH), Z_STREAM_END);
        packed.resize(zip.total_out);
        deflateEnd(&zip);
        ASSERT_LT(packed.size(), 1u << 20);

        auto answer = post("/api/v1/auth/login", packed,
                           {windowBits > 15 ? "Content-Encoding: gzip" : "Content-Encoding: deflate"});
        EXPECT_EQ(answer.status, 415) << answer.body;
        EXPECT_TRUE(records::read<records::ErrorResponse>(answer.body)) << answer.body;
    }
}

TEST_F(HostileClientTest, ARequestThatDoesNotArriveInTimeIsCutOff) {
    startWithShortWindows();
    RawConnection slow(server->port());
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.send(slowHandshakeStart));
    bool cut = false;
    // One byte every 20 ms; the deadline is 300 ms, and this gives up after 5 s.
    for (int i = 0; i < 250 && !cut; ++i) {
        cut = !slow.send(std::string_view("\0", 1)) || slow.closedWithin(20ms);
    }
    EXPECT_TRUE(cut) << "a client sending a byte every 20 ms was kept for 5 s";
}

TEST_F(HostileClientTest, SlowClientsStarveNoOne) {
    startWithShortWindows();
    std::atomic<bool> stop{false};
    std::vector<std::thread> slowClients;
    for (int i = 0; i < 16; ++i) {
        slowClients.emplace_back([&, port = server->port()] {
            // Keeps one slow connection open at all times, for at most 20 s.
            auto until = std::chrono::steady_clock::now() + 20s;
            while (!stop && std::chrono::steady_clock::now() < until) {
                RawConnection slow(port);
                if (!slow.connected() || !slow.send(slowHandshakeStart)) continue;
                while (!stop && std::chrono::steady_clock::now() < until && slow.send(std::string_view("\0", 1)) &&
                       !slow.closedWithin(20ms)) {
                }
            }
        });
    }
    // The slow clients hold their connections before our client starts (bounded: they may fail to connect).
    for (auto until = std::chrono::steady_clock::now() + 5s;
         server->connectionsAccepted() < 16 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::yield();
    }
    registerParent();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); }));
    }
    stop = true;
    for (auto& thread : slowClients) thread.join();
}

TEST_F(HostileClientTest, ConnectionsFromOneSourceAreBounded) {
    transport.maxConnectionsPerSource = 3;
    transport.requestDeadline = 10s;
    start();
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(held.back()->connected());
    }
    for (auto& connection : held) EXPECT_FALSE(connection->closedWithin(50ms));
    RawConnection extra(server->port());
    EXPECT_TRUE(extra.closedWithin(5000ms)) << "a fourth connection from one address was kept";
}

TEST_F(HostileClientTest, TextsHaveLengthLimits) {
    auto account = registerParent();
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    auto invitation = call("POST", "/family/invite", nlohmann::json::object(), account.token);
    std::string code = nlohmann::json::parse(invitation.body).value("invite_code", "");
    auto started =
        call("POST", "/enrollment/init", {{"device_id", "hw-2"}, {"device_name", "Tablet"}, {"device_type", "ipad"}});
    std::string enrollmentCode = nlohmann::json::parse(started.body).value("enrollment_code", "");

    const std::string huge(64 << 10, 'n');
    const std::string limit101(101, 'n');
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        nlohmann::json body;
        bool signedIn;
    };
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
        EXPECT_EQ(reply.status, 400) << c.name << ": " << reply.body.substr(0, 200);
        auto error = records::read<records::ErrorResponse>(reply.body);
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->error.find("at most"), std::string::npos) << c.name << ": " << error->error;
    }
    // A name of exactly the limit is taken.
    EXPECT_EQ(call("PUT", "/children/" + sam.id, {{"name", std::string(100, 'n')}}, account.token).status, 200);
}

TEST_F(HostileClientTest, EnrolmentsWaitingPerSourceAreBounded) {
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
    EXPECT_EQ(startFrom("192.0.2.1").status, 429);
    EXPECT_EQ(startFrom("192.0.2.2").status, 200) << "another source is not held up";

    // A completed enrolment no longer counts, and neither does one forgotten after it ran out.
    auto account = registerParent();
    ASSERT_EQ(
        call("POST", "/enrollment/complete", {{"enrollment_code", codes[0]}, {"device_name", "Tablet"}}, account.token)
            .status,
        200);
    EXPECT_EQ(startFrom("192.0.2.1").status, 200);
    EXPECT_EQ(startFrom("192.0.2.1").status, 429);
    loop.advance(options.enrollmentLifetime + 1h + 1s);
    EXPECT_EQ(startFrom("192.0.2.1").status, 200);
}

TEST_F(HostileClientTest, AFamilysStateIsBounded) {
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
    EXPECT_EQ(manual().status, 201);
    EXPECT_EQ(manual().status, 201);
    EXPECT_EQ(manual().status, 429);

    EXPECT_EQ(call("POST", "/family/invite", nlohmann::json::object(), token).status, 201);
    EXPECT_EQ(call("POST", "/family/invite", nlohmann::json::object(), token).status, 201);
    EXPECT_EQ(call("POST", "/family/invite", nlohmann::json::object(), token).status, 429);

    // A third session ends the oldest (the registration's).
    auto signIn = [&] {
        return call("POST", "/auth/login", {{"email", "pat@example.com"}, {"password", "secret-pass"}});
    };
    ASSERT_EQ(signIn().status, 200);
    ASSERT_EQ(signIn().status, 200);
    EXPECT_EQ(server->service().handle({"GET", "/api/v1/family", "Bearer " + token, "", "127.0.0.1"}).status, 401);
}

TEST_F(HostileClientTest, ActivityKeptPerDeviceIsBoundedOldestFirst) {
    options.limits.logsPerDevice = 5;
    start();
    auto account = registerParent();
    std::string device = enrollDevice(std::nullopt);
    // Check-ins need no account: anyone who knows the device keeps it making traffic.
    ASSERT_EQ(call("POST", "/device/checkin", {{"device_id", device}, {"device_type", "ios"}}).status, 200);
    loop.advance(2min);
    auto reply = call("GET", "/devices/" + device + "/logs?limit=1000", nullptr, account.token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    auto kept = records::read<records::DNSLogsResponse>(reply.body);
    ASSERT_TRUE(kept) << reply.body;
    ASSERT_EQ(kept->logs.size(), 5u) << "12 queries were made, one every 10 s after the check-in";
    EXPECT_EQ(kept->logs.front().timestamp, "2026-01-01T00:02:00Z") << "the newest is kept";
    EXPECT_EQ(kept->logs.back().timestamp, "2026-01-01T00:01:20Z");
}

TEST_F(HostileClientTest, RegistrationsPerSourceAreBounded) {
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
    EXPECT_EQ(registerFrom("c@example.com", "192.0.2.2").status, 200) << "another source is not held up";

    // An account that is deleted no longer counts.
    std::string token = nlohmann::json::parse(first.body).value("token", "");
    ASSERT_EQ(call("DELETE", "/auth/account", {{"password", "secret-pass"}}, token).status, 200);
    EXPECT_EQ(registerFrom("d@example.com", "192.0.2.1").status, 200);
    EXPECT_EQ(registerFrom("e@example.com", "192.0.2.1").status, 429);
}

TEST_F(HostileClientTest, OverlongChunkMetadataIsRefusedAtOnce) {
    struct Case {
        const char* name;
        std::string_view start;  // of a chunked body, cut off inside its metadata
    };
    const Case cases[] = {
        {"chunk extension", "5;name="},
        {"trailer", "2\r\n{}\r\n0\r\nX-Trailer: "},
    };
    for (const Case& c : cases) {
        TlsConnection client(server->port(), caFile);
        ASSERT_TRUE(client.handshaken()) << c.name;
        ASSERT_TRUE(
            client.send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: "
                        "chunked\r\n\r\n" +
                        std::string(c.start)))
            << c.name;
        // 20 MiB more of it, 64 KiB at a time, until the stand-in answers or closes.
        const std::size_t total = 20 << 20;
        const std::string piece(64 << 10, 'x');
        std::size_t sent = 0;
        while (sent < total && !client.somethingArrived() && client.send(piece)) sent += piece.size();
        std::string answer = client.readAnswer();
        EXPECT_EQ(TlsConnection::statusOf(answer), 413) << c.name << ": " << answer.substr(0, 200);
        EXPECT_LT(sent, total) << c.name << ": the stand-in read all of 20 MiB";
        EXPECT_TRUE(client.closedWithin(5s)) << c.name;
    }
    registerParent();  // still serving
}

TEST_F(HostileClientTest, AConnectionThatSaysNothingIsClosedByTheRequestDeadline) {
    // The idle timeout is long: only the first-request deadline can close the connection in time.
    transport.requestDeadline = 300ms;
    transport.idleTimeout = 60s;
    start();
    TlsConnection silent(server->port(), caFile);
    ASSERT_TRUE(silent.handshaken());
    EXPECT_TRUE(silent.closedWithin(5s)) << "a connection that sent no request was held for the idle timeout";

    // One that has been answered waits for its next request as long as the idle timeout allows.
    TlsConnection kept(server->port(), caFile);
    ASSERT_TRUE(kept.handshaken());
    ASSERT_TRUE(kept.send("GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(TlsConnection::statusOf(kept.readAnswer()), 404);
    EXPECT_FALSE(kept.closedWithin(600ms)) << "a kept-alive connection was held to the request deadline";
}

TEST_F(HostileClientTest, AClientBeyondTheLimitsIsAnsweredNotLeftHanging) {
    transport.maxConnectionsPerSource = 2;
    start();
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<RawConnection>(server->port()));
        ASSERT_TRUE(held.back()->connected());
    }
    ASSERT_FALSE(held.back()->closedWithin(50ms));
    TlsConnection refused(server->port(), caFile);
    ASSERT_TRUE(refused.handshaken()) << "a refused client was closed without an answer";
    ASSERT_TRUE(refused.send("GET /api/v1/family HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    std::string answer = refused.readAnswer();
    EXPECT_EQ(TlsConnection::statusOf(answer), 503) << answer.substr(0, 200);
    auto head = answer.substr(0, answer.find("\r\n\r\n"));
    EXPECT_EQ(TlsConnection::headerValue(head, "connection"), "close");
    EXPECT_TRUE(records::read<records::ErrorResponse>(answer.substr(head.size() + 4))) << answer;
    EXPECT_TRUE(refused.closedWithin(5s));
}

// A request that needs no account, answered 404 by the service and kept alive.
constexpr std::string_view unknownInvitation = "GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// The status of the answer to `request` on `connection`; 0 when none came.
int statusOfAnswer(TlsConnection& connection, std::string_view request = unknownInvitation) {
    return connection.send(request) ? TlsConnection::statusOf(connection.readAnswer()) : 0;
}

// The newcomers of these tests go beyond a cap, so that each must finish its handshake and request
// within the refusal deadline; and the busy connections must outlast the whole test. Both are set
// far beyond what a loaded machine needs, as no test here is about them.
void setRoomyDeadlines(TransportOptions& transport) {
    transport.refusalDeadline = 30s;
    transport.requestDeadline = 60s;
}

TEST_F(HostileClientTest, AtTheConnectionCapTheLongestIdleConnectionMakesRoom) {
    transport.maxConnections = 4;
    setRoomyDeadlines(transport);
    start();
    std::vector<std::unique_ptr<TlsConnection>> kept;
    for (int i = 0; i < 4; ++i) {
        kept.push_back(std::make_unique<TlsConnection>(server->port(), caFile));
        ASSERT_TRUE(kept.back()->handshaken()) << i;
        ASSERT_EQ(statusOfAnswer(*kept.back()), 404) << i;
    }
    // The first connection asks again: the second is now the one idle longest, though not the oldest.
    ASSERT_EQ(statusOfAnswer(*kept[0]), 404);

    TlsConnection newcomer(server->port(), caFile);
    ASSERT_TRUE(newcomer.handshaken());
    EXPECT_EQ(statusOfAnswer(newcomer), 404) << "a newcomer was refused while every connection sat idle";
    EXPECT_TRUE(kept[1]->closedWithin(5s)) << "the connection idle longest was not closed";
    for (int i : {0, 2, 3}) EXPECT_EQ(statusOfAnswer(*kept[i]), 404) << "connection " << i << " was closed";

    // The next newcomer takes the place of the one idle longest now: the newcomer before it.
    TlsConnection next(server->port(), caFile);
    ASSERT_TRUE(next.handshaken());
    EXPECT_EQ(statusOfAnswer(next), 404);
    EXPECT_TRUE(newcomer.closedWithin(5s));
}

// A connection with a request under way, or one not yet answered once, never makes room: when
// every connection is like that, a newcomer is refused as before.
TEST_F(HostileClientTest, ANewcomerIsRefusedOnlyWhenEveryConnectionIsBusy) {
    struct Busy {
        const char* name;
        std::string_view sent;  // after the handshake
        bool answeredBefore;    // the connection was kept alive after an answer first
    };
    const Busy kinds[] = {
        {"handshake only", "", false},
        {"headers half sent", "GET /api/v1/family HTTP/1.1\r\nHo", false},
        {"body half sent",
         "POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 60\r\n\r\n{\"email\":", false},
        {"next request half sent", "GET /api/v1/fam", true},
    };
    transport.maxConnections = std::size(kinds) + 1;
    setRoomyDeadlines(transport);
    start();
    TlsConnection idle(server->port(), caFile);
    ASSERT_TRUE(idle.handshaken());
    ASSERT_EQ(statusOfAnswer(idle), 404);
    std::vector<std::unique_ptr<TlsConnection>> busy;
    for (const Busy& kind : kinds) {
        busy.push_back(std::make_unique<TlsConnection>(server->port(), caFile));
        ASSERT_TRUE(busy.back()->handshaken()) << kind.name;
        if (kind.answeredBefore) {
            ASSERT_EQ(statusOfAnswer(*busy.back()), 404) << kind.name;
        }
        if (!kind.sent.empty()) {
            ASSERT_TRUE(busy.back()->send(kind.sent)) << kind.name;
        }
    }

    TlsConnection newcomer(server->port(), caFile);
    ASSERT_TRUE(newcomer.handshaken());
    EXPECT_EQ(statusOfAnswer(newcomer), 404) << "the idle connection did not make room";
    EXPECT_TRUE(idle.closedWithin(5s)) << "a busy connection made room instead of the idle one";
    ASSERT_TRUE(newcomer.send("GET /api/v1/fam"));

    TlsConnection refused(server->port(), caFile);
    ASSERT_TRUE(refused.handshaken());
    ASSERT_TRUE(refused.send(unknownInvitation));
    std::string answer = refused.readAnswer();
    EXPECT_EQ(TlsConnection::statusOf(answer), 503) << "a busy connection was closed: " << answer.substr(0, 200);
    EXPECT_EQ(TlsConnection::headerValue(answer.substr(0, answer.find("\r\n\r\n")), "connection"), "close");
    for (std::size_t i = 0; i < busy.size(); ++i) {
        EXPECT_FALSE(busy[i]->closedWithin(0ms)) << kinds[i].name << " was closed";
    }
    // Their requests go on: the half-sent one is answered once the rest of it comes.
    EXPECT_EQ(statusOfAnswer(*busy[3], "ily/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), 404);
}

// One source's connections make room for that source's newcomers only: at its own cap a source
// gives up its own connection idle longest, whoever else is idle, and is refused when none of
// its own is.
TEST_F(HostileClientTest, AtASourcesCapItsOwnIdleConnectionMakesRoom) {
    transport.maxConnectionsPerSource = 2;
    setRoomyDeadlines(transport);
    start();
    constexpr const char* crowded = "127.0.0.2";
    TlsConnection elsewhere(server->port(), caFile);  // idle longest of all
    ASSERT_TRUE(elsewhere.handshaken());
    ASSERT_EQ(statusOfAnswer(elsewhere), 404);
    TlsConnection first(server->port(), caFile, 10s, crowded);
    TlsConnection second(server->port(), caFile, 10s, crowded);
    ASSERT_TRUE(first.handshaken() && second.handshaken()) << "could not connect from " << crowded;
    ASSERT_EQ(statusOfAnswer(first), 404);
    ASSERT_EQ(statusOfAnswer(second), 404);

    TlsConnection third(server->port(), caFile, 10s, crowded);
    ASSERT_TRUE(third.handshaken());
    EXPECT_EQ(statusOfAnswer(third), 404) << "a newcomer was refused while its source's connections sat idle";
    EXPECT_TRUE(first.closedWithin(5s)) << "the source's connection idle longest was not closed";
    EXPECT_EQ(statusOfAnswer(elsewhere), 404) << "another source's connection made room";
    EXPECT_EQ(statusOfAnswer(second), 404);

    ASSERT_TRUE(second.send("GET /api/v1/fam"));
    ASSERT_TRUE(third.send("GET /api/v1/fam"));
    TlsConnection fourth(server->port(), caFile, 10s, crowded);
    ASSERT_TRUE(fourth.handshaken());
    EXPECT_EQ(statusOfAnswer(fourth), 503) << "a busy connection of the source made room";
    EXPECT_FALSE(second.closedWithin(0ms));
    EXPECT_FALSE(third.closedWithin(0ms));
}

// What HTTP/1.1 asks of a server about the Host header and the target's form, over the wire.
TEST_F(HostileClientTest, TheHostHeaderAndTheTargetsFormAreCheckedAsHttpAsks) {
    registerParent();
    const std::string port = std::to_string(server->port());
    const std::string signedIn = "Authorization: Bearer " + currentToken() + "\r\n";
    struct Case {
        const char* name;
        std::string head;  // the request line and headers, without the blank line
        int status;
    };
    const Case cases[] = {
        {"origin form", "GET /api/v1/children HTTP/1.1\r\nHost: 127.0.0.1\r\n", 401},
        {"HTTP/1.1 without Host", "GET /api/v1/children HTTP/1.1\r\n", 400},
        {"two Host headers", "GET /api/v1/children HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: example.com\r\n", 400},
        {"HTTP/1.0 without Host", "GET /api/v1/children HTTP/1.0\r\n", 401},
        {"absolute form", "GET https://127.0.0.1:" + port + "/api/v1/children HTTP/1.1\r\nHost: 127.0.0.1\r\n", 401},
        {"absolute form, signed in",
         "GET https://127.0.0.1:" + port + "/api/v1/children HTTP/1.1\r\nHost: 127.0.0.1\r\n" + signedIn, 200},
        {"absolute form, its host differing from Host",
         "GET HTTPS://127.0.0.1:" + port + "/api/v1/children HTTP/1.1\r\nHost: example.com\r\n", 401},
        {"absolute form with a query",
         "GET http://127.0.0.1:" + port + "/api/v1/children?x=%41 HTTP/1.1\r\nHost: 127.0.0.1\r\n", 401},
        {"absolute form, empty path", "GET https://127.0.0.1:" + port + " HTTP/1.1\r\nHost: 127.0.0.1\r\n", 404},
        {"absolute form without a host", "GET https:///api/v1/children HTTP/1.1\r\nHost: 127.0.0.1\r\n", 400},
        {"absolute form with user information",
         "GET https://pat@127.0.0.1:" + port + "/api/v1/children HTTP/1.1\r\nHost: 127.0.0.1\r\n", 400},
        {"another scheme", "GET ftp://127.0.0.1:" + port + "/api/v1/children HTTP/1.1\r\nHost: 127.0.0.1\r\n", 400},
        {"neither form", "GET api/v1/children HTTP/1.1\r\nHost: 127.0.0.1\r\n", 400},
        {"bad escape in a query value", "GET /api/v1/children?limit=%zz HTTP/1.1\r\nHost: 127.0.0.1\r\n", 400},
        {"escape cut short at the query's end", "GET /api/v1/children?limit=%4 HTTP/1.1\r\nHost: 127.0.0.1\r\n", 400},
        {"bad escape in a query name", "GET /api/v1/children?%g1=2 HTTP/1.1\r\nHost: 127.0.0.1\r\n", 400},
        {"bad escape in the path", "GET /api/v1/children/%zz HTTP/1.1\r\nHost: 127.0.0.1\r\n", 400},
        {"well-formed escape in the path", "GET /api/v1/%63hildren HTTP/1.1\r\nHost: 127.0.0.1\r\n", 401},
        {"unknown path", "GET /api/v1/nothing-here HTTP/1.1\r\nHost: 127.0.0.1\r\n", 404},
    };
    for (const Case& c : cases) {
        TlsConnection connection(server->port(), caFile);
        ASSERT_TRUE(connection.handshaken()) << c.name;
        ASSERT_TRUE(connection.send(c.head + "\r\n")) << c.name;
        std::string answer = connection.readAnswer();
        EXPECT_EQ(TlsConnection::statusOf(answer), c.status) << c.name << ": " << answer.substr(0, 300);
        auto head = answer.find("\r\n\r\n");
        ASSERT_NE(head, std::string::npos) << c.name;
        auto body = nlohmann::json::parse(answer.substr(head + 4), nullptr, false);
        EXPECT_TRUE(body.is_object()) << c.name << ": " << answer;
        if (c.status >= 400) {
            EXPECT_TRUE(body.contains("error")) << c.name << ": " << answer;
        }
    }
}

TEST_F(HostileClientTest, AnAnswerBeingMadeAtStopStillGoesOut) {
    // A sign-in attempt hashes the password: long enough to be under way when the stop comes.
    options.passwordIterations = 300000;
    start();
    TlsConnection idle(server->port(), caFile);
    ASSERT_TRUE(idle.handshaken());
    ASSERT_TRUE(idle.send("GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_EQ(TlsConnection::statusOf(idle.readAnswer()), 404);

    TlsConnection signingIn(server->port(), caFile);
    ASSERT_TRUE(signingIn.handshaken());
    const std::string body = R"({"email":"nobody@example.com","password":"whatever"})";
    ASSERT_TRUE(
        signingIn.send("POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                       "application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n" + body));
    server->stop();
    std::string answer = signingIn.readAnswer();
    EXPECT_EQ(TlsConnection::statusOf(answer), 400) << "the answer was lost at stop: " << answer.substr(0, 200);
    EXPECT_EQ(TlsConnection::headerValue(answer.substr(0, answer.find("\r\n\r\n")), "connection"), "close");
    EXPECT_TRUE(idle.closedWithin(1s)) << "a connection between requests was left open by the stop";
}

// A stop ends every connection as TLS asks, with a close_notify, so that a client reading to the
// end can tell the stop from a connection cut short: one between requests, one that has sent
// nothing since its handshake, and one whose answer is still being made (closed once it is out).
// An answer its client asked to be the last ends its connection the same way.
TEST_F(HostileClientTest, AStopEndsEveryConnectionWithCloseNotify) {
    const std::string held = "/api/v1/family/invite/HELD00";
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    options.hooks.whileLocked = [&](const ServiceRequest& request) {
        if (request.target != held) return;
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    };
    auto release = [&] {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    };
    start();
    const std::string ask = "GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n";

    TlsConnection lastAsked(server->port(), caFile);
    ASSERT_TRUE(lastAsked.send(ask + "Connection: close\r\n\r\n"));
    ASSERT_EQ(TlsConnection::statusOf(lastAsked.readAnswer()), 404);
    EXPECT_EQ(lastAsked.howItEnds(), SSL_ERROR_ZERO_RETURN) << "the last answer asked for ended without a close_notify";

    TlsConnection betweenRequests(server->port(), caFile);
    ASSERT_TRUE(betweenRequests.send(ask + "\r\n"));
    ASSERT_EQ(TlsConnection::statusOf(betweenRequests.readAnswer()), 404);
    TlsConnection silent(server->port(), caFile);
    ASSERT_TRUE(silent.handshaken());
    TlsConnection answering(server->port(), caFile);
    ASSERT_TRUE(answering.send("GET " + held + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(loop.runUntil([&] {
        std::lock_guard lock(mutex);
        return entered;
    }));

    // The stop waits for the held answer: released before the stop's future is waited for.
    std::future<void> stopping;
    struct ReleaseAtEnd {
        std::function<void()> release;
        ~ReleaseAtEnd() { release(); }
    } releaseAtEnd{release};
    stopping = std::async(std::launch::async, [&] { server->stop(); });
    EXPECT_EQ(betweenRequests.howItEnds(), SSL_ERROR_ZERO_RETURN) << "between requests: cut short";
    EXPECT_EQ(silent.howItEnds(), SSL_ERROR_ZERO_RETURN) << "silent since its handshake: cut short";
    release();
    const std::string answer = answering.readAnswer();
    EXPECT_EQ(TlsConnection::statusOf(answer), 404) << "the answer was lost at the stop: " << answer.substr(0, 200);
    EXPECT_EQ(answering.howItEnds(), SSL_ERROR_ZERO_RETURN) << "answered at the stop: cut short";
    stopping.wait();
}

// The first flight of a TLS client: its ClientHello, made by OpenSSL as a real client's is.
std::string clientHello() {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(context);
    BIO* fromServer = BIO_new(BIO_s_mem());
    BIO* toServer = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, fromServer, toServer);
    SSL_connect(ssl);  // wants the server's answer, which never comes
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(toServer, &bytes);
    std::string hello(bytes, static_cast<std::size_t>(size));
    SSL_free(ssl);
    SSL_CTX_free(context);
    return hello;
}

// A stop waits for answers being made, not for handshakes that may never finish: clients that
// sent a ClientHello and nothing more, a part of one, or nothing at all are closed at once, while
// a connection between requests still ends with a close_notify. The grace and the handshake's
// deadline are made far longer than the test's bounds, so that a stop that waited for them would
// be seen to.
TEST_F(HostileClientTest, AStopEndsHandshakesStillUnderWayAtOnce) {
    transport.stopGrace = 10min;
    transport.requestDeadline = 10min;
    start();
    const std::string hello = clientHello();
    ASSERT_GT(hello.size(), 5u);
    struct Kind {
        const char* name;
        std::string sent;
        bool answered;  // the stand-in has answered it, so its handshake is under way
    };
    const Kind kinds[] = {
        {"a ClientHello and nothing more", hello, true},
        {"a part of a ClientHello", hello.substr(0, hello.size() / 2), false},
        {"nothing", "", false},
    };
    std::vector<std::unique_ptr<RawConnection>> halfway;
    for (const Kind& kind : kinds) {
        for (int i = 0; i < 3; ++i) {
            auto connection = std::make_unique<RawConnection>(server->port());
            ASSERT_TRUE(connection->connected()) << kind.name;
            if (!kind.sent.empty()) {
                ASSERT_TRUE(connection->send(kind.sent)) << kind.name;
            }
            if (kind.answered) {
                ASSERT_TRUE(connection->answeredWithin(10s)) << kind.name;
            }
            halfway.push_back(std::move(connection));
        }
    }
    TlsConnection betweenRequests(server->port(), caFile);
    ASSERT_TRUE(betweenRequests.send("GET /api/v1/family/invite/NOCODE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_EQ(TlsConnection::statusOf(betweenRequests.readAnswer()), 404);
    ASSERT_EQ(server->connectionsAccepted(), halfway.size() + 1);

    auto stopping = std::async(std::launch::async, [&] { server->stop(); });
    const auto until = std::chrono::steady_clock::now() + 30s;
    for (std::size_t i = 0; i < halfway.size(); ++i) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        EXPECT_TRUE(halfway[i]->endedWithin(left)) << kinds[i / 3].name << ": kept open at the stop";
    }
    EXPECT_EQ(stopping.wait_for(30s), std::future_status::ready) << "the stop waited for handshakes under way";
    EXPECT_EQ(betweenRequests.howItEnds(), SSL_ERROR_ZERO_RETURN) << "between requests: cut short";
    // Their ends let a stop that waited for them finish.
    halfway.clear();
    stopping.wait();
}

// The stand-in program as a separate process with an open-file limit of `soft` and `hard`, its
// CA in a file of its own (removed at the end).
struct ProgramUnderFileLimit {
    ProgramUnderFileLimit(rlim_t soft, rlim_t hard)
        : program({"--quiet", "--ca-out", caFile}, [soft, hard] {
              rlimit limit{soft, hard};
              ::setrlimit(RLIMIT_NOFILE, &limit);
          }) {
        if (program.serves()) port = program.port();
    }
    ~ProgramUnderFileLimit() { std::filesystem::remove(caFile); }

    std::string caFile = (std::filesystem::temp_directory_path() /
                          ("norvanta-stand-in-limit-" + std::to_string(::getpid()) + ".pem"))
                             .string();
    StandInProgram program;
    int port = 0;  // 0 when it did not serve
};

// `count` clients connected to `port` that say nothing.
std::vector<std::unique_ptr<RawConnection>> silentClients(int port, int count) {
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<RawConnection>(port));
        EXPECT_TRUE(clients.back()->connected()) << i;
    }
    return clients;
}

// The stand-in program under an open-file limit of 128, as a separate process: clients beyond
// what it can hold are refused at once rather than left in the backlog, a connected client is
// still answered, and the process does not spin on a failing accept.
TEST(HostileProcessTest, UnderALowOpenFileLimitTheServiceAnswersAndDoesNotSpin) {
    ProgramUnderFileLimit limited(128, 128);
    const int port = limited.port;
    ASSERT_NE(port, 0) << "the stand-in did not start: " << limited.program.output();
    const std::string& caFile = limited.caFile;
    const pid_t child = limited.program.pid();

    auto cpuTicks = [&] {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
        return values.size() > 12 ? std::stol(values[11]) + std::stol(values[12]) : 0L;  // utime + stime
    };
    // A path no route serves: 21 wrong invitation codes from one address would be made to wait.
    const std::string ask = "GET /api/v1/no-such-route HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    TlsConnection connected(port, caFile);
    ASSERT_TRUE(connected.handshaken());
    ASSERT_TRUE(connected.send(ask));
    ASSERT_EQ(TlsConnection::statusOf(connected.readAnswer()), 404);

    const long ticksBefore = cpuTicks();
    const auto startedAt = std::chrono::steady_clock::now();
    // More clients than the process has descriptors for; none of them sends anything.
    auto crowd = silentClients(port, 200);
    // The process cannot hold the last 73 even with every descriptor of its own: they are refused
    // (closed, or answered once their handshake is due), not left waiting in the backlog.
    std::vector<std::unique_ptr<RawConnection>> beyond;
    std::move(crowd.begin() + 127, crowd.end(), std::back_inserter(beyond));
    EXPECT_TRUE(allClosedWithin(beyond, 5s)) << "clients beyond the open-file limit were left hanging";
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(connected.send(ask)) << i;
        ASSERT_EQ(TlsConnection::statusOf(connected.readAnswer()), 404) << i;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    const double cpu = static_cast<double>(cpuTicks() - ticksBefore) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    EXPECT_LT(cpu, 0.5 * seconds + 0.2) << cpu << " s of processor time in " << seconds << " s";
}

// Under the usual soft limit (1,024, here 128) the program raises its open-file limit to the hard
// one, as servers do, and serves as many connections as its own cap allows: with 200 silent
// clients held, a newcomer is answered.
TEST(HostileProcessTest, TheProgramRaisesItsSoftOpenFileLimitToServeItsConnections) {
    ProgramUnderFileLimit limited(128, 4096);
    ASSERT_NE(limited.port, 0) << "the stand-in did not start: " << limited.program.output();
    auto crowd = silentClients(limited.port, 200);
    TlsConnection newcomer(limited.port, limited.caFile);
    ASSERT_TRUE(newcomer.handshaken()) << "a client within the connection cap was turned away";
    EXPECT_EQ(statusOfAnswer(newcomer), 404);
    EXPECT_FALSE(crowd.front()->closedWithin(0ms));
}

}  // namespace
}  // namespace norvanta::standin::testing
