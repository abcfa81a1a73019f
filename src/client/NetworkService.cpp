// The instance, the base URL, the session token and the one request flow with its token refresh.
// The operations live in one file per domain (NetworkAccount.cpp, NetworkEnrollment.cpp, ...).

#include "NetworkService.h"

#include "LogText.h"
#include "RequestFlow.h"
#include "URLText.h"
#include "platform/DefaultsStore.h"

namespace norvanta::client {

using records::AuthResponse;

// ---------------------------------------------------------------------------------------------
// Instance, settings and the base URL

NetworkService& NetworkService::shared() {
    // Never destroyed: callbacks may still arrive while the process exits.
    static NetworkService* instance = new NetworkService(ClientSettings::fromEnvironment());
    // The first call reads the settings from the environment once, and every later call returns
    // the same instance.
    return *instance;
}

NetworkService::NetworkService(ClientSettings settings)
    : settings_(std::move(settings)), transport_(std::make_unique<HttpTransport>()) {
    // The transport starts with the configured CA file, and `setCAFile` keeps the two in step
    // afterwards.
    transport_->setCAFile(settings_.caFile);
}

NetworkService::~NetworkService() = default;

void NetworkService::setCAFile(std::optional<std::string> file) {
    // Both the stored settings and the transport are updated, so they always agree.
    settings_.caFile = file;
    transport_->setCAFile(std::move(file));
}

// The fallback enrolment base is always the Australian origin.
std::string NetworkService::defaultEnrollmentURL() const { return settings_.australiaOrigin + "/api/v1"; }

// A server-given API URL stored in the defaults wins over the region. Otherwise the region must be
// exactly "australia", "newzealand" or "singapore", so a region of "singapore" gives the Singapore
// origin followed by "/api/v1". A missing or unknown region gives no URL.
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

// This never fails: it is the regional base when there is one, and the Australian default
// otherwise.
std::string NetworkService::enrollmentBase() const { return baseURL().value_or(defaultEnrollmentURL()); }

// ---------------------------------------------------------------------------------------------
// Session token

Result<void> NetworkService::saveToken(const std::string& token) { return Session::saveToken(token); }

// The token comes from Session and is read afresh on each call.
std::optional<std::string> NetworkService::loadToken() { return Session::token(); }

// Clearing the token ends the whole session through `Session::signOut`.
void NetworkService::clearToken() { Session::signOut(); }

// ---------------------------------------------------------------------------------------------
// The one request flow

std::expected<void, NetworkError> NetworkService::addAuthHeader(HttpRequest& request,
                                                                const std::optional<std::string>& token) {
    // A missing token is refused as `unauthorized` before any header is set.
    if (!token) {
        log("addAuthHeader - no token found");
        return std::unexpected(NetworkError::unauthorized());
    }
    // Only the token's character count is logged, never the token itself.
    log("addAuthHeader - token found, length: " + std::to_string(characterCount(*token)));
    request.setHeader("Authorization", "Bearer " + *token);
    return {};
}

std::expected<void, NetworkError> NetworkService::validateResponse(const HttpResponse& response) {
    const long status = response.status;
    // All of 200–299 succeed. 401, 403 and 404 have their own cases, and every other status, 3xx
    // and 5xx included, is a serverError with the service's text or "Unknown error".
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
    return std::unexpected(NetworkError::serverError(serverText(response, "Unknown error")));
}

// This is the check for calls whose callback takes no record: a transport failure or any status
// that `validateResponse` rejects becomes the failure.
Result<void> NetworkService::mapNoResult(const Result<HttpResponse>& delivered) {
    if (!delivered) {
        return failure(delivered.error());
    }
    if (auto checked = validateResponse(*delivered); !checked) {
        return failure(checked.error());
    }
    return {};
}

Result<HttpRequest> NetworkService::build(const Call& call, bool isRetry) const {
    // An enrolment call always has a base; any other call fails without a region.
    const auto base = call.base == Base::enrollment ? std::optional(enrollmentBase()) : baseURL();
    if (!base) {
        if (call.lines.noBase) call.lines.noBase();
        return failure(NetworkError::noRegionConfigured());
    }
    HttpRequest request;
    request.method = call.method;
    // The URL is the base followed by the path's text, for example the base, then "/family".
    request.url = *base + call.path.text();
    if (call.lines.addressed) call.lines.addressed(Attempt{*base, request.url, isRetry});
    // A plain HTTP URL is refused with a transport error before any other check is made.
    if (isPlainHTTPURL(request.url)) {
        if (call.lines.refusedURL) call.lines.refusedURL(request.url);
        return failure(TransportError::refusedInsecure(request.url));
    }
    // An unusable path or an unacceptable URL yields `invalidResponse`, and nothing is sent.
    if (!call.path.isUsable() || !isAcceptableURL(request.url)) {
        if (call.lines.refusedURL) call.lines.refusedURL(request.url);
        return failure(NetworkError::invalidResponse());
    }
    if (call.lines.formed) call.lines.formed(Attempt{*base, request.url, isRetry});
    // An absent body means no body is sent. A body that failed to encode returns that error before
    // any token is read.
    if (call.body) {
        if (!*call.body) {
            if (call.lines.refused) call.lines.refused(call.body->error());
            return failure(call.body->error());
        }
        request.setHeader("Content-Type", "application/json");
        request.body = **call.body;
    }
    // Only bearer calls read the token. Because `build` runs again for each attempt, the retry
    // after a refresh carries the new token.
    if (call.authorization == Authorization::bearer) {
        if (auto added = addAuthHeader(request, loadToken()); !added) {
            if (call.lines.refused) call.lines.refused(added.error());
            return failure(added.error());
        }
    }
    if (call.lines.sending) call.lines.sending(Attempt{*base, request.url, isRetry});
    return request;
}

void NetworkService::send(Call call, Callback<HttpResponse> delivered, bool isRetry) {
    // Only bearer calls are refreshed after a 401.
    const bool refreshOn401 = call.authorization == Authorization::bearer;
    // The Call moves into shared ownership so that it outlives this frame across the asynchronous
    // callbacks. `lines` aliases that same ownership.
    auto shared = std::make_shared<const Call>(std::move(call));
    // `build` runs again for every attempt, with that attempt's retry flag.
    auto prepare = std::make_shared<const Prepare>([this, shared](bool retry) { return build(*shared, retry); });
    std::shared_ptr<const RequestLines> lines(shared, &shared->lines);
    attempt(std::move(prepare), std::move(lines), refreshOn401, isRetry, std::move(delivered));
}

void NetworkService::performRequest(const HttpRequest& request, bool isRetry, Callback<HttpResponse> callback) {
    // The prebuilt request is copied, and the token is added afresh on each attempt, so a retry
    // uses the refreshed token. Refresh is always on, and no lines are written.
    auto prepare = std::make_shared<const Prepare>([request](bool) -> Result<HttpRequest> {
        HttpRequest authorized = request;
        if (auto added = addAuthHeader(authorized, loadToken()); !added) {
            return failure(added.error());
        }
        return authorized;
    });
    attempt(std::move(prepare), std::make_shared<const RequestLines>(), true, isRetry, std::move(callback));
}

void NetworkService::attempt(std::shared_ptr<const Prepare> prepare, std::shared_ptr<const RequestLines> lines,
                             bool refreshOn401, bool isRetry, Callback<HttpResponse> delivered) {
    // When preparing fails, the failure is delivered at once and nothing reaches the transport.
    auto request = (*prepare)(isRetry);
    if (!request) {
        delivered(failure(request.error()));
        return;
    }
    transport_->send(std::move(*request),
                     [this, prepare, lines, refreshOn401, isRetry, delivered](TransportResult outcome) {
                         if (!outcome) {
                             if (lines->failed) lines->failed(outcome.error());
                             delivered(failure(outcome.error()));
                             return;
                         }
                         if (lines->answered) lines->answered(*outcome);
                         // A non-401 status, a request that is already a retry, or a call without
                         // refresh is delivered as it came, a 401 included.
                         if (outcome->status != 401 || isRetry || !refreshOn401) {
                             delivered(std::move(*outcome));
                             return;
                         }
                         log(lines->got401);
                         // If the refresh fails, the caller gets `unauthorized`. If it succeeds,
                         // one more attempt runs with `isRetry` true, so a second 401 is delivered
                         // instead of being refreshed again.
                         refreshToken([this, prepare, lines, delivered](Result<AuthResponse> refreshed) {
                             if (!refreshed) {
                                 log(lines->refreshFailed + refreshed.error().description());
                                 if (lines->failed) lines->failed(NetworkError::unauthorized());
                                 delivered(failure(NetworkError::unauthorized()));
                                 return;
                             }
                             log(lines->refreshed);
                             attempt(prepare, lines, true, true, delivered);
                         });
                     });
}

// ---------------------------------------------------------------------------------------------
// Token refresh

bool NetworkService::isRefreshingToken() const {
    std::lock_guard lock(refreshMutex_);
    return isRefreshingToken_;
}

void NetworkService::refreshToken(Callback<AuthResponse> callback) {
    // Read before the lock, which is never held over a keychain call; the generation before the
    // token, so a sign-out after this point makes the answer stale.
    const std::uint64_t generation = Session::generation();
    // The generation is read before the token, so a sign-out between the two reads still makes the
    // answer stale.
    const auto token = loadToken();

    std::optional<ClientError> refused;
    // This placeholder is replaced inside the lock, unless the callback was queued and the
    // function returned.
    Result<HttpRequest> request = failure(NetworkError::invalidResponse());
    {
        // Testing the flag, queueing, building the request and setting the flag happen as one step,
        // so two callers never both send a refresh.
        std::lock_guard lock(refreshMutex_);
        // While a refresh is in flight, the callback waits in the queue and later receives that
        // refresh's result.
        if (isRefreshingToken_) {
            refreshCompletionQueue_.push_back(std::move(callback));
            return;
        }
        Call call("POST", RequestPath().literal("/auth/refresh"), std::nullopt, Authorization::none);
        call.lines.noBase = [] { log("RefreshToken failed: No region configured"); };
        // The refresh uses the ordinary base, so without a region it fails here and the flag stays
        // false.
        request = build(call, false);
        if (request) {
            // The JSON content type is set even though the refresh request has no body.
            request->setHeader("Content-Type", "application/json");
            // The token read before the lock is used. If it is missing, the result is
            // `unauthorized` and the flag is not set.
            if (auto added = addAuthHeader(*request, token); !added) {
                request = failure(added.error());
            } else {
                isRefreshingToken_ = true;
            }
        }
    }
    // The failure is reported outside the lock, and the flag is still false.
    if (!request) {
        callback(failure(request.error()));
        return;
    }
    log("Attempting token refresh...");
    transport_->send(std::move(*request), [this, generation, callback](TransportResult outcome) {
        const Result<AuthResponse> result = [&]() -> Result<AuthResponse> {
            if (!outcome) {
                log("RefreshToken network error: " + outcome.error().description());
                return failure(outcome.error());
            }
            log("RefreshToken response status: " + std::to_string(outcome->status));
            // A 401 from the refresh itself becomes `unauthorized` without decoding the body.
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
            const auto saved = Session::saveTokenIfGeneration(response->token, generation);
            // An empty outer result means the generation has moved on, because the session ended,
            // and the new token is not stored. An inner failure is a failure to save it.
            if (!saved) {
                log("RefreshToken discarded: the session ended while the refresh was in flight");
                return failure(NetworkError::unauthorized());
            }
            if (!*saved) {
                log("RefreshToken failed: " + saved->error().description());
                return failure(saved->error());
            }
            log("Token refresh successful, new token length: " + std::to_string(characterCount(response->token)));
            return response;
        }();

        // The first caller runs before the flag is cleared. If it asks for another refresh, that
        // request is queued and receives this same result below.
        callback(result);

        std::vector<Callback<AuthResponse>> waiters;
        {
            std::lock_guard lock(refreshMutex_);
            isRefreshingToken_ = false;
            // The queue is taken under the lock, and the waiters are called outside it, so any of
            // them can start a new refresh.
            waiters.swap(refreshCompletionQueue_);
        }
        for (auto& waiter : waiters) {
            waiter(result);
        }
    });
}

}  // namespace norvanta::client
