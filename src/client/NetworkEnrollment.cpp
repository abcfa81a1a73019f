// Enrolment and check-in: a child device's enrolment start and status, the parent's completion of
// an enrolment, manual enrolment of consoles and TVs, and the child device's check-in.

#include "LogText.h"
#include "NetworkService.h"
#include "RequestFlow.h"

namespace norvanta::client {

namespace {

// Gives the words that appear in log lines, for example "isRetry: false".
std::string boolText(bool value) { return value ? "true" : "false"; }

// The status rule of the requests a child device sends without a token: only 200 succeeds; any
// other status is a serverError with the service's text or "Unknown error".
template <class T>
Result<T> okOnly(const Result<HttpResponse>& delivered) {
    // A transport failure is passed on unchanged.
    if (!delivered) {
        return failure(delivered.error());
    }
    // Even a 201 or 204 fails here, unlike `validateResponse`, which accepts 200–299. A 401 also
    // becomes a serverError here rather than `unauthorized`.
    if (delivered->status != 200) {
        return failure(NetworkError::serverError(serverText(*delivered, "Unknown error")));
    }
    // Only the body of a 200 is decoded, and a decode failure is the result.
    return decode<T>(delivered->body);
}

}  // namespace

void NetworkService::initEnrollment(const std::string& deviceId, const std::string& deviceName,
                                    Callback<records::InitEnrollmentResponse> callback) {
    // The enrolment base falls back to the default origin when no region is set, so an
    // unconfigured device can still begin. The platform is always sent as "ios".
    Call call("POST", RequestPath().literal("/enrollment/init"),
              jsonBody(records::InitEnrollmentRequest{deviceId, deviceName, "ios"}), Authorization::none,
              Base::enrollment);
    // The call is unauthorized, so `attempt` never refreshes on a 401, and `okOnly` turns that 401
    // into a serverError.
    send(std::move(call),
         [callback](Result<HttpResponse> delivered) { callback(okOnly<records::InitEnrollmentResponse>(delivered)); });
}

void NetworkService::getEnrollmentStatus(const std::string& deviceId,
                                         Callback<records::EnrollmentStatusResponse> callback) {
    // The device id is a path segment, and the GET has no body.
    Call call("GET", RequestPath().literal("/enrollment/status/").segment(deviceId), std::nullopt, Authorization::none,
              Base::enrollment);
    send(std::move(call), [callback](Result<HttpResponse> delivered) {
        callback(okOnly<records::EnrollmentStatusResponse>(delivered));
    });
}

void NetworkService::completeEnrollment(const std::string& enrollmentCode, const std::string& deviceName,
                                        const std::optional<std::string>& childId, bool isRetry,
                                        Callback<records::CompleteEnrollmentResponse> callback) {
    // No authorization argument is given here, unlike the child device's requests in this file.
    Call call("POST", RequestPath().literal("/enrollment/complete"),
              jsonBody(records::CompleteEnrollmentRequest{enrollmentCode, deviceName, childId}));
    // Every attempt writes its lines, the answer to a 401 included.
    call.lines.noBase = [] { log("completeEnrollment failed: No region configured"); };
    // `addressed` runs as soon as the URL is formed, before the URL checks. It runs on every
    // attempt, so on the retry after a refresh it reports the refreshed token.
    call.lines.addressed = [](const Attempt& attempt) {
        log("completeEnrollment - baseURL: " + attempt.base + ", isRetry: " + boolText(attempt.isRetry));
        log("completeEnrollment - token exists: " + boolText(loadToken().has_value()));
    };
    // `build` calls this when the body failed to encode or when no token is stored.
    call.lines.refused = [](const ClientError& error) {
        log("completeEnrollment - auth header error: " + error.description());
    };
    // This is written only once every check in `build` has passed, just before the request goes
    // out.
    call.lines.sending = [](const Attempt& attempt) { log("completeEnrollment - request URL: " + attempt.url); };
    call.lines.answered = [](const HttpResponse& response) {
        log("completeEnrollment - status: " + std::to_string(response.status));
        // The body is logged only when it is valid UTF-8; otherwise only the status line appears.
        if (isValidUTF8(response.body)) {
            log("completeEnrollment - response: " + response.body);
        }
    };
    // `attempt` also calls `failed` with `unauthorized` after a refresh fails, and the transport
    // test keeps that case out of this line.
    call.lines.failed = [](const ClientError& error) {
        // A failed refresh has written its own line.
        if (error.transportError()) {
            log("completeEnrollment - network error: " + error.description());
        }
    };
    // `attempt` logs these three texts around its 401 refresh. The refresh-failed text is a prefix
    // followed by the error's description.
    call.lines.got401 = "completeEnrollment - Got 401, attempting token refresh...";
    call.lines.refreshed = "completeEnrollment - Token refreshed, retrying request...";
    call.lines.refreshFailed = "completeEnrollment - Token refresh failed: ";
    // When the caller passes `isRetry` as true, `attempt` does not refresh on a 401. The 401 then
    // comes back as a response for `mapRecord` to turn into a failure.
    send(
        std::move(call),
        [callback](Result<HttpResponse> delivered) {
            if (!delivered) {
                callback(failure(delivered.error()));
                return;
            }
            auto response = mapRecord<records::CompleteEnrollmentResponse>(delivered);
            if (!response) {
                log("completeEnrollment - error: " + response.error().description());
            } else {
                log("completeEnrollment - success");
            }
            callback(std::move(response));
        },
        isRetry);
}

void NetworkService::manualEnrollment(const std::string& deviceName, const std::string& deviceType,
                                      const std::optional<std::string>& deviceIP,
                                      const std::optional<std::string>& childId,
                                      Callback<records::ManualEnrollmentResponse> callback) {
    // No lines are set, so this request writes nothing itself. Only a mapping failure writes the
    // body below.
    Call call("POST", RequestPath().literal("/enrollment/manual"),
              jsonBody(records::ManualEnrollmentRequest{deviceName, deviceType, deviceIP, childId}));
    send(std::move(call), [callback](Result<HttpResponse> delivered) {
        if (!delivered) {
            callback(failure(delivered.error()));
            return;
        }
        auto response = mapRecord<records::ManualEnrollmentResponse>(delivered);
        // The raw body is logged only when mapping failed and the body is valid UTF-8.
        if (!response && isValidUTF8(delivered->body)) {
            log("Manual enrollment response: " + delivered->body);
        }
        callback(std::move(response));
    });
}

void NetworkService::checkin(const std::string& deviceId, const std::string& deviceType,
                             Callback<records::CheckinResponse> callback) {
    // This uses the ordinary base, not the enrolment one, so with no region set it fails with
    // `noRegionConfigured`. No token is sent.
    Call call("POST", RequestPath().literal("/device/checkin"), jsonBody(records::CheckinRequest{deviceId, deviceType}),
              Authorization::none);
    call.lines.noBase = [] { log("checkin failed: No region configured"); };
    // Only the first 8 characters of the device id reach the log.
    call.lines.formed = [deviceId](const Attempt& attempt) {
        log("checkin - URL: " + attempt.url + ", deviceId: " + firstCharacters(deviceId, 8) + "...");
    };
    // This logs the error's diagnostic form, for example "unauthorized", rather than the text a
    // person sees.
    call.lines.failed = [](const ClientError& error) { log("checkin - network error: " + error.textualForm()); };
    send(std::move(call), [callback](Result<HttpResponse> delivered) {
        if (!delivered) {
            callback(failure(delivered.error()));
            return;
        }
        log("checkin - status: " + std::to_string(delivered->status));
        if (isValidUTF8(delivered->body)) {
            // The logged body is cut to its first 300 characters.
            log("checkin - response: " + firstCharacters(delivered->body, 300));
        }
        auto response = okOnly<records::CheckinResponse>(delivered);
        if (response) {
            log("checkin - success, doh_endpoint: " + response->dohEndpoint.value_or("nil"));
        } else if (delivered->status == 200) {
            log("checkin - decode error: " + response.error().textualForm());
        } else {
            // The body is parsed again only for this log line. "Unknown" is logged when it does
            // not parse, while the result carries okOnly's "Unknown error".
            const auto error = records::read<records::ErrorResponse>(delivered->body);
            log("checkin - server error: " + (error ? error->error : std::string("Unknown")));
        }
        callback(std::move(response));
    });
}

}  // namespace norvanta::client
