// Children and child policies: the child profiles with their devices, and each child's policy
// with its blocked and allowed domains.

#include "LogText.h"
#include "NetworkService.h"
#include "RequestFlow.h"

#include <functional>

namespace norvanta::client {

namespace {

// The path of one child: the fixed "/children/" goes in with literal() and the id with segment().
// Every per-child call below extends this path.
RequestPath childPath(const std::string& childId) { return RequestPath().literal("/children/").segment(childId); }

// The lines getChildren and createChild write: the URL once, then the status, the start of the
// body and what it read as.
template <class T>
void logAnswer(const std::string& operation, const Result<HttpResponse>& delivered, const Result<T>& response,
               const std::function<std::string(const T&)>& success) {
    // A transport failure writes nothing here. Only a delivered answer gets its status, body and
    // outcome logged.
    if (!delivered) {
        return;
    }
    log(operation + " - status: " + std::to_string(delivered->status));
    // A body that is not well-formed UTF-8 is left out of the log entirely. A valid one is cut to
    // its first 500 user-perceived characters.
    if (isValidUTF8(delivered->body)) {
        log(operation + " - response: " + firstCharacters(delivered->body, 500));
    }
    if (!response) {
        // Decode failures are written with textualForm(), unlike the description() used for
        // network errors.
        log(operation + " - decode error: " + response.error().textualForm());
    } else {
        log(operation + " - " + success(*response));
    }
}

}  // namespace

// Lists the children and writes log lines at each stage. The decoded list is logged by its count,
// not its content.
void NetworkService::getChildren(Callback<records::ChildrenResponse> callback) {
    Call call("GET", RequestPath().literal("/children"));
    call.lines.noBase = [] { log("getChildren failed: No region configured"); };
    call.lines.formed = [](const Attempt& attempt) {
        // The URL is written only on the first attempt, so a retry adds no second URL line.
        if (!attempt.isRetry) log("getChildren - URL: " + attempt.url);
    };
    // The chained assignment gives refused and failed the same logging handler.
    call.lines.refused =
        call.lines.failed = [](const ClientError& error) { log("getChildren - error: " + error.description()); };
    send(std::move(call), [callback](Result<HttpResponse> delivered) {
        // Decoding happens before logging, so logAnswer can report both the status and body and
        // how they read. The callback receives the decoded result afterwards.
        auto response = mapRecord<records::ChildrenResponse>(delivered);
        logAnswer<records::ChildrenResponse>("getChildren", delivered, response, [](const auto& children) {
            return "decoded " + std::to_string(children.children.size()) + " children";
        });
        callback(std::move(response));
    });
}

void NetworkService::createChild(const std::string& name, const std::optional<std::string>& photoURL,
                                 std::optional<std::int64_t> birthYear,
                                 Callback<records::ChildProfileWithDevices> callback) {
    Call call("POST", RequestPath().literal("/children"),
              jsonBody(records::CreateChildRequest{name, photoURL, birthYear}));
    call.lines.noBase = [] { log("createChild failed: No region configured"); };
    // name is captured by copy, so the lambda does not depend on the caller's string.
    call.lines.formed = [name](const Attempt& attempt) {
        if (!attempt.isRetry) log("createChild - URL: " + attempt.url + ", name: " + name);
    };
    call.lines.refused =
        call.lines.failed = [](const ClientError& error) { log("createChild - error: " + error.description()); };
    send(std::move(call), [callback](Result<HttpResponse> delivered) {
        auto response = mapRecord<records::ChildProfileWithDevices>(delivered);
        logAnswer<records::ChildProfileWithDevices>("createChild", delivered, response, [](const auto& child) {
            return "success: " + child.name + " (id: " + child.id + ")";
        });
        callback(std::move(response));
    });
}

// From here on, calls go through sendFor and write no log lines of their own.
void NetworkService::getChild(const std::string& childId, Callback<records::ChildProfileWithDevices> callback) {
    sendFor(Call("GET", childPath(childId)), std::move(callback));
}

void NetworkService::updateChild(const std::string& childId, const std::optional<std::string>& name,
                                 const std::optional<std::string>& photoURL, std::optional<std::int64_t> birthYear,
                                 Callback<records::ChildProfile> callback) {
    // Each field is optional and copied as given, so an absent argument stays absent in the
    // request record.
    records::UpdateChildRequest body;
    body.name = name;
    body.photoURL = photoURL;
    body.birthYear = birthYear;
    sendFor(Call("PUT", childPath(childId), jsonBody(body)), std::move(callback));
}

void NetworkService::deleteChild(const std::string& childId, Callback<void> callback) {
    sendFor(Call("DELETE", childPath(childId)), std::move(callback));
}

void NetworkService::linkDeviceToChild(const std::string& childId, const std::string& deviceId,
                                       Callback<void> callback) {
    // Linking sends the device id in a JSON body, while unlinking below puts it in the path as a
    // segment.
    sendFor(Call("POST", childPath(childId).literal("/devices"), jsonBody(records::LinkDeviceRequest{deviceId})),
            std::move(callback));
}

void NetworkService::unlinkDeviceFromChild(const std::string& childId, const std::string& deviceId,
                                           Callback<void> callback) {
    sendFor(Call("DELETE", childPath(childId).literal("/devices/").segment(deviceId)), std::move(callback));
}

// Sets whether the child is blocked, and the block mode, in one PUT. The callback gets the child's
// ChildPolicy.
void NetworkService::updateChildPolicy(const std::string& childId, bool isBlocked, const std::string& blockMode,
                                       Callback<records::ChildPolicy> callback) {
    sendFor(Call("PUT", childPath(childId).literal("/policy"),
                 jsonBody(records::UpdateChildPolicyRequest{isBlocked, blockMode})),
            std::move(callback));
}

// Adding a blocked domain posts it in a body. Removing it names the domain as a path segment with
// DELETE, and the allow list below follows the same pattern.
void NetworkService::blockChildDomain(const std::string& childId, const std::string& domain,
                                      Callback<records::ChildPolicy> callback) {
    sendFor(Call("POST", childPath(childId).literal("/policy/block"), jsonBody(records::AddDomainRequest{domain})),
            std::move(callback));
}

void NetworkService::unblockChildDomain(const std::string& childId, const std::string& domain,
                                        Callback<records::ChildPolicy> callback) {
    sendFor(Call("DELETE", childPath(childId).literal("/policy/block/").segment(domain)), std::move(callback));
}

// Like blocking, each allow-list change answers with the child's whole ChildPolicy.
void NetworkService::allowChildDomain(const std::string& childId, const std::string& domain,
                                      Callback<records::ChildPolicy> callback) {
    sendFor(Call("POST", childPath(childId).literal("/policy/allow"), jsonBody(records::AddDomainRequest{domain})),
            std::move(callback));
}

void NetworkService::removeChildAllowedDomain(const std::string& childId, const std::string& domain,
                                              Callback<records::ChildPolicy> callback) {
    sendFor(Call("DELETE", childPath(childId).literal("/policy/allow/").segment(domain)), std::move(callback));
}

}  // namespace norvanta::client
