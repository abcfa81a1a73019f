// Identifiers, codes and domains from outside go into a path as exactly one segment: they can add
// no segment and no query, and a segment that would address another resource is refused.

#include "ClientTestSupport.h"

namespace norvanta::client::testing {
namespace {

using Send = std::function<void(NetworkService&, const std::string& value, Callback<void>)>;

// Adapts a typed callback to Callback<void>. Any success becomes an empty success and an error
// passes through unchanged, so every operation below fits the one Send signature whatever its
// result type.
template <class T>
Callback<T> ignoringValue(Callback<void> done) {
    return [done](Result<T> r) { done(r ? Result<void>() : Result<void>(std::unexpected(r.error()))); };
}

// One client call whose path carries a single outside value. The expected path is rebuilt as
// prefix + encoded value + suffix.
struct PathOperation {
    std::string name;
    std::string method;
    std::string prefix;  // the path up to the outside value, under /api/v1
    std::string suffix;  // the path after it
    Send send;
};

// Lets gtest print a parameter by its operation name.
std::ostream& operator<<(std::ostream& out, const PathOperation& o) { return out << o.name; }

// Fixed ids "c-1" and "d-1" fill the other segments, so only the value under test changes.
// getDevicePolicy and getDeviceLogs put the value in the middle of the path, which is why they
// have a suffix.
std::vector<PathOperation> pathOperations() {
    return {
        {"validateInvite", "GET", "/family/invite/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) {
             c.validateInvite(v, ignoringValue<records::ValidateInviteResponse>(d));
         }},
        {"cancelInvitation", "DELETE", "/family/invite/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) { c.cancelInvitation(v, d); }},
        {"getEnrollmentStatus", "GET", "/enrollment/status/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) {
             c.getEnrollmentStatus(v, ignoringValue<records::EnrollmentStatusResponse>(d));
         }},
        {"getChild", "GET", "/children/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) {
             c.getChild(v, ignoringValue<records::ChildProfileWithDevices>(d));
         }},
        {"deleteChild", "DELETE", "/children/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) { c.deleteChild(v, d); }},
        {"unlinkDeviceFromChild", "DELETE", "/children/c-1/devices/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) { c.unlinkDeviceFromChild("c-1", v, d); }},
        {"unblockChildDomain", "DELETE", "/children/c-1/policy/block/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) {
             c.unblockChildDomain("c-1", v, ignoringValue<records::ChildPolicy>(d));
         }},
        {"removeChildAllowedDomain", "DELETE", "/children/c-1/policy/allow/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) {
             c.removeChildAllowedDomain("c-1", v, ignoringValue<records::ChildPolicy>(d));
         }},
        {"deleteDevice", "DELETE", "/devices/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) { c.deleteDevice(v, d); }},
        {"getDevicePolicy", "GET", "/devices/", "/policy",
         [](NetworkService& c, const std::string& v, Callback<void> d) {
             c.getDevicePolicy(v, ignoringValue<records::DevicePolicy>(d));
         }},
        {"unblockDeviceDomain", "DELETE", "/devices/d-1/policy/block/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) { c.unblockDeviceDomain("d-1", v, d); }},
        {"removeDeviceAllowedDomain", "DELETE", "/devices/d-1/policy/allow/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) { c.removeDeviceAllowedDomain("d-1", v, d); }},
        {"removeFamilyMember", "DELETE", "/family/members/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) { c.removeFamilyMember(v, d); }},
        {"updateMemberPermissions", "PUT", "/family/members/", "",
         [](NetworkService& c, const std::string& v, Callback<void> d) {
             // Only the member value under test matters here; the other arguments are fixed so
             // that the call is always the same PUT.
             c.updateMemberPermissions(v, std::nullopt, true, std::nullopt, d);
         }},
        {"getDeviceLogs", "GET", "/devices/", "/logs",
         [](NetworkService& c, const std::string& v, Callback<void> d) {
             // This is the one operation whose query the encoding test does not check, because its
             // 20 and 0 may be sent there.
             c.getDeviceLogs(v, 20, 0, ignoringValue<std::vector<records::DNSLog>>(d));
         }},
    };
}

// Each test starts with a region and a token, so a call is refused only for its value and not for
// a missing region or sign-in.
class PathSafety : public ClientTest, public ::testing::WithParamInterface<PathOperation> {
protected:
    void SetUp() override {
        setRegion("australia");
        setToken("tok");
    }
};

TEST_P(PathSafety, sendsAnOutsideValueAsExactlyOneEncodedSegment) {
    const auto& operation = GetParam();
    struct Case {
        std::string raw;
        std::string onTheWire;
    };
    // Unreserved characters (letters, digits, "-", ".", "_", "~") pass unchanged and the rest are
    // percent-encoded. "/" becomes %2F, so "../../admin" stays one segment; "?", "=" and "#"
    // cannot start a query or fragment; "%" itself becomes %25, so the value cannot carry a
    // ready-made escape.
    const std::vector<Case> cases = {
        {"Ab-12.c_d~e", "Ab-12.c_d~e"},  // ordinary values stay byte for byte
        {"../../admin", "..%2F..%2Fadmin"},
        {"x?admin=1", "x%3Fadmin%3D1"},
        {"x#frag", "x%23frag"},
        {"50%off", "50%25off"},
        {"two words", "two%20words"},
    };
    for (const auto& c : cases) {
        // Cleared per case so that a count of one and requests().at(0) refer to this case's
        // request alone.
        service.clearRequests();
        Outcome<void> outcome;
        operation.send(*client, c.raw, outcome.callback());
        ASSERT_TRUE(outcome.wait()) << c.raw;
        ASSERT_EQ(service.requestCount(), 1u) << c.raw;
        const auto sent = service.requests().at(0);
        EXPECT_EQ(sent.method, operation.method);
        // The whole path is compared, not just the segment. For example, getDevicePolicy with
        // "x?admin=1" must produce /devices/x%3Fadmin%3D1/policy under the API root.
        EXPECT_EQ(sent.path(), path(operation.prefix + c.onTheWire + operation.suffix)) << c.raw;
        if (operation.name != "getDeviceLogs") {
            EXPECT_EQ(sent.query(), "") << c.raw;
        }
    }
}

// An empty segment would address the collection itself, and "." or ".." are dot segments that URL
// path resolution removes. Since encoding leaves "." unchanged, these three are refused instead.
// arrived() is checked without waiting, so the refusal must come back before send returns.
TEST_P(PathSafety, refusesSegmentsThatAddressAnotherResourceAndSendsNothing) {
    for (const std::string refused : {"", ".", ".."}) {
        Outcome<void> outcome;
        GetParam().send(*client, refused, outcome.callback());
        ASSERT_TRUE(outcome.arrived()) << '"' << refused << '"';
        EXPECT_EQ(networkErrorOf(outcome.result()), NetworkError::invalidResponse()) << '"' << refused << '"';
    }
    expectNothingSentBefore();
}

// Each instance is named after its operation, e.g.
// PathSafety/sendsAnOutsideValueAsExactlyOneEncodedSegment/deleteChild.
INSTANTIATE_TEST_SUITE_P(OutsideValues, PathSafety, ::testing::ValuesIn(pathOperations()),
                         [](const auto& info) { return info.param.name; });

// getLogs over two devices. ".." is refused without a request, so the one GET sent is for d-1, and
// the gathered result still succeeds with d-1's single entry.
TEST_F(ClientTest, aRefusedDeviceIsRecordedAsOneFailureOfGetLogs) {
    setRegion("australia");
    setToken("tok");
    service.on(
        "GET", path("/devices/d-1/logs"),
        json(
            200,
            R"({"logs":[{"id":1,"device_id":"d-1","parent_id":"p-1","domain":"a.example","query_type":"A","was_blocked":false,"timestamp":"2026-01-01T00:00:00Z"}]})"));
    Outcome<GatheredLogs> outcome;
    client->getLogs({"..", "d-1"}, 60, 10, outcome.callback());
    ASSERT_TRUE(loop.runUntil([&] { return outcome.arrived(); }));
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(outcome.result()->entries.size(), 1u);
    EXPECT_EQ(service.requestCount(), 1u);
}

}  // namespace
}  // namespace norvanta::client::testing
