#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace norvanta::platform {

// Verifying the device's owner by biometry (device-owner authentication with biometrics).
//
// A context is made fresh for each use, as the phone platform wants: it answers whether the
// policy can be evaluated now, which kind of biometry the device has, and evaluates the policy by
// prompting the owner. The reply of an evaluation arrives later on a thread of the platform's, not
// on the main queue.

// The platform's biometry kinds, by their numbers: 0 none, 1 fingerprint, 2 face; other numbers
// are kinds this code does not know.
using BiometryKind = int;
inline constexpr BiometryKind biometryNone = 0;
inline constexpr BiometryKind biometryTouchID = 1;
inline constexpr BiometryKind biometryFaceID = 2;

// An error that came with a failed evaluation. Authentication errors carry the platform's codes
// below; an error of any other domain is passed on as it came.
struct BiometricEvaluationError {
    enum class Domain { authentication, other };
    Domain domain = Domain::authentication;
    int code = 0;

    // The authentication codes the application tells apart (others exist).
    static constexpr int authenticationFailed = -1;
    static constexpr int userCancel = -2;
    static constexpr int userFallback = -3;
    static constexpr int systemCancel = -4;
    static constexpr int biometryNotAvailable = -6;
    static constexpr int biometryNotEnrolled = -7;
    static constexpr int biometryLockout = -8;

    friend bool operator==(const BiometricEvaluationError&, const BiometricEvaluationError&) = default;
};

// The reply of an evaluation: success, or failure with an error or (rarely) without one.
struct BiometricReply {
    bool success = false;
    std::optional<BiometricEvaluationError> error;

    static BiometricReply succeeded() { return {true, std::nullopt}; }
    static BiometricReply failedWith(int authenticationCode) {
        return {false, BiometricEvaluationError{BiometricEvaluationError::Domain::authentication, authenticationCode}};
    }
};

class BiometricContext {
public:
    using Reply = std::function<void(BiometricReply)>;
    virtual ~BiometricContext() = default;
    virtual bool canEvaluatePolicy() = 0;
    // Meaningful after canEvaluatePolicy() has been asked.
    virtual BiometryKind biometryType() = 0;
    // Shows the platform's prompt with `localizedReason`; `reply` runs once, on a platform thread.
    virtual void evaluatePolicy(const std::string& localizedReason, Reply reply) = 0;
};

class Biometrics {
public:
    virtual ~Biometrics() = default;
    virtual std::unique_ptr<BiometricContext> makeContext() = 0;
};

// A machine without biometric hardware: the policy can never be evaluated, the kind is none, and
// an evaluation asked for anyway fails with biometry-not-available.
class UnavailableBiometrics final : public Biometrics {
public:
    std::unique_ptr<BiometricContext> makeContext() override;
};

// The biometrics in force: the installed one, else UnavailableBiometrics (this machine has no
// biometric hardware the application could use).
Biometrics& biometrics();
void installBiometrics(Biometrics* biometrics);

}  // namespace norvanta::platform
