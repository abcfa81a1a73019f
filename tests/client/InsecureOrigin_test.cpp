// An API origin that is not https, wherever it comes from (the environment, the build's regional
// origins, the origin a service gave an enrolled device, a request made whole), is refused with
// an error that says so, on the calling thread, before any connection: a listener at that address
// never sees one, so no session token or password leaves in the clear.

#include "ClientTestSupport.h"
#include "SilentServer.h"

#include <cstdlib>
#include <functional>

namespace norvanta::client::testing {
namespace {

using norvanta::testing::SilentServer;

class InsecureOriginTest : public ClientTest {
protected:
    // Settings whose every origin is the listener's, named as plain http.
    ClientSettings plainSettings() const {
        ClientSettings settings;
        settings.australiaOrigin = listener.plainOrigin();
        settings.newZealandOrigin = listener.plainOrigin();
        settings.singaporeOrigin = listener.plainOrigin();
        settings.caFile = service.caFile();
        return settings;
    }

    template <class T>
    static void expectRefusedAtOnce(const Outcome<T>& outcome, const char* name) {
        ASSERT_TRUE(outcome.arrived()) << name << ": the refusal comes before the call returns";
        ASSERT_FALSE(outcome.result().has_value()) << name;
        const TransportError* error = outcome.result().error().transportError();
        ASSERT_NE(error, nullptr) << name << ": " << outcome.result().error().textualForm();
        EXPECT_EQ(error->kind, TransportError::Kind::insecureAddress) << name;
        EXPECT_EQ(outcome.result().error().description(),
                  "The server's address does not use a secure connection (https), so nothing was sent to it.")
            << name;
    }

    SilentServer listener;
};

TEST_F(InsecureOriginTest, everyPlainHTTPOriginIsRefusedBeforeAnyConnection) {
    ASSERT_TRUE(listener.ok());
    setToken("secret-session-token");
    struct Case {
        const char* name;
        std::function<void()> arrange;  // stores what the case needs, before the client is made
        std::function<ClientSettings()> settings;
        std::function<void(RequestingClient&, Outcome<HttpResponse>&)> send;  // through a typed call
    };
    const auto family = [](RequestingClient& client, Outcome<HttpResponse>& outcome) {
        client.getFamily([callback = outcome.callback()](Result<records::FamilyResponse> result) {
            callback(result ? Result<HttpResponse>(HttpResponse{200, {}, {}}) : std::unexpected(result.error()));
        });
    };
    const auto plain = [this] { return plainSettings(); };
    const std::vector<Case> cases = {
        {"a region's origin", [this] { setRegion("newzealand"); }, plain, family},
        {"the origin the service gave the device",
         [this] { defaults.set(NetworkService::apiURLKey, listener.plainOrigin()); },
         [this] {
             ClientSettings settings = plainSettings();
             settings.australiaOrigin = service.origin();
             return settings;
         },
         family},
        {"an environment override, in capitals",
         [this] {
             setRegion("australia");
             const std::string shouting = "HTTP://" + listener.plainOrigin().substr(7);
             ::setenv("NORVANTA_API_ORIGIN_AUSTRALIA", shouting.c_str(), 1);
         },
         [] {
             auto settings = ClientSettings::fromEnvironment();
             ::unsetenv("NORVANTA_API_ORIGIN_AUSTRALIA");
             return settings;
         },
         family},
        {"the enrolment base, with no region", [] {}, plain,
         [](RequestingClient& client, Outcome<HttpResponse>& outcome) {
             client.getEnrollmentStatus("d-1", [callback = outcome.callback()](
                                                   Result<records::EnrollmentStatusResponse> result) {
                 callback(result ? Result<HttpResponse>(HttpResponse{200, {}, {}}) : std::unexpected(result.error()));
             });
         }},
        {"a sign-in", [this] { setRegion("singapore"); }, plain,
         [](RequestingClient& client, Outcome<HttpResponse>& outcome) {
             client.login("mia@example.com", "password-in-the-clear",
                          [callback = outcome.callback()](Result<records::AuthResponse> result) {
                              callback(result ? Result<HttpResponse>(HttpResponse{200, {}, {}})
                                              : std::unexpected(result.error()));
                          });
         }},
        {"a request made whole", [] {}, plain,
         [this](RequestingClient& client, Outcome<HttpResponse>& outcome) {
             HttpRequest request;
             request.url = listener.plainOrigin() + "/api/v1/family";
             client.performRequest(request, false, outcome.callback());
         }},
    };
    for (const auto& c : cases) {
        defaults.remove(NetworkService::apiURLKey);
        defaults.remove(NetworkService::regionKey);
        c.arrange();
        RequestingClient client(c.settings());
        Outcome<HttpResponse> outcome;
        c.send(client, outcome);
        expectRefusedAtOnce(outcome, c.name);
    }
    // Had any case sent its request, the worker would have connected by now.
    EXPECT_FALSE(listener.acceptOne(std::chrono::milliseconds(500))) << "a plain-http listener was connected to";
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(InsecureOriginTest, theTransportItselfSendsNothingButHTTPS) {
    ASSERT_TRUE(listener.ok());
    HttpTransport transport;
    const std::vector<std::string> urls = {listener.plainOrigin() + "/x", "Http://127.0.0.1:1/x", "ftp://127.0.0.1/x"};
    for (const auto& url : urls) {
        std::optional<TransportResult> answer;
        HttpRequest request;
        request.url = url;
        request.setHeader("Authorization", "Bearer secret-session-token");
        transport.send(request, [&](TransportResult result) { answer = std::move(result); });
        ASSERT_TRUE(answer.has_value()) << url << ": answered before send returns";
        ASSERT_FALSE(answer->has_value()) << url;
        EXPECT_EQ(answer->error().kind, TransportError::Kind::insecureAddress) << url;
    }
    EXPECT_FALSE(listener.acceptOne(std::chrono::milliseconds(500))) << "a plain-http listener was connected to";
}

}  // namespace
}  // namespace norvanta::client::testing
