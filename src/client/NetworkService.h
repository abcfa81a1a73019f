#pragma once

#include "ClientError.h"
#include "ClientSettings.h"
#include "HttpTransport.h"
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

    // Session token store (keychain item; see TokenStore).
    static void saveToken(const std::string& token);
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
    // Whether a refresh is in flight: set until the last waiter has been called.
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
    // back on the main queue (at once for an empty list of devices).
    virtual void getLogs(const std::vector<std::string>& deviceIds, long long seconds, long long limit,
                         Callback<std::vector<records::DNSLog>> callback);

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

    // Sends an authenticated request: adds the bearer token, and on a 401 to a first attempt
    // refreshes the token once and resends. The callback receives the final response.
    virtual void performRequest(const HttpRequest& request, bool isRetry, Callback<HttpResponse> callback);

    // Operations sent without a session token.
    virtual void checkin(const std::string& deviceId, const std::string& deviceType,
                         Callback<records::CheckinResponse> callback);
    virtual void initEnrollment(const std::string& deviceId, const std::string& deviceName,
                                Callback<records::InitEnrollmentResponse> callback);
    virtual void getEnrollmentStatus(const std::string& deviceId, Callback<records::EnrollmentStatusResponse> callback);
    virtual void joinFamily(const std::string& inviteCode, const std::string& email, const std::string& password,
                            const std::string& displayName, Callback<records::JoinFamilyResponse> callback);

private:
    struct LogsFetch;

    // Sets the bearer header; fails with unauthorized when no token is stored.
    std::expected<void, NetworkError> addAuthHeader(HttpRequest& request) const;
    // 2xx succeeds; 401, 403, 404 have their own errors; any other status is a serverError.
    static std::expected<void, NetworkError> validateResponse(const HttpResponse& response);

    // Builds "<base><path>" with the method: noRegionConfigured without a base, invalidResponse
    // for a path segment that is refused or an address that is not a URL.
    std::expected<HttpRequest, NetworkError> makeRequest(const std::optional<std::string>& base,
                                                         const RequestPath& path, const char* method) const;
    template <class T>
    void sendAuthenticated(const char* method, const RequestPath& path, std::optional<std::string> body,
                           Callback<T> callback);
    void sendAccountRequest(const std::string& operation, HttpRequest request,
                            Callback<records::AuthResponse> callback);
    // Sends without a token; only status 200 succeeds, any other is a serverError.
    template <class T>
    void sendExpectingOK(HttpRequest request, Callback<T> callback);
    std::string enrollmentBase() const;

    ClientSettings settings_;

    // The only client state shared between threads: the refresh in flight and its waiters.
    mutable std::mutex refreshMutex_;
    bool isRefreshingToken_ = false;
    std::vector<Callback<records::AuthResponse>> refreshCompletionQueue_;

    // Declared last so it stops (and answers whatever is in flight) before the rest goes away.
    std::unique_ptr<HttpTransport> transport_;
};

}  // namespace norvanta::client
