// The stand-in answers every request, however malformed, with a status and an ErrorResponse-style
// JSON object, and the pieces it is built from (targets, domains, made-up traffic) behave as the
// routes rely on.

#include <curl/curl.h>
#include <malloc.h>

#include <nlohmann/json.hpp>
#include <random>

#include "DnsActivity.h"
#include "RequestTarget.h"
#include "StandInTestSupport.h"
#include "Throttles.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

// Parses without throwing: with the third argument false, nlohmann returns a discarded value on
// bad input. An empty or non-JSON reply and JSON that is not an object, such as an array or null,
// all count as false instead of aborting the test.
bool isJsonObject(const std::string& body) {
    auto parsed = nlohmann::json::parse(body, nullptr, false);
    return !parsed.is_discarded() && parsed.is_object();
}

class RobustnessTest : public StandInTest {};

TEST_F(RobustnessTest, GarbageBodiesOnEveryRouteGetAnAnswerNotACrash) {
    // A real parent, child and enrolled device are created first, so the paths that carry ids name
    // records that exist.
    registerParent();
    auto sam = createChild("Sam");
    std::string device = enrollDevice(sam.id);
    // Every route gets the same parent token, device and enrolment routes included, so a refusal
    // for the wrong kind of caller is just another status inside the accepted 200–499 range.
    const std::string bearer = "Bearer " + currentToken();
    const std::vector<std::pair<std::string, std::string>> routes{
        {"POST", "/auth/register"},
        {"POST", "/auth/login"},
        {"POST", "/enrollment/init"},
        {"POST", "/enrollment/complete"},
        {"POST", "/enrollment/manual"},
        {"POST", "/device/checkin"},
        {"POST", "/children"},
        {"PUT", "/children/" + sam.id},
        {"POST", "/children/" + sam.id + "/devices"},
        {"PUT", "/children/" + sam.id + "/policy"},
        {"POST", "/children/" + sam.id + "/policy/block"},
        {"POST", "/children/" + sam.id + "/policy/allow"},
        {"PUT", "/devices/" + device},
        {"PUT", "/devices/" + device + "/policy"},
        {"POST", "/devices/" + device + "/policy/block"},
        {"POST", "/home-network"},
        {"POST", "/home-network/update-ip"},
        {"POST", "/family/invite"},
        {"POST", "/family/join"},
        {"PUT", "/family/members/whoever"},
        {"DELETE", "/auth/account"},
    };
    // The cases are wrong top-level types, truncated JSON, a key holding a NUL byte, wrong field
    // types, invalid UTF-8, an escaped NUL, an out-of-range double, a fractional year and a
    // 5000-digit integer. They also include 200,000 unclosed brackets and a 100 KB password. The
    // NUL case passes length 7 so the string keeps its bytes past the NUL.
    std::vector<std::string> bodies{
        "",
        "null",
        "[]",
        "\"text\"",
        "42",
        "{",
        "{}",
        "{\"a\":}",
        std::string("{\"\0\":1}", 7),
        "{\"email\":null,\"password\":[],\"name\":{}}",
        "{\"domain\":\"\xff\xfe\"}",
        "{\"domain\":\"\\u0000\"}",
        "{\"is_blocked\":1,\"block_mode\":true}",
        "{\"confirm\":\"yes\"}",
        "{\"birth_year\":1e400}",
        "{\"name\":\"x\",\"birth_year\":1.5}",
        "{\"device_id\":" + std::string(5000, '9') + "}",
        std::string(200000, '['),
        "{\"password\":\"" + std::string(100000, 'p') + "\"}",
    };
    // A fixed seed makes the 60 noise bodies the same on every run, so any failing body can be
    // reproduced.
    std::mt19937 random(20260101);
    for (int i = 0; i < 60; ++i) {
        // Each body is 0 to 299 bytes long, and every byte takes any of the 256 values, NUL and
        // high bytes included.
        std::string noise(random() % 300, '\0');
        for (char& c : noise) c = static_cast<char>(random() % 256);
        bodies.push_back(std::move(noise));
    }
    // 21 routes times 79 bodies makes 1659 calls straight into handle(), with no HTTP transport in
    // between.
    for (const auto& [method, path] : routes) {
        for (const std::string& body : bodies) {
            // The request is built by position: method, full target with the /api/v1 prefix,
            // Authorization value, body and a loopback address.
            auto reply = server->service().handle({method, "/api/v1" + path, bearer, body, "127.0.0.1"});
            // ASSERT stops at the first bad reply rather than piling up failures. Only the body's
            // size is logged, since a body may be 200 KB of brackets or binary noise.
            ASSERT_GE(reply.status, 200) << method << " " << path;
            ASSERT_LT(reply.status, 500) << method << " " << path << " body of " << body.size();
            // An empty or plain-text error body fails here even when its status is in range.
            ASSERT_TRUE(isJsonObject(reply.body)) << method << " " << path;
        }
    }
    // The session survived all of that.
    EXPECT_TRUE(run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); }));
}

TEST_F(RobustnessTest, MalformedTargetsAndHeadersAreRefusedPlainly) {
    struct Case {
        const char* name;
        ServiceRequest request;
        int status;
    };
    // The table separates routing refusals (404 for unknown, outside, empty-segment, badly escaped
    // and non-path targets) from an unsupported method on a known path (405) and from missing or
    // unrecognised credentials (401). The enrolment status route answers 404 without any token, so
    // it is reached unauthenticated.
    const Case cases[] = {
        {"unknown path", {"GET", "/api/v1/nothing-here", "", "", ""}, 404},
        {"outside the API", {"GET", "/children", "", "", ""}, 404},
        {"empty segment", {"GET", "/api/v1//children", "", "", ""}, 404},
        {"bad escape", {"GET", "/api/v1/children/%zz", "", "", ""}, 404},
        {"wrong method", {"PATCH", "/api/v1/children", "", "", ""}, 405},
        {"no token", {"GET", "/api/v1/children", "", "", ""}, 401},
        {"other scheme", {"GET", "/api/v1/children", "Basic cGF0OnNlY3JldA==", "", ""}, 401},
        {"empty bearer", {"GET", "/api/v1/children", "Bearer    ", "", ""}, 401},
        {"unknown token", {"GET", "/api/v1/children", "Bearer abc", "", ""}, 401},
        {"unknown enrolment", {"GET", "/api/v1/enrollment/status/x", "", "", ""}, 404},
        {"not a target", {"GET", "*", "", "", ""}, 404},
    };
    for (const Case& c : cases) {
        auto reply = server->service().handle(c.request);
        EXPECT_EQ(reply.status, c.status) << c.name;
        // The body must read back as an ErrorResponse; being valid JSON of some other shape is not
        // enough.
        auto error = records::read<records::ErrorResponse>(reply.body);
        EXPECT_TRUE(error) << c.name << ": " << reply.body;
    }
}

// Raw HTTPS, outside our client: what the transport itself refuses still gets a JSON answer,
// and the certificate verifies against the CA the stand-in hands out.
TEST_F(RobustnessTest, OverHttpsErrorsAreJsonAndTheCertificateVerifies) {
    auto send = [&](const std::string& method, const std::string& path, const std::string& body, long& status) {
        std::string answer;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, (server->origin() + path).c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        // With an explicit size, curl sends exactly body.size() bytes instead of measuring the
        // body with strlen.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
                static_cast<std::string*>(out)->append(data, size * count);
                return size * count;
            });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        CURLcode code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        EXPECT_EQ(code, CURLE_OK) << curl_easy_strerror(code);
        return answer;
    };
    long status = 0;
    EXPECT_TRUE(isJsonObject(send("GET", "/nowhere", "", status)));
    EXPECT_EQ(status, 404);
    EXPECT_TRUE(isJsonObject(send("POST", "/api/v1/auth/login", "{not json", status)));
    EXPECT_EQ(status, 400);
    // 2 << 20 is 2 MiB of 'x'. Expecting 413 rather than 400 shows the size limit is applied
    // before the body is parsed, and even that refusal must be a JSON object.
    EXPECT_TRUE(isJsonObject(send("POST", "/api/v1/auth/login", std::string(2 << 20, 'x'), status)));
    EXPECT_EQ(status, 413);
    // %2F decodes to a slash inside a single segment, so the target still routes to a child lookup
    // and, having no token, gets 401 rather than 404.
    EXPECT_TRUE(isJsonObject(send("GET", "/api/v1/children/a%2Fb", "", status)));
    EXPECT_EQ(status, 401);
    // Still serving.
    registerParent();
}

TEST(RequestTargetTest, SegmentsAreDecodedOneByOne) {
    // Segments are split first and decoded afterwards, so c%2F1 stays one segment "c/1". The query
    // names limit twice.
    auto target = RequestTarget::parse(
        "/api/v1/children/c%2F1/policy/block/a%2Fb.com?limit=5&since=2026-01-01T00%3A00%3A00Z&limit=9");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->segments,
              (std::vector<std::string>{"api", "v1", "children", "c/1", "policy", "block", "a/b.com"}));
    EXPECT_EQ(target->query.at("limit"), "5") << "the first value of a name counts";
    EXPECT_EQ(target->query.at("since"), "2026-01-01T00:00:00Z");
    // Each of these is refused: an empty target, no leading slash, an empty segment, a trailing
    // slash, a truncated escape, a non-hex escape and a lone % in the query.
    for (const char* bad : {"", "api/v1", "/a//b", "/a/", "/a/%4", "/a/%g0", "/a?x=%"}) {
        EXPECT_FALSE(RequestTarget::parse(bad)) << bad;
    }
}

TEST(DnsActivityTest, DomainsAreKeptInOneCanonicalForm) {
    struct Case {
        const char* given;
        std::optional<std::string> kept;
    };
    // Names are lowercased and one trailing dot is dropped, but two are refused; underscores pass.
    // Single-label names, leading dots, empty labels and spaces are refused, while a short
    // two-label name is kept.
    const Case cases[] = {
        {"YouTube.COM", "youtube.com"}, {"example.com.", "example.com"}, {"_dmarc.example.com", "_dmarc.example.com"},
        {"localhost", std::nullopt},    {".example.com", std::nullopt},  {"example..com", std::nullopt},
        {"exa mple.com", std::nullopt}, {"example.com..", std::nullopt}, {"a.b", "a.b"},
    };
    for (const Case& c : cases) EXPECT_EQ(normaliseDomain(c.given), c.kept) << c.given;
    // Labels of 63 characters are accepted and 64 refused, the DNS label limit.
    std::string longLabel(64, 'a');
    EXPECT_FALSE(normaliseDomain(longLabel + ".com"));
    EXPECT_TRUE(normaliseDomain(std::string(63, 'a') + ".com"));
}

TEST(DnsActivityTest, ListEntriesCoverTheirSubdomainsOnly) {
    // A match is the entry itself or a subdomain at a dot boundary. notyoutube.com shares the
    // suffix without the boundary, and a parent domain never matches an entry for its subdomain.
    EXPECT_TRUE(domainMatches("youtube.com", "youtube.com"));
    EXPECT_TRUE(domainMatches("www.youtube.com", "youtube.com"));
    EXPECT_FALSE(domainMatches("notyoutube.com", "youtube.com"));
    EXPECT_FALSE(domainMatches("youtube.com", "www.youtube.com"));
    std::vector<std::string> blocked{"youtube.com"};
    std::vector<std::string> allowed{"kids.youtube.com"};
    // FilterPolicy's fields, by position, are whole-internet mode, then the blocked and allowed
    // lists held by pointer; a nullptr list is treated here as empty.
    FilterPolicy list{false, &blocked, &allowed};
    EXPECT_TRUE(isBlocked("www.youtube.com", list, nullptr));
    EXPECT_FALSE(isBlocked("kids.youtube.com", list, nullptr));
    EXPECT_FALSE(isBlocked("wikipedia.org", list, nullptr));
    FilterPolicy everything{true, nullptr, &allowed};
    EXPECT_TRUE(isBlocked("wikipedia.org", everything, nullptr));
    // A child's allowed entry passes a device's whole-internet block.
    FilterPolicy childAllows{false, nullptr, &blocked};
    // childAllows reuses the vector named blocked as its allowed list, so youtube.com is allowed
    // at the child level.
    EXPECT_FALSE(isBlocked("youtube.com", everything, &childAllows));
}

// Within one policy the mode decides which list counts: blocking the whole internet spares the
// allowed list; otherwise the blocked list is blocked, the most specific entry decides, and an
// allowed entry as specific as the blocked one wins (a site on both lists is allowed).
TEST(DnsActivityTest, ThePolicysModeDecidesWhichListCounts) {
    const std::vector<std::string> youtube{"youtube.com"};
    const std::vector<std::string> wwwYoutube{"www.youtube.com"};
    const std::vector<std::string> none;
    struct Case {
        const char* name;
        FilterPolicy policy;
        bool blocked;
    };
    const Case cases[] = {
        {"list mode, on both lists", {false, &youtube, &youtube}, false},
        {"list mode, allowed only", {false, &none, &youtube}, false},
        {"list mode, on no list", {false, &none, &none}, false},
        {"list mode, allowed more specifically", {false, &youtube, &wwwYoutube}, false},
        {"list mode, blocked more specifically", {false, &wwwYoutube, &youtube}, true},
        {"whole internet, on both lists", {true, &youtube, &youtube}, false},
        {"whole internet, blocked only", {true, &youtube, &none}, true},
        {"whole internet, on no list", {true, &none, &none}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBlocked("www.youtube.com", c.policy, nullptr), c.blocked) << c.name;
    }
}

// A limiter keeps neither the text of a key (a sign-in's e-mail can be as long as a body) nor more
// than its bound of attempts, and an attempt taken back (turned away unchecked, or a right code)
// leaves nothing behind; the newest failures stay counted.
TEST(AttemptLimiterTest, KeepsSmallRecordsAndNoMoreThanItsBound) {
    // A single fixed instant puts every attempt in the same window; the clock never moves.
    const platform::WallTime now{std::chrono::seconds(1767225600)};
    const std::size_t bound = 1000;
    // With these arguments, one failure is enough for waitFor to report a wait.
    AttemptLimiter limiter(1, 300s, bound);
    // The numeric prefix keeps each 16 KB key distinct. Storing 4,000 such keys would take about
    // 64 MB, so the 4 MiB ceiling shows that each key leaves only a small record.
    const std::string text(16 * 1024, 'k');
    auto key = [&](int i) { return std::to_string(i) + text; };
    // mallinfo2 is glibc's; uordblks counts bytes held by live allocations, so the difference
    // measures what the limiter kept.
    const std::size_t heapBefore = mallinfo2().uordblks;
    for (int i = 0; i < 2000; ++i) {
        limiter.attempted(key(100000 + i), now);
        limiter.takeBack(key(100000 + i), now);
    }
    EXPECT_EQ(limiter.attemptsKept(), 0u) << "attempts taken back are still kept";
    // 2000 live failures against a bound of 1000 force eviction: the newest key, 1999, must still
    // wait, while the oldest, 0, has been dropped.
    for (int i = 0; i < 2000; ++i) limiter.attempted(key(i), now);
    const std::size_t grown = mallinfo2().uordblks - heapBefore;
    EXPECT_LT(grown, std::size_t{4} << 20) << "4,000 keys of 16 KB took " << grown << " bytes";
    EXPECT_LE(limiter.attemptsKept(), bound);
    EXPECT_LE(limiter.keysKept(), bound);
    EXPECT_GT(limiter.waitFor(key(1999), now), 0s) << "the newest failure was forgotten";
    EXPECT_EQ(limiter.waitFor(key(0), now), 0s) << "the oldest failure is kept beyond the bound";
}

TEST(DnsActivityTest, TrafficDependsOnlyOnCheckInsAndTime) {
    const platform::WallTime start{std::chrono::seconds(1767225600)};  // 2026-01-01T00:00:00Z
    // Each call builds a fresh DeviceActivity, so the two runs share no state.
    auto collect = [&](const std::vector<std::chrono::seconds>& readings) {
        DeviceActivity activity("device-1");
        activity.checkedIn(start, 60s);
        activity.checkedIn(start + 50s, 60s);  // overlapping windows merge
        std::vector<std::pair<std::int64_t, std::string>> seen;
        for (auto reading : readings) {
            // Queries are produced at the 10 s step passed here, each stamped with its offset from
            // start.
            activity.advance(start + reading, 10s, [&](const Query& query) {
                seen.emplace_back(std::chrono::duration_cast<std::chrono::seconds>(query.at - start).count(),
                                  std::string(query.domain));
            });
        }
        return seen;
    };
    // The windows cover 0–60 s and 50–110 s. Merged, that is 0–110 s, which at 10 s spacing gives
    // twelve queries with no duplicates from the overlap.
    auto once = collect({200s});
    // Readings at 33 and 34 s fall between steps and must neither drop nor repeat a query; the 200
    // and 300 s readings lie past the window and add nothing.
    auto inSteps = collect({5s, 33s, 34s, 90s, 200s, 300s});
    EXPECT_EQ(once, inSteps);
    ASSERT_EQ(once.size(), 12u);  // every 10 s from 0 to 110 s
    EXPECT_EQ(once.front().first, 0);
    EXPECT_EQ(once.back().first, 110);
}

}  // namespace
}  // namespace norvanta::standin::testing
