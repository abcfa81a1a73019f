#include "NetworkService.h"

#include "LogText.h"
#include "TokenStore.h"
#include "URLText.h"
#include "platform/Clock.h"
#include "platform/DefaultsStore.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <ctime>
#include <type_traits>

namespace norvanta::client {

namespace {

using records::AuthResponse;

void log(std::string_view message) { platform::log("NetworkService", message); }

std::unexpected<ClientError> failure(ClientError error) { return std::unexpected(std::move(error)); }

template <class T>
Result<T> decode(const std::string& body) {
    auto record = records::read<T>(body);
    if (!record) {
        return failure(record.error());
    }
    return std::move(*record);
}

std::expected<void, NetworkError> checkStatus(const HttpResponse& response) {
    const long status = response.status;
    if (status >= 200 && status <= 299) {
        return {};
    }
    if (status == 401) {
        return std::unexpected(NetworkError::unauthorized());
    }
    if (status == 403) {
        return std::unexpected(NetworkError::forbidden());
    }
    if (status == 404) {
        return std::unexpected(NetworkError::notFound());
    }
    if (auto error = records::read<records::ErrorResponse>(response.body)) {
        return std::unexpected(NetworkError::serverError(error->error));
    }
    return std::unexpected(NetworkError::serverError("Unknown error"));
}

// The record mapping: check the status, then read the record from the body.
template <class T>
Result<T> mapRecord(const Result<HttpResponse>& delivered) {
    if (!delivered) {
        return failure(delivered.error());
    }
    if (auto checked = checkStatus(*delivered); !checked) {
        return failure(checked.error());
    }
    return decode<T>(delivered->body);
}

// The no-result mapping: the status alone decides; the body is ignored.
Result<void> mapNoResult(const Result<HttpResponse>& delivered) {
    if (!delivered) {
        return failure(delivered.error());
    }
    if (auto checked = checkStatus(*delivered); !checked) {
        return failure(checked.error());
    }
    return {};
}

std::string boolText(bool value) { return value ? "true" : "false"; }

// A text in a form whose byte order is the order of its Unicode scalar values, with canonically
// equivalent texts (a precomposed letter, or the letter and a combining mark) made the same.
std::string comparableText(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    const auto normalized = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), status);
    if (U_FAILURE(status)) {
        return text;
    }
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

// RFC 3339 in UTC without fractional seconds: 2025-03-14T08:04:09Z.
std::string internetDateTime(platform::WallTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Instance, settings and the base URL

NetworkService& NetworkService::shared() {
    // Never destroyed: callbacks may still arrive while the process exits.
    static NetworkService* instance = new NetworkService(ClientSettings::fromEnvironment());
    return *instance;
}

NetworkService::NetworkService(ClientSettings settings)
    : settings_(std::move(settings)), transport_(std::make_unique<HttpTransport>()) {
    transport_->setCAFile(settings_.caFile);
}

NetworkService::~NetworkService() = default;

void NetworkService::setCAFile(std::optional<std::string> file) {
    settings_.caFile = file;
    transport_->setCAFile(std::move(file));
}

std::string NetworkService::defaultEnrollmentURL() const { return settings_.australiaOrigin + "/api/v1"; }

std::optional<std::string> NetworkService::baseURL() const {
    auto& defaults = platform::defaults();
    if (auto serverGiven = defaults.string(apiURLKey)) {
        return *serverGiven + "/api/v1";
    }
    const auto region = defaults.string(regionKey);
    if (!region) {
        return std::nullopt;
    }
    if (*region == "australia") {
        return settings_.australiaOrigin + "/api/v1";
    }
    if (*region == "newzealand") {
        return settings_.newZealandOrigin + "/api/v1";
    }
    if (*region == "singapore") {
        return settings_.singaporeOrigin + "/api/v1";
    }
    return std::nullopt;
}

std::string NetworkService::enrollmentBase() const { return baseURL().value_or(defaultEnrollmentURL()); }

// ---------------------------------------------------------------------------------------------
// Token store

void NetworkService::saveToken(const std::string& token) { TokenStore::save(token); }

std::optional<std::string> NetworkService::loadToken() { return TokenStore::load(); }

void NetworkService::clearToken() { TokenStore::clear(); }

// ---------------------------------------------------------------------------------------------
// The common request flow

std::expected<HttpRequest, NetworkError> NetworkService::makeRequest(const std::optional<std::string>& base,
                                                                     const RequestPath& path,
                                                                     const char* method) const {
    if (!base) {
        return std::unexpected(NetworkError::noRegionConfigured());
    }
    if (!path.isUsable()) {
        return std::unexpected(NetworkError::invalidResponse());
    }
    HttpRequest request;
    request.method = method;
    request.url = *base + path.text();
    if (!isAcceptableURL(request.url)) {
        return std::unexpected(NetworkError::invalidResponse());
    }
    return request;
}

std::expected<void, NetworkError> NetworkService::addAuthHeader(HttpRequest& request) const {
    const auto token = loadToken();
    if (!token) {
        log("addAuthHeader - no token found");
        return std::unexpected(NetworkError::unauthorized());
    }
    log("addAuthHeader - token found, length: " + std::to_string(characterCount(*token)));
    request.setHeader("Authorization", "Bearer " + *token);
    return {};
}

std::expected<void, NetworkError> NetworkService::validateResponse(const HttpResponse& response) {
    return checkStatus(response);
}

void NetworkService::performRequest(const HttpRequest& request, bool isRetry, Callback<HttpResponse> callback) {
    HttpRequest authorized = request;
    if (auto added = addAuthHeader(authorized); !added) {
        callback(failure(added.error()));
        return;
    }
    transport_->send(std::move(authorized), [this, request, isRetry, callback](TransportResult outcome) {
        if (!outcome) {
            callback(failure(outcome.error()));
            return;
        }
        if (outcome->status == 401 && !isRetry) {
            log("Got 401, attempting token refresh...");
            refreshToken([this, request, callback](Result<AuthResponse> refreshed) {
                if (refreshed) {
                    log("Token refreshed successfully, retrying request...");
                    performRequest(request, true, callback);
                } else {
                    log("Token refresh failed: " + refreshed.error().description());
                    callback(failure(NetworkError::unauthorized()));
                }
            });
            return;
        }
        callback(std::move(*outcome));
    });
}

template <class T>
void NetworkService::sendAuthenticated(const char* method, const RequestPath& path, std::optional<std::string> body,
                                       Callback<T> callback) {
    auto request = makeRequest(baseURL(), path, method);
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    if (body) {
        request->setHeader("Content-Type", "application/json");
        request->body = std::move(body);
    }
    performRequest(*request, false, [callback](Result<HttpResponse> delivered) {
        if constexpr (std::is_void_v<T>) {
            callback(mapNoResult(delivered));
        } else {
            callback(mapRecord<T>(delivered));
        }
    });
}

template <class T>
void NetworkService::sendExpectingOK(HttpRequest request, Callback<T> callback) {
    transport_->send(std::move(request), [callback](TransportResult outcome) {
        if (!outcome) {
            callback(failure(outcome.error()));
            return;
        }
        if (outcome->status == 200) {
            callback(decode<T>(outcome->body));
            return;
        }
        const auto error = records::read<records::ErrorResponse>(outcome->body);
        callback(failure(NetworkError::serverError(error ? error->error : "Unknown error")));
    });
}

// ---------------------------------------------------------------------------------------------
// Token refresh

bool NetworkService::isRefreshingToken() const {
    std::lock_guard lock(refreshMutex_);
    return isRefreshingToken_;
}

void NetworkService::refreshToken(Callback<AuthResponse> callback) {
    std::optional<NetworkError> refused;
    HttpRequest request;
    std::uint64_t generation = 0;
    {
        // Testing the flag, queueing, building the request and setting the flag happen as one step,
        // so two callers never both send a refresh.
        std::lock_guard lock(refreshMutex_);
        if (isRefreshingToken_) {
            refreshCompletionQueue_.push_back(std::move(callback));
            return;
        }
        const auto base = baseURL();
        if (!base) {
            log("RefreshToken failed: No region configured");
            refused = NetworkError::noRegionConfigured();
        } else if (auto built = makeRequest(base, RequestPath().literal("/auth/refresh"), "POST"); !built) {
            refused = built.error();
        } else {
            request = std::move(*built);
            request.setHeader("Content-Type", "application/json");
            // Read before the token: a sign-out after this point makes the answer stale.
            generation = TokenStore::generation();
            if (auto added = addAuthHeader(request); !added) {
                refused = added.error();
            } else {
                isRefreshingToken_ = true;
            }
        }
    }
    if (refused) {
        callback(failure(*refused));
        return;
    }
    log("Attempting token refresh...");
    transport_->send(std::move(request), [this, generation, callback](TransportResult outcome) {
        const Result<AuthResponse> result = [&]() -> Result<AuthResponse> {
            if (!outcome) {
                log("RefreshToken network error: " + outcome.error().description());
                return failure(outcome.error());
            }
            log("RefreshToken response status: " + std::to_string(outcome->status));
            if (outcome->status == 401) {
                log("RefreshToken failed: Token invalid or expired");
                return failure(NetworkError::unauthorized());
            }
            auto response = mapRecord<AuthResponse>(Result<HttpResponse>(std::move(*outcome)));
            if (!response) {
                log("RefreshToken decode/handle error: " + response.error().description());
                return response;
            }
            // A parent who signed out while the refresh was in flight stays signed out.
            if (!TokenStore::saveIfGeneration(response->token, generation)) {
                log("RefreshToken discarded: the session ended while the refresh was in flight");
                return failure(NetworkError::unauthorized());
            }
            log("Token refresh successful, new token length: " + std::to_string(characterCount(response->token)));
            return response;
        }();

        callback(result);

        std::vector<Callback<AuthResponse>> waiters;
        {
            std::lock_guard lock(refreshMutex_);
            isRefreshingToken_ = false;
            waiters.swap(refreshCompletionQueue_);
        }
        for (auto& waiter : waiters) {
            waiter(result);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Accounts

void NetworkService::sendAccountRequest(const std::string& operation, HttpRequest request,
                                        Callback<AuthResponse> callback) {
    transport_->send(std::move(request), [operation, callback](TransportResult outcome) {
        if (!outcome) {
            log(operation + " network error: " + outcome.error().description());
            callback(failure(outcome.error()));
            return;
        }
        log(operation + " response status: " + std::to_string(outcome->status));
        auto response = mapRecord<AuthResponse>(Result<HttpResponse>(*outcome));
        if (!response) {
            // The body may carry a token: only its length is ever written.
            log(operation + " decode/handle error: " + response.error().description());
            log(operation + " response body length: " + std::to_string(outcome->body.size()) + " bytes");
            callback(std::move(response));
            return;
        }
        TokenStore::save(response->token);
        log(operation + " success for user: " + response->email);
        callback(std::move(response));
    });
}

void NetworkService::registerAccount(const std::string& email, const std::string& password, const std::string& phone,
                                     const std::string& name, const std::optional<std::string>& region,
                                     Callback<AuthResponse> callback) {
    const auto base = baseURL();
    if (!base) {
        log("Register failed: No region configured");
        callback(failure(NetworkError::noRegionConfigured()));
        return;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = *base + "/auth/register";
    log("Register URL: " + request.url);
    log("Region from UserDefaults: " + platform::defaults().string(regionKey).value_or("nil"));
    if (!isAcceptableURL(request.url)) {
        log("Invalid URL: " + request.url);
        callback(failure(NetworkError::invalidResponse()));
        return;
    }
    request.setHeader("Content-Type", "application/json");
    request.body = records::write(records::RegisterRequest{email, password, phone, name, region});
    sendAccountRequest("Register", std::move(request), std::move(callback));
}

void NetworkService::login(const std::string& email, const std::string& password, Callback<AuthResponse> callback) {
    const auto base = baseURL();
    if (!base) {
        log("Login failed: No region configured");
        callback(failure(NetworkError::noRegionConfigured()));
        return;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = *base + "/auth/login";
    log("Login URL: " + request.url);
    if (!isAcceptableURL(request.url)) {
        log("Invalid login URL: " + request.url);
        callback(failure(NetworkError::invalidResponse()));
        return;
    }
    request.setHeader("Content-Type", "application/json");
    request.body = records::write(records::LoginRequest{email, password});
    sendAccountRequest("Login", std::move(request), std::move(callback));
}

void NetworkService::deleteAccount(const std::string& password, Callback<void> callback) {
    auto request = makeRequest(baseURL(), RequestPath().literal("/auth/account"), "DELETE");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    request->setHeader("Content-Type", "application/json");
    try {
        // Strict: a password that is not valid UTF-8 cannot be sent as JSON text.
        request->body =
            nlohmann::json{{"password", password}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception& error) {
        callback(failure(EncodingFailure{error.what()}));
        return;
    }
    performRequest(*request, false, [callback](Result<HttpResponse> delivered) { callback(mapNoResult(delivered)); });
}

// ---------------------------------------------------------------------------------------------
// Devices and device policies

void NetworkService::deleteDevice(const std::string& deviceId, Callback<void> callback) {
    sendAuthenticated<void>("DELETE", RequestPath().literal("/devices/").segment(deviceId), std::nullopt,
                            std::move(callback));
}

void NetworkService::updateDevice(const std::string& deviceId, const std::string& displayName,
                                  Callback<records::Device> callback) {
    sendAuthenticated<records::Device>("PUT", RequestPath().literal("/devices/").segment(deviceId),
                                       records::write(records::UpdateDeviceRequest{displayName, std::nullopt}),
                                       std::move(callback));
}

void NetworkService::getDevicePolicy(const std::string& deviceId, Callback<records::DevicePolicy> callback) {
    sendAuthenticated<records::DevicePolicy>("GET",
                                             RequestPath().literal("/devices/").segment(deviceId).literal("/policy"),
                                             std::nullopt, std::move(callback));
}

void NetworkService::updateDevicePolicy(const std::string& deviceId, bool isBlocked, const std::string& blockMode,
                                        Callback<records::DevicePolicy> callback) {
    sendAuthenticated<records::DevicePolicy>(
        "PUT", RequestPath().literal("/devices/").segment(deviceId).literal("/policy"),
        records::write(records::UpdatePolicyRequest{isBlocked, blockMode}), std::move(callback));
}

void NetworkService::blockDeviceDomain(const std::string& deviceId, const std::string& domain,
                                       Callback<void> callback) {
    sendAuthenticated<void>("POST", RequestPath().literal("/devices/").segment(deviceId).literal("/policy/block"),
                            records::write(records::AddDomainRequest{domain}), std::move(callback));
}

void NetworkService::unblockDeviceDomain(const std::string& deviceId, const std::string& domain,
                                         Callback<void> callback) {
    sendAuthenticated<void>(
        "DELETE", RequestPath().literal("/devices/").segment(deviceId).literal("/policy/block/").segment(domain),
        std::nullopt, std::move(callback));
}

void NetworkService::allowDeviceDomain(const std::string& deviceId, const std::string& domain,
                                       Callback<void> callback) {
    sendAuthenticated<void>("POST", RequestPath().literal("/devices/").segment(deviceId).literal("/policy/allow"),
                            records::write(records::AddDomainRequest{domain}), std::move(callback));
}

void NetworkService::removeDeviceAllowedDomain(const std::string& deviceId, const std::string& domain,
                                               Callback<void> callback) {
    sendAuthenticated<void>(
        "DELETE", RequestPath().literal("/devices/").segment(deviceId).literal("/policy/allow/").segment(domain),
        std::nullopt, std::move(callback));
}

// ---------------------------------------------------------------------------------------------
// Enrolment and check-in

void NetworkService::initEnrollment(const std::string& deviceId, const std::string& deviceName,
                                    Callback<records::InitEnrollmentResponse> callback) {
    auto request = makeRequest(enrollmentBase(), RequestPath().literal("/enrollment/init"), "POST");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    request->setHeader("Content-Type", "application/json");
    request->body = records::write(records::InitEnrollmentRequest{deviceId, deviceName, "ios"});
    sendExpectingOK<records::InitEnrollmentResponse>(std::move(*request), std::move(callback));
}

void NetworkService::getEnrollmentStatus(const std::string& deviceId,
                                         Callback<records::EnrollmentStatusResponse> callback) {
    auto request = makeRequest(enrollmentBase(), RequestPath().literal("/enrollment/status/").segment(deviceId), "GET");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    sendExpectingOK<records::EnrollmentStatusResponse>(std::move(*request), std::move(callback));
}

void NetworkService::completeEnrollment(const std::string& enrollmentCode, const std::string& deviceName,
                                        const std::optional<std::string>& childId, bool isRetry,
                                        Callback<records::CompleteEnrollmentResponse> callback) {
    const auto base = baseURL();
    if (!base) {
        log("completeEnrollment failed: No region configured");
        callback(failure(NetworkError::noRegionConfigured()));
        return;
    }
    log("completeEnrollment - baseURL: " + *base + ", isRetry: " + boolText(isRetry));
    log("completeEnrollment - token exists: " + boolText(loadToken().has_value()));
    auto request = makeRequest(base, RequestPath().literal("/enrollment/complete"), "POST");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    request->setHeader("Content-Type", "application/json");
    if (auto added = addAuthHeader(*request); !added) {
        log("completeEnrollment - auth header error: " + added.error().description());
        callback(failure(added.error()));
        return;
    }
    request->body = records::write(records::CompleteEnrollmentRequest{enrollmentCode, deviceName, childId});
    log("completeEnrollment - request URL: " + request->url);

    transport_->send(
        std::move(*request), [this, enrollmentCode, deviceName, childId, isRetry, callback](TransportResult outcome) {
            if (!outcome) {
                log("completeEnrollment - network error: " + outcome.error().description());
                callback(failure(outcome.error()));
                return;
            }
            log("completeEnrollment - status: " + std::to_string(outcome->status));
            if (isValidUTF8(outcome->body)) {
                log("completeEnrollment - response: " + outcome->body);
            }
            if (outcome->status == 401 && !isRetry) {
                log("completeEnrollment - Got 401, attempting token refresh...");
                refreshToken([this, enrollmentCode, deviceName, childId, callback](Result<AuthResponse> refreshed) {
                    if (refreshed) {
                        log("completeEnrollment - Token refreshed, retrying request...");
                        completeEnrollment(enrollmentCode, deviceName, childId, true, callback);
                    } else {
                        log("completeEnrollment - Token refresh failed: " + refreshed.error().description());
                        callback(failure(NetworkError::unauthorized()));
                    }
                });
                return;
            }
            auto response = mapRecord<records::CompleteEnrollmentResponse>(Result<HttpResponse>(std::move(*outcome)));
            if (!response) {
                log("completeEnrollment - error: " + response.error().description());
            } else {
                log("completeEnrollment - success");
            }
            callback(std::move(response));
        });
}

void NetworkService::manualEnrollment(const std::string& deviceName, const std::string& deviceType,
                                      const std::optional<std::string>& deviceIP,
                                      const std::optional<std::string>& childId,
                                      Callback<records::ManualEnrollmentResponse> callback) {
    auto request = makeRequest(baseURL(), RequestPath().literal("/enrollment/manual"), "POST");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    request->setHeader("Content-Type", "application/json");
    request->body = records::write(records::ManualEnrollmentRequest{deviceName, deviceType, deviceIP, childId});
    performRequest(*request, false, [callback](Result<HttpResponse> delivered) {
        if (!delivered) {
            callback(failure(delivered.error()));
            return;
        }
        auto response = mapRecord<records::ManualEnrollmentResponse>(delivered);
        if (!response && isValidUTF8(delivered->body)) {
            log("Manual enrollment response: " + delivered->body);
        }
        callback(std::move(response));
    });
}

void NetworkService::checkin(const std::string& deviceId, const std::string& deviceType,
                             Callback<records::CheckinResponse> callback) {
    const auto base = baseURL();
    if (!base) {
        log("checkin failed: No region configured");
        callback(failure(NetworkError::noRegionConfigured()));
        return;
    }
    auto request = makeRequest(base, RequestPath().literal("/device/checkin"), "POST");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    log("checkin - URL: " + request->url + ", deviceId: " + firstCharacters(deviceId, 8) + "...");
    request->setHeader("Content-Type", "application/json");
    request->body = records::write(records::CheckinRequest{deviceId, deviceType});

    transport_->send(std::move(*request), [callback](TransportResult outcome) {
        if (!outcome) {
            log("checkin - network error: " + outcome.error().textualForm());
            callback(failure(outcome.error()));
            return;
        }
        log("checkin - status: " + std::to_string(outcome->status));
        if (isValidUTF8(outcome->body)) {
            log("checkin - response: " + firstCharacters(outcome->body, 300));
        }
        if (outcome->status == 200) {
            auto response = decode<records::CheckinResponse>(outcome->body);
            if (response) {
                log("checkin - success, doh_endpoint: " + response->dohEndpoint.value_or("nil"));
            } else {
                log("checkin - decode error: " + response.error().textualForm());
            }
            callback(std::move(response));
            return;
        }
        const auto error = records::read<records::ErrorResponse>(outcome->body);
        log("checkin - server error: " + (error ? error->error : std::string("Unknown")));
        callback(failure(NetworkError::serverError(error ? error->error : "Unknown error")));
    });
}

// ---------------------------------------------------------------------------------------------
// DNS logs

void NetworkService::getDeviceLogs(const std::string& deviceId, long long limit, long long offset,
                                   Callback<std::vector<records::DNSLog>> callback) {
    auto request =
        makeRequest(baseURL(),
                    RequestPath()
                        .literal("/devices/")
                        .segment(deviceId)
                        .literal("/logs?limit=" + std::to_string(limit) + "&offset=" + std::to_string(offset)),
                    "GET");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    performRequest(*request, false, [callback](Result<HttpResponse> delivered) {
        auto response = mapRecord<records::DNSLogsResponse>(delivered);
        if (!response) {
            callback(failure(response.error()));
            return;
        }
        callback(std::move(response->logs));
    });
}

struct NetworkService::LogsFetch {
    // Changed only by work on `queue`; read on the main queue once the group is empty.
    std::vector<records::DNSLog> gathered;
    std::optional<ClientError> firstError;
    platform::DispatchGroup group;
    std::shared_ptr<platform::DispatchQueue> queue = platform::makeSerialQueue("com.norvanta.logs-fetch");
};

void NetworkService::getLogs(const std::vector<std::string>& deviceIds, long long seconds, long long limit,
                             Callback<std::vector<records::DNSLog>> callback) {
    if (deviceIds.empty()) {
        callback(std::vector<records::DNSLog>{});
        return;
    }
    // Callers pass 20 or 100; a negative limit keeps nothing rather than failing.
    const long long overallLimit = std::max(0LL, limit);
    const long long perDeviceLimit = overallLimit / static_cast<long long>(deviceIds.size());
    auto fetch = std::make_shared<LogsFetch>();

    const auto record = [fetch](Result<std::vector<records::DNSLog>> outcome) {
        fetch->queue->async([fetch, outcome = std::move(outcome)] {
            if (!outcome) {
                if (!fetch->firstError) {
                    fetch->firstError = outcome.error();
                }
            } else {
                fetch->gathered.insert(fetch->gathered.end(), outcome->begin(), outcome->end());
            }
            fetch->group.leave();
        });
    };

    for (const auto& deviceId : deviceIds) {
        fetch->group.enter();
        const auto base = baseURL();
        if (!base) {
            record(failure(NetworkError::noRegionConfigured()));
            continue;
        }
        const auto since =
            percentEncodeQueryValue(internetDateTime(platform::clock().now() - std::chrono::seconds(seconds)));
        auto request = makeRequest(base,
                                   RequestPath()
                                       .literal("/devices/")
                                       .segment(deviceId)
                                       .literal("/logs?limit=" + std::to_string(perDeviceLimit) + "&since=" + since),
                                   "GET");
        if (!request) {
            record(failure(request.error()));
            continue;
        }
        performRequest(*request, false, [record](Result<HttpResponse> delivered) {
            auto response = mapRecord<records::DNSLogsResponse>(delivered);
            if (!response) {
                record(failure(response.error()));
            } else {
                record(std::move(response->logs));
            }
        });
    }

    fetch->group.notify(platform::mainQueue(), [fetch, overallLimit, callback] {
        if (fetch->firstError && fetch->gathered.empty()) {
            callback(failure(*fetch->firstError));
            return;
        }
        auto gathered = std::move(fetch->gathered);
        // Timestamps are compared as texts: one ISO 8601 form in one zone orders newest first.
        std::vector<std::string> keys;
        keys.reserve(gathered.size());
        for (const auto& entry : gathered) {
            keys.push_back(comparableText(entry.timestamp));
        }
        std::vector<std::size_t> order(gathered.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });
        const auto kept = std::min(order.size(), static_cast<std::size_t>(overallLimit));
        std::vector<records::DNSLog> entries;
        entries.reserve(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            entries.push_back(std::move(gathered[order[i]]));
        }
        callback(std::move(entries));
    });
}

// ---------------------------------------------------------------------------------------------
// Home network and family

void NetworkService::getHomeNetwork(Callback<records::HomeNetworkResponse> callback) {
    sendAuthenticated<records::HomeNetworkResponse>("GET", RequestPath().literal("/home-network"), std::nullopt,
                                                    std::move(callback));
}

void NetworkService::createHomeNetwork(const std::optional<std::string>& name, bool confirm,
                                       Callback<records::CreateHomeNetworkResponse> callback) {
    sendAuthenticated<records::CreateHomeNetworkResponse>(
        "POST", RequestPath().literal("/home-network"),
        records::write(records::CreateHomeNetworkRequest{name, confirm}), std::move(callback));
}

void NetworkService::updateHomeNetworkIP(Callback<records::UpdateHomeNetworkIPResponse> callback) {
    sendAuthenticated<records::UpdateHomeNetworkIPResponse>("POST", RequestPath().literal("/home-network/update-ip"),
                                                            records::write(records::UpdateHomeNetworkIPRequest{true}),
                                                            std::move(callback));
}

void NetworkService::getFamily(Callback<records::FamilyResponse> callback) {
    sendAuthenticated<records::FamilyResponse>("GET", RequestPath().literal("/family"), std::nullopt,
                                               std::move(callback));
}

void NetworkService::createInvitation(const std::optional<std::string>& inviteeName,
                                      Callback<records::CreateInvitationResponse> callback) {
    sendAuthenticated<records::CreateInvitationResponse>("POST", RequestPath().literal("/family/invite"),
                                                         records::write(records::CreateInvitationRequest{inviteeName}),
                                                         std::move(callback));
}

void NetworkService::cancelInvitation(const std::string& inviteCode, Callback<void> callback) {
    sendAuthenticated<void>("DELETE", RequestPath().literal("/family/invite/").segment(inviteCode), std::nullopt,
                            std::move(callback));
}

void NetworkService::updateMemberPermissions(const std::string& memberId, std::optional<bool> canManageDevices,
                                             std::optional<bool> canManagePolicies, std::optional<bool> isActive,
                                             Callback<void> callback) {
    sendAuthenticated<void>(
        "PUT", RequestPath().literal("/family/members/").segment(memberId),
        records::write(records::UpdateMemberPermissionsRequest{canManageDevices, canManagePolicies, isActive}),
        std::move(callback));
}

void NetworkService::removeFamilyMember(const std::string& memberId, Callback<void> callback) {
    sendAuthenticated<void>("DELETE", RequestPath().literal("/family/members/").segment(memberId), std::nullopt,
                            std::move(callback));
}

void NetworkService::validateInvite(const std::string& inviteCode, Callback<records::ValidateInviteResponse> callback) {
    auto request = makeRequest(baseURL(), RequestPath().literal("/family/invite/").segment(inviteCode), "GET");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    // The verdict is in the body whatever the status: a 404 saying "not valid" is an answer.
    transport_->send(std::move(*request), [callback](TransportResult outcome) {
        if (!outcome) {
            callback(failure(outcome.error()));
            return;
        }
        callback(decode<records::ValidateInviteResponse>(outcome->body));
    });
}

void NetworkService::joinFamily(const std::string& inviteCode, const std::string& email, const std::string& password,
                                const std::string& displayName, Callback<records::JoinFamilyResponse> callback) {
    auto request = makeRequest(baseURL(), RequestPath().literal("/family/join"), "POST");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    request->setHeader("Content-Type", "application/json");
    request->body = records::write(records::JoinFamilyRequest{inviteCode, email, password, displayName});
    // The answer carries the new session token: nothing of it is logged.
    transport_->send(std::move(*request), [callback](TransportResult outcome) {
        if (!outcome) {
            callback(failure(outcome.error()));
            return;
        }
        if (outcome->status == 409) {
            callback(failure(NetworkError::serverError("Email already registered")));
            return;
        }
        if (outcome->status >= 400) {
            const auto error = records::read<records::ErrorResponse>(outcome->body);
            callback(failure(NetworkError::serverError(error ? error->error : "Failed to join family")));
            return;
        }
        callback(decode<records::JoinFamilyResponse>(outcome->body));
    });
}

// ---------------------------------------------------------------------------------------------
// Children and child policies

void NetworkService::getChildren(Callback<records::ChildrenResponse> callback) {
    const auto base = baseURL();
    if (!base) {
        log("getChildren failed: No region configured");
        callback(failure(NetworkError::noRegionConfigured()));
        return;
    }
    auto request = makeRequest(base, RequestPath().literal("/children"), "GET");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    log("getChildren - URL: " + request->url);
    performRequest(*request, false, [callback](Result<HttpResponse> delivered) {
        if (!delivered) {
            log("getChildren - error: " + delivered.error().description());
            callback(failure(delivered.error()));
            return;
        }
        log("getChildren - status: " + std::to_string(delivered->status));
        if (isValidUTF8(delivered->body)) {
            log("getChildren - response: " + firstCharacters(delivered->body, 500));
        }
        auto response = mapRecord<records::ChildrenResponse>(delivered);
        if (!response) {
            log("getChildren - decode error: " + response.error().textualForm());
        } else {
            log("getChildren - decoded " + std::to_string(response->children.size()) + " children");
        }
        callback(std::move(response));
    });
}

void NetworkService::createChild(const std::string& name, const std::optional<std::string>& photoURL,
                                 std::optional<std::int64_t> birthYear,
                                 Callback<records::ChildProfileWithDevices> callback) {
    const auto base = baseURL();
    if (!base) {
        log("createChild failed: No region configured");
        callback(failure(NetworkError::noRegionConfigured()));
        return;
    }
    auto request = makeRequest(base, RequestPath().literal("/children"), "POST");
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    log("createChild - URL: " + request->url + ", name: " + name);
    request->setHeader("Content-Type", "application/json");
    request->body = records::write(records::CreateChildRequest{name, photoURL, birthYear});
    performRequest(*request, false, [callback](Result<HttpResponse> delivered) {
        if (!delivered) {
            log("createChild - error: " + delivered.error().description());
            callback(failure(delivered.error()));
            return;
        }
        log("createChild - status: " + std::to_string(delivered->status));
        if (isValidUTF8(delivered->body)) {
            log("createChild - response: " + firstCharacters(delivered->body, 500));
        }
        auto response = mapRecord<records::ChildProfileWithDevices>(delivered);
        if (!response) {
            log("createChild - decode error: " + response.error().textualForm());
        } else {
            log("createChild - success: " + response->name + " (id: " + response->id + ")");
        }
        callback(std::move(response));
    });
}

void NetworkService::getChild(const std::string& childId, Callback<records::ChildProfileWithDevices> callback) {
    sendAuthenticated<records::ChildProfileWithDevices>("GET", RequestPath().literal("/children/").segment(childId),
                                                        std::nullopt, std::move(callback));
}

void NetworkService::updateChild(const std::string& childId, const std::optional<std::string>& name,
                                 const std::optional<std::string>& photoURL, std::optional<std::int64_t> birthYear,
                                 Callback<records::ChildProfile> callback) {
    records::UpdateChildRequest body;
    body.name = name;
    body.photoURL = photoURL;
    body.birthYear = birthYear;
    sendAuthenticated<records::ChildProfile>("PUT", RequestPath().literal("/children/").segment(childId),
                                             records::write(body), std::move(callback));
}

void NetworkService::deleteChild(const std::string& childId, Callback<void> callback) {
    sendAuthenticated<void>("DELETE", RequestPath().literal("/children/").segment(childId), std::nullopt,
                            std::move(callback));
}

void NetworkService::linkDeviceToChild(const std::string& childId, const std::string& deviceId,
                                       Callback<void> callback) {
    sendAuthenticated<void>("POST", RequestPath().literal("/children/").segment(childId).literal("/devices"),
                            records::write(records::LinkDeviceRequest{deviceId}), std::move(callback));
}

void NetworkService::unlinkDeviceFromChild(const std::string& childId, const std::string& deviceId,
                                           Callback<void> callback) {
    sendAuthenticated<void>("DELETE",
                            RequestPath().literal("/children/").segment(childId).literal("/devices/").segment(deviceId),
                            std::nullopt, std::move(callback));
}

void NetworkService::updateChildPolicy(const std::string& childId, bool isBlocked, const std::string& blockMode,
                                       Callback<records::ChildPolicy> callback) {
    sendAuthenticated<records::ChildPolicy>(
        "PUT", RequestPath().literal("/children/").segment(childId).literal("/policy"),
        records::write(records::UpdateChildPolicyRequest{isBlocked, blockMode}), std::move(callback));
}

void NetworkService::blockChildDomain(const std::string& childId, const std::string& domain,
                                      Callback<records::ChildPolicy> callback) {
    sendAuthenticated<records::ChildPolicy>(
        "POST", RequestPath().literal("/children/").segment(childId).literal("/policy/block"),
        records::write(records::AddDomainRequest{domain}), std::move(callback));
}

void NetworkService::unblockChildDomain(const std::string& childId, const std::string& domain,
                                        Callback<records::ChildPolicy> callback) {
    sendAuthenticated<records::ChildPolicy>(
        "DELETE", RequestPath().literal("/children/").segment(childId).literal("/policy/block/").segment(domain),
        std::nullopt, std::move(callback));
}

void NetworkService::allowChildDomain(const std::string& childId, const std::string& domain,
                                      Callback<records::ChildPolicy> callback) {
    sendAuthenticated<records::ChildPolicy>(
        "POST", RequestPath().literal("/children/").segment(childId).literal("/policy/allow"),
        records::write(records::AddDomainRequest{domain}), std::move(callback));
}

void NetworkService::removeChildAllowedDomain(const std::string& childId, const std::string& domain,
                                              Callback<records::ChildPolicy> callback) {
    sendAuthenticated<records::ChildPolicy>(
        "DELETE", RequestPath().literal("/children/").segment(childId).literal("/policy/allow/").segment(domain),
        std::nullopt, std::move(callback));
}

}  // namespace norvanta::client
