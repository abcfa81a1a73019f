// Account operations: creating an account, signing in and deleting the account.

#include "LogText.h"
#include "NetworkService.h"
#include "RequestFlow.h"
#include "platform/DefaultsStore.h"

namespace norvanta::client {

using records::AuthResponse;

// Shared answer handling for register and login. A transport failure is passed on without any line
// written here. A body that does not decode as AuthResponse is passed on after logging. Only a
// decoded answer whose token was saved reaches the caller as success.
Result<AuthResponse> NetworkService::accountAnswer(const std::string& operation,
                                                   const Result<HttpResponse>& delivered) {
    if (!delivered) {
        return failure(delivered.error());
    }
    // The status is logged before decoding, so it appears even when the body fails to decode.
    log(operation + " response status: " + std::to_string(delivered->status));
    auto response = mapRecord<AuthResponse>(delivered);
    if (!response) {
        // The body may carry a token: only its length is ever written.
        log(operation + " decode/handle error: " + response.error().description());
        log(operation + " response body length: " + std::to_string(delivered->body.size()) + " bytes");
        return response;
    }
    // The token is stored before the caller hears of success. If storing fails, the decoded answer
    // is dropped and the save error is returned instead.
    if (auto saved = Session::saveToken(response->token); !saved) {
        log(operation + " failed: " + saved.error().description());
        return failure(saved.error());
    }
    log(operation + " success for user: " + response->email);
    return response;
}

void NetworkService::registerAccount(const std::string& email, const std::string& password, const std::string& phone,
                                     const std::string& name, const std::optional<std::string>& region,
                                     Callback<AuthResponse> callback) {
    // Registration is sent with Authorization::none, like login.
    Call call("POST", RequestPath().literal("/auth/register"),
              jsonBody(records::RegisterRequest{email, password, phone, name, region}), Authorization::none);
    call.lines.noBase = [] { log("Register failed: No region configured"); };
    call.lines.addressed = [](const Attempt& attempt) {
        log("Register URL: " + attempt.url);
        // Logs the value stored under regionKey, or "nil" when none is stored.
        log("Region from UserDefaults: " + platform::defaults().string(regionKey).value_or("nil"));
    };
    call.lines.refusedURL = [](const std::string& url) { log("Invalid URL: " + url); };
    call.lines.failed = [](const ClientError& error) { log("Register network error: " + error.description()); };
    // The callback is copied into the completion, which passes it the result of accountAnswer.
    send(std::move(call),
         [callback](Result<HttpResponse> delivered) { callback(accountAnswer("Register", delivered)); });
}

void NetworkService::login(const std::string& email, const std::string& password, Callback<AuthResponse> callback) {
    Call call("POST", RequestPath().literal("/auth/login"), jsonBody(records::LoginRequest{email, password}),
              Authorization::none);
    call.lines.noBase = [] { log("Login failed: No region configured"); };
    call.lines.addressed = [](const Attempt& attempt) { log("Login URL: " + attempt.url); };
    call.lines.refusedURL = [](const std::string& url) { log("Invalid login URL: " + url); };
    call.lines.failed = [](const ClientError& error) { log("Login network error: " + error.description()); };
    send(std::move(call), [callback](Result<HttpResponse> delivered) { callback(accountAnswer("Login", delivered)); });
}

// Unlike register and login, this call names no Authorization and uses exactJsonBody. sendFor
// delivers the outcome to a Callback<void>, so no record comes back.
void NetworkService::deleteAccount(const std::string& password, Callback<void> callback) {
    sendFor(
        Call("DELETE", RequestPath().literal("/auth/account"), exactJsonBody(records::DeleteAccountRequest{password})),
        std::move(callback));
}

}  // namespace norvanta::client
