// Every authenticated operation on the wire: method, raw target, headers and body keys, and the
// failures every one of them shares (no region, no token, 401 with a refresh, 404).

#include "ClientTestSupport.h"

namespace norvanta::client::testing {
namespace {

using Done = std::function<void(std::optional<ClientError>)>;

// Adapts a Done to a typed result callback. A success reports nullopt and drops its value, and a
// failure passes its ClientError on. The catalogue therefore learns only whether the answer
// decoded, not what it held.
template <class T>
Callback<T> finish(Done done) {
    // done is captured by copy, so the returned callback stays usable after finish has returned.
    return [done](Result<T> result) { done(result ? std::nullopt : std::optional<ClientError>(result.error())); };
}

// One row of the catalogue, pairing a call with the exact request it must produce and an answer
// that must decode.
struct OperationCase {
    std::string name;
    // Calls one operation with fixed arguments on the service it is given, reporting through the
    // Done.
    std::function<void(NetworkService&, Done)> invoke;
    std::string method;
    std::string target;               // under /api/v1, exactly as it must arrive
    std::optional<std::string> body;  // the JSON the service must receive; absent: no body
    std::string answer;               // a successful answer of the service
};

// Lets googletest print a parameter as its case name.
std::ostream& operator<<(std::ostream& out, const OperationCase& c) { return out << c.name; }

std::vector<OperationCase> operations() {
    using R = records::ChildPolicy;
    // Arguments reach the wire as given. The blockDeviceDomain domain keeps its spaces and
    // capitals, and getDeviceLogs puts its negative offset into the query unchanged.
    return {
        {"deleteAccount", [](NetworkService& c, Done d) { c.deleteAccount("s3cret", finish<void>(d)); }, "DELETE",
         "/auth/account", R"({"password":"s3cret"})", ""},
        {"deleteDevice", [](NetworkService& c, Done d) { c.deleteDevice("d-1", finish<void>(d)); }, "DELETE",
         "/devices/d-1", std::nullopt, ""},
        {"updateDevice",
         [](NetworkService& c, Done d) { c.updateDevice("d-1", "Sam's iPad", finish<records::Device>(d)); }, "PUT",
         "/devices/d-1", R"({"friendly_name":"Sam's iPad"})", bodies::device},
        {"getDevicePolicy",
         [](NetworkService& c, Done d) { c.getDevicePolicy("d-1", finish<records::DevicePolicy>(d)); }, "GET",
         "/devices/d-1/policy", std::nullopt, bodies::devicePolicy},
        {"updateDevicePolicy",
         [](NetworkService& c, Done d) {
             // A false is_blocked still appears in the body, so a false here is written out rather
             // than omitted.
             c.updateDevicePolicy("d-1", false, "blacklist", finish<records::DevicePolicy>(d));
         },
         "PUT", "/devices/d-1/policy", R"({"is_blocked":false,"block_mode":"blacklist"})", bodies::devicePolicy},
        {"blockDeviceDomain",
         [](NetworkService& c, Done d) { c.blockDeviceDomain("d-1", " Bad.Example ", finish<void>(d)); }, "POST",
         "/devices/d-1/policy/block", R"({"domain":" Bad.Example "})", ""},
        {"unblockDeviceDomain",
         [](NetworkService& c, Done d) { c.unblockDeviceDomain("d-1", "bad-site.example", finish<void>(d)); }, "DELETE",
         "/devices/d-1/policy/block/bad-site.example", std::nullopt, ""},
        {"allowDeviceDomain",
         [](NetworkService& c, Done d) { c.allowDeviceDomain("d-1", "School.example", finish<void>(d)); }, "POST",
         "/devices/d-1/policy/allow", R"({"domain":"School.example"})", ""},
        {"removeDeviceAllowedDomain",
         [](NetworkService& c, Done d) { c.removeDeviceAllowedDomain("d-1", "school.example", finish<void>(d)); },
         "DELETE", "/devices/d-1/policy/allow/school.example", std::nullopt, ""},
        {"manualEnrollment",
         [](NetworkService& c, Done d) {
             // The nullopt third argument leaves its key out, so the body carries only
             // device_name, device_type and child_id.
             c.manualEnrollment("Lounge PS5", "playstation", std::nullopt, "c-1",
                                finish<records::ManualEnrollmentResponse>(d));
         },
         "POST", "/enrollment/manual", R"({"device_name":"Lounge PS5","device_type":"playstation","child_id":"c-1"})",
         bodies::manualEnrollment},
        {"getDeviceLogs",
         [](NetworkService& c, Done d) { c.getDeviceLogs("d1", 20, -40, finish<std::vector<records::DNSLog>>(d)); },
         "GET", "/devices/d1/logs?limit=20&offset=-40", std::nullopt, bodies::emptyLogs},
        {"getHomeNetwork", [](NetworkService& c, Done d) { c.getHomeNetwork(finish<records::HomeNetworkResponse>(d)); },
         "GET", "/home-network", std::nullopt, bodies::homeNetwork},
        {"createHomeNetwork",
         [](NetworkService& c, Done d) {
             // The absent first argument is left out, leaving only the confirm flag in the body.
             c.createHomeNetwork(std::nullopt, true, finish<records::CreateHomeNetworkResponse>(d));
         },
         "POST", "/home-network", R"({"confirm":true})", bodies::createHomeNetwork},
        {"updateHomeNetworkIP",
         [](NetworkService& c, Done d) { c.updateHomeNetworkIP(finish<records::UpdateHomeNetworkIPResponse>(d)); },
         "POST", "/home-network/update-ip", R"({"confirm":true})", bodies::updateHomeNetworkIP},
        {"getFamily", [](NetworkService& c, Done d) { c.getFamily(finish<records::FamilyResponse>(d)); }, "GET",
         "/family", std::nullopt, bodies::family},
        {"createInvitation",
         [](NetworkService& c, Done d) {
             // With nothing to send, the body is still the empty JSON object "{}" rather than no
             // body. The request therefore keeps its JSON Content-Type.
             c.createInvitation(std::nullopt, finish<records::CreateInvitationResponse>(d));
         },
         "POST", "/family/invite", "{}", bodies::invitation},
        {"cancelInvitation", [](NetworkService& c, Done d) { c.cancelInvitation("ABC123", finish<void>(d)); }, "DELETE",
         "/family/invite/ABC123", std::nullopt, ""},
        {"updateMemberPermissions",
         [](NetworkService& c, Done d) {
             // Only can_manage_devices is set; the two nullopt permissions stay out of the body.
             c.updateMemberPermissions("m-2", true, std::nullopt, std::nullopt, finish<void>(d));
         },
         "PUT", "/family/members/m-2", R"({"can_manage_devices":true})", ""},
        {"removeFamilyMember", [](NetworkService& c, Done d) { c.removeFamilyMember("m-2", finish<void>(d)); },
         "DELETE", "/family/members/m-2", std::nullopt, ""},
        {"getChildren", [](NetworkService& c, Done d) { c.getChildren(finish<records::ChildrenResponse>(d)); }, "GET",
         "/children", std::nullopt, bodies::children},
        {"createChild",
         [](NetworkService& c, Done d) {
             // Both optional fields are nullopt, so the body holds the name alone.
             c.createChild("Sam", std::nullopt, std::nullopt, finish<records::ChildProfileWithDevices>(d));
         },
         "POST", "/children", R"({"name":"Sam"})", bodies::childWithDevices},
        {"getChild", [](NetworkService& c, Done d) { c.getChild("c-1", finish<records::ChildProfileWithDevices>(d)); },
         "GET", "/children/c-1", std::nullopt, bodies::childWithDevices},
        {"updateChild",
         [](NetworkService& c, Done d) {
             // The nullopt middle argument is omitted, and birth_year is sent as the number 2015.
             c.updateChild("c-1", "Samuel", std::nullopt, 2015, finish<records::ChildProfile>(d));
         },
         "PUT", "/children/c-1", R"({"name":"Samuel","birth_year":2015})", bodies::childProfile},
        {"deleteChild", [](NetworkService& c, Done d) { c.deleteChild("c-1", finish<void>(d)); }, "DELETE",
         "/children/c-1", std::nullopt, ""},
        {"linkDeviceToChild", [](NetworkService& c, Done d) { c.linkDeviceToChild("c-1", "d-1", finish<void>(d)); },
         "POST", "/children/c-1/devices", R"({"device_id":"d-1"})", ""},
        {"unlinkDeviceFromChild",
         [](NetworkService& c, Done d) { c.unlinkDeviceFromChild("c-1", "d-1", finish<void>(d)); }, "DELETE",
         "/children/c-1/devices/d-1", std::nullopt, ""},
        {"updateChildPolicy",
         [](NetworkService& c, Done d) { c.updateChildPolicy("c-1", true, "whitelist", finish<R>(d)); }, "PUT",
         "/children/c-1/policy", R"({"is_blocked":true,"block_mode":"whitelist"})", bodies::childPolicy},
        {"blockChildDomain",
         [](NetworkService& c, Done d) { c.blockChildDomain("c-1", "Games.example", finish<R>(d)); }, "POST",
         "/children/c-1/policy/block", R"({"domain":"Games.example"})", bodies::childPolicy},
        {"unblockChildDomain",
         [](NetworkService& c, Done d) { c.unblockChildDomain("c-1", "games.example", finish<R>(d)); }, "DELETE",
         "/children/c-1/policy/block/games.example", std::nullopt, bodies::childPolicy},
        {"allowChildDomain",
         [](NetworkService& c, Done d) { c.allowChildDomain("c-1", "school.example", finish<R>(d)); }, "POST",
         "/children/c-1/policy/allow", R"({"domain":"school.example"})", bodies::childPolicy},
        {"removeChildAllowedDomain",
         [](NetworkService& c, Done d) { c.removeChildAllowedDomain("c-1", "school.example", finish<R>(d)); }, "DELETE",
         "/children/c-1/policy/allow/school.example", std::nullopt, bodies::childPolicy},
        {"completeEnrollment",
         [](NetworkService& c, Done d) {
             // Both the nullopt and the false fourth argument are absent from the expected body.
             // Unlike is_blocked, this flag is not written when false.
             c.completeEnrollment("ENR-42", "Sam's iPad", std::nullopt, false,
                                  finish<records::CompleteEnrollmentResponse>(d));
         },
         "POST", "/enrollment/complete", R"({"enrollment_code":"ENR-42","device_name":"Sam's iPad"})",
         bodies::completeEnrollment},
    };
}

// Runs every catalogue row through the same checks, using ClientTest's scripted service, client
// and region and token helpers.
class OperationCatalogue : public ClientTest, public ::testing::WithParamInterface<OperationCase> {
protected:
    // Invokes the operation and blocks until its callback reports or patience runs out. On a
    // timeout the EXPECT fails and the "no callback" server error makes the caller's checks fail
    // too.
    std::optional<ClientError> run(const OperationCase& operation) {
        // The outer optional records whether the callback ran and the inner one holds its error. A
        // success is therefore an engaged outer value with an empty inner one.
        std::optional<std::optional<ClientError>> outcome;
        std::mutex mutex;
        std::condition_variable done;
        // The callback writes under the same mutex the wait below uses, so the predicate cannot
        // miss the value or the notification.
        operation.invoke(*client, [&](std::optional<ClientError> error) {
            std::lock_guard lock(mutex);
            outcome.emplace(std::move(error));
            done.notify_all();
        });
        std::unique_lock lock(mutex);
        // The predicate is tested before waiting, so a callback that already ran before this line
        // is still seen, and spurious wakeups are ignored.
        EXPECT_TRUE(done.wait_for(lock, patience, [&] { return outcome.has_value(); }));
        return outcome ? *outcome : std::optional<ClientError>(NetworkError::serverError("no callback"));
    }

    // Runs the operation and reports whether its callback had run by the time it returned.
    bool callsBackBeforeReturning(const OperationCase& operation, std::optional<ClientError>& error) {
        // A plain bool with no lock is enough, because only a callback run inside invoke counts as
        // calling back before returning.
        bool called = false;
        operation.invoke(*client, [&](std::optional<ClientError> e) {
            called = true;
            error = std::move(e);
        });
        return called;
    }
};

TEST_P(OperationCatalogue, sendsMethodTargetHeadersAndBodyAndDecodesTheAnswer) {
    const auto& operation = GetParam();
    setRegion("australia");
    setToken("tok-123");
    // The route is registered without the query string, while the full target, query included, is
    // compared against what was sent below.
    service.on(operation.method, path(operation.target.substr(0, operation.target.find('?'))),
               json(200, operation.answer));

    const auto error = run(operation);
    // googletest evaluates the streamed message only on failure, so description() is called only
    // when an error exists.
    EXPECT_FALSE(error) << error->description();

    const auto requests = service.requests();
    // Exactly one request must be sent: no retry, no refresh and no extra call.
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.method, operation.method);
    EXPECT_EQ(sent.target, path(operation.target));
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok-123");
    // Bodies are compared as parsed JSON, so key order and spacing do not matter. A request
    // without a body must carry neither a Content-Type nor any bytes.
    if (operation.body) {
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
        EXPECT_EQ(bodyOf(sent), nlohmann::json::parse(*operation.body));
    } else {
        EXPECT_EQ(sent.header("Content-Type"), std::nullopt);
        EXPECT_EQ(sent.body, "");
    }
}

// The token is set so that only the region is missing. The failure must arrive inside invoke,
// before anything is sent.
TEST_P(OperationCatalogue, withoutRegionFailsBeforeReturningAndSendsNothing) {
    setToken("tok-123");
    std::optional<ClientError> error;
    ASSERT_TRUE(callsBackBeforeReturning(GetParam(), error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isNetworkError(NetworkError::noRegionConfigured()));
    EXPECT_EQ(error->description(), "No region configured. Please select a region first.");
    expectNothingSentBefore();
}

// The region is set and no token is stored, so the operation must fail with unauthorized, log the
// missing token and send nothing.
TEST_P(OperationCatalogue, withoutTokenFailsBeforeReturningAndSendsNothing) {
    setRegion("australia");
    platform::LogCapture logs;
    std::optional<ClientError> error;
    ASSERT_TRUE(callsBackBeforeReturning(GetParam(), error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isNetworkError(NetworkError::unauthorized()));
    EXPECT_EQ(error->description(), "Please log in again");
    EXPECT_TRUE(logs.contains("[NetworkService] addAuthHeader - no token found"));
    expectNothingSentBefore();
}

TEST_P(OperationCatalogue, refreshesOnceOn401AndResendsWithTheNewToken) {
    const auto& operation = GetParam();
    setRegion("australia");
    setToken("old-token");
    const auto route = path(operation.target.substr(0, operation.target.find('?')));
    // The two answers on one route are used in order: the first request gets the 401 and the
    // resend gets the 200.
    service.on(operation.method, route, json(401, R"({"error":"expired"})"));
    service.on(operation.method, route, json(200, operation.answer));
    service.on("POST", path("/auth/refresh"), json(200, bodies::auth("new-token")));

    const auto error = run(operation);
    EXPECT_FALSE(error) << error->description();

    const auto requests = service.requests();
    // Three requests are expected: the original, one refresh and one resend, with no second
    // refresh.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer old-token");
    EXPECT_EQ(requests[1].target, path("/auth/refresh"));
    // The refresh is authorised with the expired token it replaces.
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer old-token");
    EXPECT_EQ(requests[2].target, path(operation.target));
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer new-token");
    // The resend repeats the original body byte for byte.
    EXPECT_EQ(requests[2].body, requests[0].body);
    // The refreshed token is stored, not just used for the resend.
    EXPECT_EQ(NetworkService::loadToken(), "new-token");
}

TEST_P(OperationCatalogue, mapsNotFound) {
    const auto& operation = GetParam();
    setRegion("australia");
    setToken("tok-123");
    service.on(operation.method, path(operation.target.substr(0, operation.target.find('?'))),
               json(404, R"({"error":"no such thing"})"));
    const auto error = run(operation);
    ASSERT_TRUE(error);
    // The error's text form is printed only if the mapping check fails.
    EXPECT_TRUE(error->isNetworkError(NetworkError::notFound())) << error->textualForm();
}

// Instantiates every catalogue row under each of the four tests, naming each instance by its
// operation, so row names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(AuthenticatedOperations, OperationCatalogue, ::testing::ValuesIn(operations()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace norvanta::client::testing
