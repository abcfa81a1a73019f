#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <expected>
#include <functional>
#include <string>

namespace norvanta::app {

// Why a biometric sign-in did not hand back the remembered credentials.
enum class BiometricError {
    notAvailable,
    notEnrolled,
    userCancelled,
    userFallback,
    lockout,
    failed,
    noCredentialsStored,
};

// The text a person sees.
QString description(BiometricError error);

// The remembered e-mail and password, handed over once the device's owner has been verified.
struct RememberedCredentials {
    std::string email;
    std::string password;
};

// Whether the device can verify its owner by face or fingerprint, and the one-tap sign-in that
// hands back the remembered credentials once the owner passes. Keeps nothing of the result.
class BiometricAuthManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BiometricAuthManager is shared")
    Q_PROPERTY(BiometricType biometricType READ biometricType NOTIFY biometricTypeChanged)
    Q_PROPERTY(bool isBiometricAvailable READ isBiometricAvailable NOTIFY isBiometricAvailableChanged)

public:
    enum class BiometricType { None, TouchID, FaceID };
    Q_ENUM(BiometricType)

    using Completion = std::function<void(std::expected<RememberedCredentials, BiometricError>)>;

    // The reason the platform's prompt shows.
    static constexpr const char* localizedReason = "Log in to Norvanta";

    // Made on first use; its availability is read from the platform then, and only then.
    static BiometricAuthManager& shared();
    // Makes `manager` the shared instance (nullptr restores the process's own), so that a test can
    // start from a manager made under its own biometrics.
    static void installShared(BiometricAuthManager* manager);

    // Starts with no biometry and runs checkBiometricAvailability once.
    explicit BiometricAuthManager(QObject* parent = nullptr);

    BiometricType biometricType() const { return biometricType_; }
    bool isBiometricAvailable() const { return isBiometricAvailable_; }

    void checkBiometricAvailability();

    // Asks the owner for biometric verification and calls `completion` exactly once: at once, on
    // the calling thread, when no credentials are remembered or biometry cannot be evaluated;
    // otherwise on the main queue after the platform's reply.
    void authenticate(Completion completion);

signals:
    void biometricTypeChanged();
    void isBiometricAvailableChanged();

private:
    void setBiometricType(BiometricType type);
    void setIsBiometricAvailable(bool available);

    BiometricType biometricType_ = BiometricType::None;
    bool isBiometricAvailable_ = false;
};

}  // namespace norvanta::app
