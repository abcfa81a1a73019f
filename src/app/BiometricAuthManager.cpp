/*
 * Turns the platform's biometric check into a sign-in that hands back the e-mail and password
 * remembered in the keychain. The constructor reads availability and biometry type once into two
 * notifying properties. authenticate first checks for remembered credentials and then makes a
 * fresh platform context to start the evaluation. It moves the reply to the main queue, where a
 * failure is mapped to a BiometricError and a success reads the credentials again. description
 * gives each error the text a person sees. shared returns the installed manager when one is set,
 * and otherwise a process-wide one made on its first call.
 */
#include "app/BiometricAuthManager.h"

#include "app/KeychainService.h"
#include "platform/Biometrics.h"
#include "platform/Dispatch.h"
#include "platform/PropertyAssign.h"

#include <memory>
#include <optional>
#include <utility>

namespace norvanta::app {

namespace {

using platform::BiometricEvaluationError;

// Both items must load: an e-mail without a password, or a password without an e-mail, counts as
// nothing remembered, so a half-saved sign-in is never offered.
std::optional<RememberedCredentials> loadRemembered() {
    auto& keychain = KeychainService::shared();
    auto email = keychain.load(KeychainService::emailKey);
    if (!email) {
        return std::nullopt;
    }
    auto password = keychain.load(KeychainService::passwordKey);
    if (!password) {
        return std::nullopt;
    }
    return RememberedCredentials{std::move(*email), std::move(*password)};
}

// Only errors from the authentication domain are mapped one by one. A reply with no error, an
// error from any other domain, or an authentication code not listed below all become failed.
BiometricError errorFor(const platform::BiometricReply& reply) {
    if (!reply.error || reply.error->domain != BiometricEvaluationError::Domain::authentication) {
        return BiometricError::failed;
    }
    switch (reply.error->code) {
    case BiometricEvaluationError::userCancel: return BiometricError::userCancelled;
    case BiometricEvaluationError::userFallback: return BiometricError::userFallback;
    case BiometricEvaluationError::biometryNotAvailable: return BiometricError::notAvailable;
    case BiometricEvaluationError::biometryNotEnrolled: return BiometricError::notEnrolled;
    case BiometricEvaluationError::biometryLockout: return BiometricError::lockout;
    default: return BiometricError::failed;
    }
}

}  // namespace

QString description(BiometricError error) {
    switch (error) {
    case BiometricError::notAvailable:
        return QStringLiteral("Biometric authentication is not available on this device");
    case BiometricError::notEnrolled:
        return QStringLiteral("No biometric data is enrolled. Please set up Face ID or Touch ID in Settings.");
    case BiometricError::userCancelled: return QStringLiteral("Authentication was cancelled");
    case BiometricError::userFallback: return QStringLiteral("Please enter your password");
    case BiometricError::lockout:
        return QStringLiteral("Biometric authentication is locked. Please try again later or use your password.");
    case BiometricError::failed: return QStringLiteral("Authentication failed");
    case BiometricError::noCredentialsStored: return QStringLiteral("No saved credentials found");
    }
    // Reached only if error holds a value outside the enumerators, since the switch returns for
    // each of the seven named ones.
    return QStringLiteral("Authentication failed");
}

namespace {
BiometricAuthManager* installedManager = nullptr;
}

// An installed manager takes precedence over the process's own, so after installShared(nullptr)
// calls fall back to the lazily made instance.
BiometricAuthManager& BiometricAuthManager::shared() {
    if (installedManager != nullptr) {
        return *installedManager;
    }
    // Lives for the process; never destroyed so that a late platform reply finds nothing freed.
    static auto* instance = new BiometricAuthManager();
    return *instance;
}

// The pointer is stored as given and never deleted here, so the caller keeps the manager alive
// while it is installed.
void BiometricAuthManager::installShared(BiometricAuthManager* manager) { installedManager = manager; }

BiometricAuthManager::BiometricAuthManager(QObject* parent) : QObject(parent) { checkBiometricAvailability(); }

// Each call makes a new context and sets both properties again. A device that cannot evaluate the
// policy is unavailable with type None. One that can, but reports neither Touch ID nor Face ID, is
// available with type None.
void BiometricAuthManager::checkBiometricAvailability() {
    const auto context = platform::biometrics().makeContext();
    if (context->canEvaluatePolicy()) {
        setIsBiometricAvailable(true);
        switch (context->biometryType()) {
        case platform::biometryTouchID: setBiometricType(BiometricType::TouchID); break;
        case platform::biometryFaceID: setBiometricType(BiometricType::FaceID); break;
        default: setBiometricType(BiometricType::None); break;
        }
    } else {
        setIsBiometricAvailable(false);
        setBiometricType(BiometricType::None);
    }
}

void BiometricAuthManager::authenticate(Completion completion) {
    // Checked before any prompt so the owner is never asked to verify when nothing could be handed
    // back; this result is discarded and read again after the reply.
    if (!loadRemembered()) {
        completion(std::unexpected(BiometricError::noCredentialsStored));
        return;
    }
    // The context must outlive the prompt; the reply holds it until it has run.
    std::shared_ptr<platform::BiometricContext> context = platform::biometrics().makeContext();
    // Asked of this new context rather than taken from isBiometricAvailable, so a change since the
    // constructor ran is seen here.
    if (!context->canEvaluatePolicy()) {
        completion(std::unexpected(BiometricError::notAvailable));
        return;
    }
    context->evaluatePolicy(localizedReason, [context, completion](platform::BiometricReply reply) {
        // Completion runs on the main queue whatever thread delivers the reply; reply and
        // completion are captured by value, and the context is not, so it is released once this
        // outer lambda is.
        platform::mainQueue().async([reply, completion] {
            if (!reply.success) {
                // A cancel, fallback, lockout or other failure reaches the caller as its mapped
                // BiometricError; no credentials are read on this path.
                completion(std::unexpected(errorFor(reply)));
                return;
            }
            // Read again: what counts is what is remembered once the owner has passed.
            auto credentials = loadRemembered();
            if (!credentials) {
                completion(std::unexpected(BiometricError::noCredentialsStored));
                return;
            }
            completion(std::move(*credentials));
        });
    });
}

void BiometricAuthManager::setBiometricType(BiometricType type) {
    platform::assignProperty(this, biometricType_, type, &BiometricAuthManager::biometricTypeChanged);
}

void BiometricAuthManager::setIsBiometricAvailable(bool available) {
    platform::assignProperty(this, isBiometricAvailable_, available, &BiometricAuthManager::isBiometricAvailableChanged);
}

}  // namespace norvanta::app
