/*
 * Each overridden operation first asks `scripted` for an outcome. A scripted failure becomes the
 * client's error; a body is read through records::read as a real answer is. Either way the
 * callback gets it at once, on the calling thread. With nothing scripted, the call goes on to
 * NetworkService's own implementation. Outcomes sit in one list per operation behind a mutex; they
 * are given in order and the last one repeats, and `rewind` only resets the counters.
 */
#include "ScriptedService.h"

#include "records/Coding.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace norvanta::preview {

using client::Callback;
using client::ClientError;
using client::NetworkError;
using client::Result;

namespace {

// The operations overridden below, by name.
constexpr std::array answeredOperations = {
    "registerAccount",    "deleteAccount",       "login",
    "completeEnrollment", "manualEnrollment",    "getLogs",
    "getHomeNetwork",     "updateHomeNetworkIP", "getFamily",
    "createInvitation",   "validateInvite",      "getChildren",
    "getChild",           "initEnrollment",      "getEnrollmentStatus",
    "joinFamily",
};

// The textual form of a failure that carries the service's text, around that text (see
// NetworkError::textualForm).
constexpr std::string_view serverErrorOpening = "serverError(\"";
constexpr std::string_view serverErrorClosing = "\")";

}  // namespace

// The match is exact and case-sensitive against answeredOperations. An operation missing from that
// array is refused by the preview's settings before anything is scripted, even when it is
// overridden here.
bool ScriptedService::canAnswer(std::string_view operation) {
    return std::find(answeredOperations.begin(), answeredOperations.end(), operation) != answeredOperations.end();
}

// The fixed failures are tried first by their textual form. Only after that is the serverError
// wrapper stripped. For example, serverError("Email already registered") loses its 13-character
// opening and 2-character closing, leaving the service text. Inner quotes and line breaks are kept
// as they stand.
std::optional<NetworkError> ScriptedService::failureNamed(std::string_view name) {
    for (const NetworkError& failure :
         {NetworkError::invalidResponse(), NetworkError::unauthorized(), NetworkError::forbidden(),
          NetworkError::notFound(), NetworkError::encodingError(), NetworkError::noRegionConfigured()}) {
        if (failure.textualForm() == name) return failure;
    }
    // The length check keeps the prefix and suffix from overlapping. The 14-character
    // serverError(") starts and ends with both, yet falls short of 15 and is refused.
    if (name.size() >= serverErrorOpening.size() + serverErrorClosing.size() && name.starts_with(serverErrorOpening) &&
        name.ends_with(serverErrorClosing)) {
        name.remove_prefix(serverErrorOpening.size());
        name.remove_suffix(serverErrorClosing.size());
        return NetworkError::serverError(std::string(name));
    }
    return std::nullopt;
}

// operator[] creates the operation's script on first use. Outcomes are appended in call order, and
// the counter is left alone.
void ScriptedService::script(const std::string& operation, Outcome outcome) {
    std::lock_guard lock(mutex_);
    script_[operation].outcomes.push_back(std::move(outcome));
}

// The outcomes stay and only the counters go back to zero. render calls this before each
// appearance, so the dark image sees the same answers as the light one.
void ScriptedService::rewind() {
    std::lock_guard lock(mutex_);
    for (auto& [operation, script] : script_) script.given = 0;
}

// The lock matters because the enrolment status is asked from its polling thread. Without the
// empty check, size() - 1 would wrap around.
std::optional<ScriptedService::Outcome> ScriptedService::next(const std::string& operation) {
    std::lock_guard lock(mutex_);
    const auto found = script_.find(operation);
    if (found == script_.end() || found->second.outcomes.empty()) return std::nullopt;
    Script& script = found->second;
    // With three outcomes, calls one to three return indices 0, 1 and 2. Every later call returns
    // 2, while `given` keeps growing.
    return script.outcomes[std::min(script.given++, script.outcomes.size() - 1)];
}

// nullopt means "not scripted" and tells the caller to fall through. A read that fails is
// delivered as a ClientError built from the reader's error, just as a malformed real answer would
// be.
template <class Record>
std::optional<Result<Record>> ScriptedService::scripted(const std::string& operation) {
    std::optional<Outcome> outcome = next(operation);
    if (!outcome) return std::nullopt;
    if (const auto* failure = std::get_if<NetworkError>(&*outcome)) {
        return Result<Record>(std::unexpected(ClientError(*failure)));
    }
    if constexpr (std::is_void_v<Record>) {
        return Result<void>();
    } else {
        auto read = records::read<Record>(std::get<std::string>(*outcome));
        if (!read) return Result<Record>(std::unexpected(ClientError(read.error())));
        return Result<Record>(std::move(*read));
    }
}

void ScriptedService::registerAccount(const std::string& email, const std::string& password, const std::string& phone,
                                      const std::string& name, const std::optional<std::string>& region,
                                      Callback<records::AuthResponse> callback) {
    // Returning the callback's void result ends the method, so a scripted call never also goes to
    // the network. The qualified base call below runs NetworkService's implementation rather than
    // this override. The arguments are ignored whenever an answer is scripted.
    if (auto result = scripted<records::AuthResponse>("registerAccount")) return callback(std::move(*result));
    NetworkService::registerAccount(email, password, phone, name, region, std::move(callback));
}

void ScriptedService::login(const std::string& email, const std::string& password,
                            Callback<records::AuthResponse> callback) {
    if (auto result = scripted<records::AuthResponse>("login")) return callback(std::move(*result));
    NetworkService::login(email, password, std::move(callback));
}

void ScriptedService::deleteAccount(const std::string& password, Callback<void> callback) {
    if (auto result = scripted<void>("deleteAccount")) return callback(std::move(*result));
    NetworkService::deleteAccount(password, std::move(callback));
}

void ScriptedService::completeEnrollment(const std::string& enrollmentCode, const std::string& deviceName,
                                         const std::optional<std::string>& childId, bool isRetry,
                                         Callback<records::CompleteEnrollmentResponse> callback) {
    if (auto result = scripted<records::CompleteEnrollmentResponse>("completeEnrollment"))
        return callback(std::move(*result));
    NetworkService::completeEnrollment(enrollmentCode, deviceName, childId, isRetry, std::move(callback));
}

void ScriptedService::manualEnrollment(const std::string& deviceName, const std::string& deviceType,
                                       const std::optional<std::string>& deviceIP,
                                       const std::optional<std::string>& childId,
                                       Callback<records::ManualEnrollmentResponse> callback) {
    if (auto result = scripted<records::ManualEnrollmentResponse>("manualEnrollment"))
        return callback(std::move(*result));
    NetworkService::manualEnrollment(deviceName, deviceType, deviceIP, childId, std::move(callback));
}

// The script holds one answer of the service's logs, for every device asked about at once.
void ScriptedService::getLogs(const std::vector<std::string>& deviceIds, long long seconds, long long limit,
                              Callback<client::GatheredLogs> callback) {
    // The body is read as a DNSLogsResponse, and only its `logs` are passed on. The error is
    // re-wrapped because the two Result types differ. deviceIds, seconds and limit play no part in
    // a scripted answer.
    if (auto result = scripted<records::DNSLogsResponse>("getLogs")) {
        if (!*result) return callback(std::unexpected(result->error()));
        return callback(std::move((*result)->logs));
    }
    NetworkService::getLogs(deviceIds, seconds, limit, std::move(callback));
}

void ScriptedService::getHomeNetwork(Callback<records::HomeNetworkResponse> callback) {
    if (auto result = scripted<records::HomeNetworkResponse>("getHomeNetwork")) return callback(std::move(*result));
    NetworkService::getHomeNetwork(std::move(callback));
}

void ScriptedService::updateHomeNetworkIP(Callback<records::UpdateHomeNetworkIPResponse> callback) {
    if (auto result = scripted<records::UpdateHomeNetworkIPResponse>("updateHomeNetworkIP"))
        return callback(std::move(*result));
    NetworkService::updateHomeNetworkIP(std::move(callback));
}

void ScriptedService::getFamily(Callback<records::FamilyResponse> callback) {
    if (auto result = scripted<records::FamilyResponse>("getFamily")) return callback(std::move(*result));
    NetworkService::getFamily(std::move(callback));
}

void ScriptedService::createInvitation(const std::optional<std::string>& inviteeName,
                                       Callback<records::CreateInvitationResponse> callback) {
    if (auto result = scripted<records::CreateInvitationResponse>("createInvitation"))
        return callback(std::move(*result));
    NetworkService::createInvitation(inviteeName, std::move(callback));
}

void ScriptedService::validateInvite(const std::string& inviteCode,
                                     Callback<records::ValidateInviteResponse> callback) {
    if (auto result = scripted<records::ValidateInviteResponse>("validateInvite")) return callback(std::move(*result));
    NetworkService::validateInvite(inviteCode, std::move(callback));
}

void ScriptedService::getChildren(Callback<records::ChildrenResponse> callback) {
    if (auto result = scripted<records::ChildrenResponse>("getChildren")) return callback(std::move(*result));
    NetworkService::getChildren(std::move(callback));
}

void ScriptedService::getChild(const std::string& childId, Callback<records::ChildProfileWithDevices> callback) {
    // childId is ignored. Every child gets the same sequence of scripted answers, one per load.
    if (auto result = scripted<records::ChildProfileWithDevices>("getChild")) return callback(std::move(*result));
    NetworkService::getChild(childId, std::move(callback));
}

void ScriptedService::initEnrollment(const std::string& deviceId, const std::string& deviceName,
                                     Callback<records::InitEnrollmentResponse> callback) {
    if (auto result = scripted<records::InitEnrollmentResponse>("initEnrollment")) return callback(std::move(*result));
    NetworkService::initEnrollment(deviceId, deviceName, std::move(callback));
}

void ScriptedService::getEnrollmentStatus(const std::string& deviceId,
                                          Callback<records::EnrollmentStatusResponse> callback) {
    // Each poll takes the next outcome, so scripted statuses play out in order and then the last
    // one repeats. The answer is delivered on the polling thread that asked.
    if (auto result = scripted<records::EnrollmentStatusResponse>("getEnrollmentStatus"))
        return callback(std::move(*result));
    NetworkService::getEnrollmentStatus(deviceId, std::move(callback));
}

void ScriptedService::joinFamily(const std::string& inviteCode, const std::string& email, const std::string& password,
                                 const std::string& displayName, Callback<records::JoinFamilyResponse> callback) {
    if (auto result = scripted<records::JoinFamilyResponse>("joinFamily")) return callback(std::move(*result));
    NetworkService::joinFamily(inviteCode, email, password, displayName, std::move(callback));
}

}  // namespace norvanta::preview
