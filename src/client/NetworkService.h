#pragma once

#include "ClientError.h"
#include "ClientSettings.h"
#include "HttpTransport.h"
#include "Session.h"
#include "NetworkError.h"
#include "URLText.h"
#include "records/Records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace norvanta::client {

template <class T>
using Callback = std::function<void(Result<T>)>;

// What getLogs gathered from the devices it asked. `missing` is set when some devices' requests
// failed while others answered: their entries are not among `entries`, which is then only part of
// the devices' activity and must not be shown as the whole of it.
struct GatheredLogs {
    struct Missing {
        std::vector<std::string> deviceIds;  // in the order their failures were recorded
        ClientError firstError;
    };

    GatheredLogs() = default;
    // Every device answered.
    GatheredLogs(std::vector<records::DNSLog> entries) : entries(std::move(entries)) {}

    std::vector<records::DNSLog> entries;
    std::optional<Missing> missing;
};

// The one HTTPS client of the REST service.
//
// Every operation returns at once and calls its callback exactly once. A failure found while the
// request is built (no base URL, an address that is not a URL, a body that cannot be encoded, no
// session token) calls back on the calling thread before the operation returns; every other
// result arrives on the client's worker thread, never on the main queue, except getLogs, which
// delivers on the main queue. Callers move to the main queue themselves before touching screens.
//
// Operations are virtual so that screens can be tested against a stand-in client.
class NetworkService {
public:
    static constexpr const char* regionKey = "com.norvanta.region";
    static constexpr const char* apiURLKey = "com.norvanta.apiBaseURL";

    // The instance every screen and service uses; made from the build's settings and the
    // environment on first use, and kept for the life of the process.
    static NetworkService& shared();

    explicit NetworkService(ClientSettings settings);
    virtual ~NetworkService();
    NetworkService(const NetworkService&) = delete;
    NetworkService& operator=(const NetworkService&) = delete;

    // Trust this CA file instead of the system's store (absent: the system's again).
    void setCAFile(std::optional<std::string> file);
    const ClientSettings& settings() const { return settings_; }
    // The base of the two enrolment requests of a device that has no base URL yet.
    std::string defaultEnrollmentURL() const;
    // TCP connections the client has opened so far.
    std::uint64_t connectionsOpened() const { return transport_->connectionsOpened(); }

    // The server-given API base if one is stored, else the chosen region's server, followed by
    // "/api/v1"; absent when neither is stored. Read anew each time.
    virtual std::optional<std::string> baseURL() const;

    // The session token (see Session). saveToken fails with a KeychainFailure when the keychain
    // refuses the token.
    static Result<void> saveToken(const std::string& token);
    static std::optional<std::string> loadToken();
    // Signs the session out locally: removes the token and the parent's identity, and makes any
    // token refresh still in flight drop its token.
    static void clearToken();

    // Accounts.
    virtual void registerAccount(const std::string& email, const std::string& password, const std::string& phone,
                                 const std::string& name, const std::optional<std::string>& region,
                                 Callback<records::AuthResponse> callback);
    virtual void login(const std::string& email, const std::string& password, Callback<records::AuthResponse> callback);
    virtual void deleteAccount(const std::string& password, Callback<void> callback);
    // Exchanges the session token for a new one; concurrent callers share one request.
    virtual void refreshToken(Callback<records::AuthResponse> callback);
    // Whether a refresh is in flight: set from the sending of the refresh request until its
    // caller's callback has returned, and cleared before the waiters are called.
    bool isRefreshingToken() const;

    // Devices and device policies.
    virtual void deleteDevice(const std::string& deviceId, Callback<void> callback);
    virtual void updateDevice(const std::string& deviceId, const std::string& displayName,
                              Callback<records::Device> callback);
    virtual void completeEnrollment(const std::string& enrollmentCode, const std::string& deviceName,
                                    const std::optional<std::string>& childId, bool isRetry,
                                    Callback<records::CompleteEnrollmentResponse> callback);
    virtual void getDevicePolicy(const std::string& deviceId, Callback<records::DevicePolicy> callback);
    virtual void updateDevicePolicy(const std::string& deviceId, bool isBlocked, const std::string& blockMode,
                                    Callback<records::DevicePolicy> callback);
    virtual void blockDeviceDomain(const std::string& deviceId, const std::string& domain, Callback<void> callback);
    virtual void unblockDeviceDomain(const std::string& deviceId, const std::string& domain, Callback<void> callback);
    virtual void allowDeviceDomain(const std::string& deviceId, const std::string& domain, Callback<void> callback);
    virtual void removeDeviceAllowedDomain(const std::string& deviceId, const std::string& domain,
                                           Callback<void> callback);
    virtual void manualEnrollment(const std::string& deviceName, const std::string& deviceType,
                                  const std::optional<std::string>& deviceIP, const std::optional<std::string>& childId,
                                  Callback<records::ManualEnrollmentResponse> callback);

    // DNS logs.
    virtual void getDeviceLogs(const std::string& deviceId, long long limit, long long offset,
                               Callback<std::vector<records::DNSLog>> callback);
    // The devices' entries of the last `seconds`, merged newest first and cut to `limit`; calls
    // back on the main queue (at once for an empty list of devices). It fails when no device's
    // entries came; when some came and other devices failed, it says which are missing.
    virtual void getLogs(const std::vector<std::string>& deviceIds, long long seconds, long long limit,
                         Callback<GatheredLogs> callback);

    // Home network and family.
    virtual void getHomeNetwork(Callback<records::HomeNetworkResponse> callback);
    virtual void createHomeNetwork(const std::optional<std::string>& name, bool confirm,
                                   Callback<records::CreateHomeNetworkResponse> callback);
    virtual void updateHomeNetworkIP(Callback<records::UpdateHomeNetworkIPResponse> callback);
    virtual void getFamily(Callback<records::FamilyResponse> callback);
    virtual void createInvitation(const std::optional<std::string>& inviteeName,
                                  Callback<records::CreateInvitationResponse> callback);
    virtual void cancelInvitation(const std::string& inviteCode, Callback<void> callback);
    virtual void updateMemberPermissions(const std::string& memberId, std::optional<bool> canManageDevices,
                                         std::optional<bool> canManagePolicies, std::optional<bool> isActive,
                                         Callback<void> callback);
    virtual void removeFamilyMember(const std::string& memberId, Callback<void> callback);
    virtual void validateInvite(const std::string& inviteCode, Callback<records::ValidateInviteResponse> callback);

    // Children and child policies.
    virtual void getChildren(Callback<records::ChildrenResponse> callback);
    virtual void createChild(const std::string& name, const std::optional<std::string>& photoURL,
                             std::optional<std::int64_t> birthYear,
                             Callback<records::ChildProfileWithDevices> callback);
    virtual void getChild(const std::string& childId, Callback<records::ChildProfileWithDevices> callback);
    virtual void updateChild(const std::string& childId, const std::optional<std::string>& name,
                             const std::optional<std::string>& photoURL, std::optional<std::int64_t> birthYear,
                             Callback<records::ChildProfile> callback);
    virtual void deleteChild(const std::string& childId, Callback<void> callback);
    virtual void linkDeviceToChild(const std::string& childId, const std::string& deviceId, Callback<void> callback);
    virtual void unlinkDeviceFromChild(const std::string& childId, const std::string& deviceId,
                                       Callback<void> callback);
    virtual void updateChildPolicy(const std::string& childId, bool isBlocked, const std::string& blockMode,
                                   Callback<records::ChildPolicy> callback);
    virtual void blockChildDomain(const std::string& childId, const std::string& domain,
                                  Callback<records::ChildPolicy> callback);
    virtual void unblockChildDomain(const std::string& childId, const std::string& domain,
                                    Callback<records::ChildPolicy> callback);
    virtual void allowChildDomain(const std::string& childId, const std::string& domain,
                                  Callback<records::ChildPolicy> callback);
    virtual void removeChildAllowedDomain(const std::string& childId, const std::string& domain,
                                          Callback<records::ChildPolicy> callback);

    // Operations sent without a session token.
    virtual void checkin(const std::string& deviceId, const std::string& deviceType,
                         Callback<records::CheckinResponse> callback);
    virtual void initEnrollment(const std::string& deviceId, const std::string& deviceName,
                                Callback<records::InitEnrollmentResponse> callback);
    virtual void getEnrollmentStatus(const std::string& deviceId, Callback<records::EnrollmentStatusResponse> callback);
    virtual void joinFamily(const std::string& inviteCode, const std::string& email, const std::string& password,
                            const std::string& displayName, Callback<records::JoinFamilyResponse> callback);

protected:
    // Sends an authenticated request made whole by the caller, to any address: adds the bearer
    // token, and on a 401 to a first attempt (`isRetry` false) refreshes the token once and
    // resends; with `isRetry` true a 401 is final. The callback receives the final response. The
    // operations above send theirs through the same flow, from their own paths and bodies.
    virtual void performRequest(const HttpRequest& request, bool isRetry, Callback<HttpResponse> callback);

private:
    struct LogsFetch;

    // What an operation's log lines see of one attempt.
    struct Attempt {
        const std::string& base;
        const std::string& url;
        bool isRetry;
    };
    // The lines an operation writes at the moments of the request flow; an empty one writes
    // nothing. The three texts are the lines of the refresh after a 401.
    struct RequestLines {
        std::function<void()> noBase;
        // Each attempt, once the address is formed and before it is checked.
        std::function<void(const Attempt&)> addressed;
        std::function<void(const std::string& url)> refusedURL;
        // Each attempt, once the address is found valid, before the body and the token.
        std::function<void(const Attempt&)> formed;
        // A body that cannot be written, or no session token: nothing is sent.
        std::function<void(const ClientError&)> refused;
        // Each attempt, just before it is sent.
        std::function<void(const Attempt&)> sending;
        // Each attempt's answer, before a 401 is refreshed.
        std::function<void(const HttpResponse&)> answered;
        // Sent, but no answer for the status rule: a transport error, or a refresh that failed.
        std::function<void(const ClientError&)> failed;
        std::string got401 = "Got 401, attempting token refresh...";
        std::string refreshed = "Token refreshed successfully, retrying request...";
        std::string refreshFailed = "Token refresh failed: ";
    };
    enum class Authorization { bearer, none };
    // The enrolment base is the base URL or, for a device that has none, the default enrolment base.
    enum class Base { api, enrollment };
    // One operation's request: built from these for each attempt, so a resend after a refresh
    // carries the new token.
    struct Call {
        Call(const char* method, RequestPath path, std::optional<Result<std::string>> body = std::nullopt,
             Authorization authorization = Authorization::bearer, Base base = Base::api)
            : method(method), path(std::move(path)), body(std::move(body)), authorization(authorization), base(base) {}

        const char* method;
        RequestPath path;
        // Written JSON, or why the record could not be written; sets "Content-Type".
        std::optional<Result<std::string>> body;
        Authorization authorization;
        Base base;
        RequestLines lines;
    };
    // Builds one attempt's request, or the failure that stops it before anything is sent.
    using Prepare = std::function<Result<HttpRequest>(bool isRetry)>;

    // The one request flow: builds the request (noRegionConfigured without a base,
    // invalidResponse for a refused path or address, the encoder's error, unauthorized without a
    // token), sends it, and for a bearer request answered 401 on its first attempt refreshes the
    // token once and sends it again. The callback receives the final answer for the operation's
    // status rule.
    void send(Call call, Callback<HttpResponse> delivered, bool isRetry = false);
    // send, then the record mapping (T a record) or the no-result mapping (T void).
    template <class T>
    void sendFor(Call call, Callback<T> callback, bool isRetry = false);
    void attempt(std::shared_ptr<const Prepare> prepare, std::shared_ptr<const RequestLines> lines, bool refreshOn401,
                 bool isRetry, Callback<HttpResponse> delivered);
    Result<HttpRequest> build(const Call& call, bool isRetry) const;

    // Sets the bearer header from `token`; fails with unauthorized when there is none.
    static std::expected<void, NetworkError> addAuthHeader(HttpRequest& request,
                                                           const std::optional<std::string>& token);
    // 2xx succeeds; 401, 403, 404 have their own errors; any other status is a serverError with
    // the service's text or "Unknown error".
    static std::expected<void, NetworkError> validateResponse(const HttpResponse& response);
    // The record mapping: the status rule, then the record read from the body.
    template <class T>
    static Result<T> mapRecord(const Result<HttpResponse>& delivered);
    // The no-result mapping: the status rule alone; the body is ignored.
    static Result<void> mapNoResult(const Result<HttpResponse>& delivered);

    // The account answers: the status rule and the record, the token stored before the callback.
    static Result<records::AuthResponse> accountAnswer(const std::string& operation,
                                                       const Result<HttpResponse>& delivered);
    std::string enrollmentBase() const;
    void fetchDeviceLogs(const std::string& deviceId, const std::string& query,
                         Callback<std::vector<records::DNSLog>> callback);

    ClientSettings settings_;

    // The only client state shared between threads: the refresh in flight and its waiters.
    mutable std::mutex refreshMutex_;
    bool isRefreshingToken_ = false;
    std::vector<Callback<records::AuthResponse>> refreshCompletionQueue_;

    // Declared last so it stops (and answers whatever is in flight) before the rest goes away.
    std::unique_ptr<HttpTransport> transport_;
};

}  // namespace norvanta::client
