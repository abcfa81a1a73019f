// The client a preview's screen talks to when its state scripts answers: the operations a state
// names are answered from its script, every other one goes the client's usual way (to the silent
// server of @service=silent, or, without a region, to a failure at once).
#pragma once

#include "client/NetworkService.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace norvanta::preview {

class ScriptedService final : public client::NetworkService {
public:
    // The body of the service's answer, read as the client reads a real one, or the client's
    // failure.
    using Outcome = std::variant<std::string, client::NetworkError>;

    explicit ScriptedService(client::ClientSettings settings) : NetworkService(std::move(settings)) {}

    // Whether `operation` (a NetworkService operation's name, e.g. "getChildren") can be scripted.
    static bool canAnswer(std::string_view operation);
    // The failure named as NetworkError's textual form ("unauthorized", "noRegionConfigured", ...,
    // or the service's own text: serverError("Email already registered")); nothing for a name it
    // has not.
    static std::optional<client::NetworkError> failureNamed(std::string_view name);

    // Adds the next outcome of `operation`. An operation's outcomes are given in order, and the
    // last one repeats.
    void script(const std::string& operation, Outcome outcome);
    // Starts every operation's outcomes from the first again, for the next screen.
    void rewind();

    // The answered operations. Answers come at once, on the calling thread, as the client gives a
    // failure found before sending: screens move to the main queue themselves either way.
    void registerAccount(const std::string& email, const std::string& password, const std::string& phone,
                         const std::string& name, const std::optional<std::string>& region,
                         client::Callback<records::AuthResponse> callback) override;
    void login(const std::string& email, const std::string& password,
               client::Callback<records::AuthResponse> callback) override;
    void deleteAccount(const std::string& password, client::Callback<void> callback) override;
    void completeEnrollment(const std::string& enrollmentCode, const std::string& deviceName,
                            const std::optional<std::string>& childId, bool isRetry,
                            client::Callback<records::CompleteEnrollmentResponse> callback) override;
    void manualEnrollment(const std::string& deviceName, const std::string& deviceType,
                          const std::optional<std::string>& deviceIP, const std::optional<std::string>& childId,
                          client::Callback<records::ManualEnrollmentResponse> callback) override;
    void getLogs(const std::vector<std::string>& deviceIds, long long seconds, long long limit,
                 client::Callback<client::GatheredLogs> callback) override;
    void getHomeNetwork(client::Callback<records::HomeNetworkResponse> callback) override;
    void updateHomeNetworkIP(client::Callback<records::UpdateHomeNetworkIPResponse> callback) override;
    void getFamily(client::Callback<records::FamilyResponse> callback) override;
    void createInvitation(const std::optional<std::string>& inviteeName,
                          client::Callback<records::CreateInvitationResponse> callback) override;
    void validateInvite(const std::string& inviteCode,
                        client::Callback<records::ValidateInviteResponse> callback) override;
    void getChildren(client::Callback<records::ChildrenResponse> callback) override;
    void getChild(const std::string& childId, client::Callback<records::ChildProfileWithDevices> callback) override;
    void initEnrollment(const std::string& deviceId, const std::string& deviceName,
                        client::Callback<records::InitEnrollmentResponse> callback) override;
    void getEnrollmentStatus(const std::string& deviceId,
                             client::Callback<records::EnrollmentStatusResponse> callback) override;
    void joinFamily(const std::string& inviteCode, const std::string& email, const std::string& password,
                    const std::string& displayName, client::Callback<records::JoinFamilyResponse> callback) override;

private:
    // The next outcome of `operation`; nothing when the state scripted none.
    std::optional<Outcome> next(const std::string& operation);
    // The next outcome of `operation` as the client would deliver it, a body read as a `Record`
    // (for `void`, any body is a success); nothing when the state scripted none.
    template <class Record>
    std::optional<client::Result<Record>> scripted(const std::string& operation);

    struct Script {
        std::vector<Outcome> outcomes;
        std::size_t given = 0;
    };
    std::mutex mutex_;  // the enrolment's status is asked on its polling thread
    std::map<std::string, Script> script_;
};

}  // namespace norvanta::preview
