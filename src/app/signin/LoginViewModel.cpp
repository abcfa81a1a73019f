/*
 * Implements the sign-in screen around a FormSubmission, which owns the loading flag and the error
 * alert that the isLoading, errorMessage and showError properties read. login and
 * loginWithBiometrics both begin a submission and both reach sendLogin, whose answer comes back
 * through completionOnMain, ends the submission, updates the keychain for typed sign-ins and hands
 * the account answer to AuthState. Biometric failures are settled through onMain.
 */
#include "app/signin/LoginViewModel.h"

#include "app/KeychainService.h"
#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/PropertyAssign.h"

namespace norvanta::app {

LoginViewModel::LoginViewModel(QObject* parent) : QObject(parent), biometricManager_(BiometricAuthManager::shared()) {
    // Re-announces the three biometric button properties whenever the shared manager's
    // availability or type changes.
    connect(&biometricManager_, &BiometricAuthManager::isBiometricAvailableChanged, this,
            &LoginViewModel::biometricButtonChanged);
    connect(&biometricManager_, &BiometricAuthManager::biometricTypeChanged, this, &LoginViewModel::biometricButtonChanged);
}

void LoginViewModel::setAuthState(AuthState* state) {
    platform::assignProperty(this, authState_, state, &LoginViewModel::authStateChanged);
}

void LoginViewModel::setRoleManager(RoleManager* manager) {
    platform::assignProperty(this, roleManager_, manager, &LoginViewModel::roleManagerChanged);
}

void LoginViewModel::setEmail(const QString& value) {
    // formValidityChanged goes out with emailChanged, since isFormValid reads the e-mail.
    platform::assignProperty(this, email_, value, &LoginViewModel::emailChanged, &LoginViewModel::formValidityChanged);
}

void LoginViewModel::setPassword(const QString& value) {
    platform::assignProperty(this, password_, value, &LoginViewModel::passwordChanged, &LoginViewModel::formValidityChanged);
}

void LoginViewModel::setShowRegister(bool value) {
    platform::assignProperty(this, showRegister_, value, &LoginViewModel::showRegisterChanged);
}

void LoginViewModel::setShowJoinFamily(bool value) {
    platform::assignProperty(this, showJoinFamily_, value, &LoginViewModel::showJoinFamilyChanged);
}

void LoginViewModel::setRememberMe(bool value) { platform::assignProperty(this, rememberMe_, value, &LoginViewModel::rememberMeChanged); }

// "a@b" with the password "x" is valid; an empty password or an e-mail without "@" is not.
bool LoginViewModel::isFormValid() const { return isEmailAddress(email_) && !password_.isEmpty(); }

bool LoginViewModel::showsBiometricButton() const {
    return hasSavedCredentials_ && biometricManager_.isBiometricAvailable();
}

QString LoginViewModel::biometricSymbol() const {
    // None, and any unlisted type, falls to the generic lock symbol.
    switch (biometricManager_.biometricType()) {
    case BiometricAuthManager::BiometricType::FaceID: return QStringLiteral("faceid");
    case BiometricAuthManager::BiometricType::TouchID: return QStringLiteral("touchid");
    case BiometricAuthManager::BiometricType::None: break;
    }
    return QStringLiteral("lock.fill");
}

QString LoginViewModel::biometricName() const {
    switch (biometricManager_.biometricType()) {
    case BiometricAuthManager::BiometricType::FaceID: return QStringLiteral("Face ID");
    case BiometricAuthManager::BiometricType::TouchID: return QStringLiteral("Touch ID");
    case BiometricAuthManager::BiometricType::None: break;
    }
    return QStringLiteral("Biometric");
}

void LoginViewModel::appear() {
    // The header springs in and the form eases in; the layout animates these changes.
    platform::assignProperty(this, logoScale_, 1.0, &LoginViewModel::logoScaleChanged);
    // Targets 1, 1, 1 and 0, from the header's starting values 0.5, 0, 0 and 30.
    platform::assignProperty(this, logoOpacity_, 1.0, &LoginViewModel::logoOpacityChanged);
    platform::assignProperty(this, formOpacity_, 1.0, &LoginViewModel::formOpacityChanged);
    platform::assignProperty(this, formOffset_, 0.0, &LoginViewModel::formOffsetChanged);
    loadSavedCredentials();
}

void LoginViewModel::loadSavedCredentials() {
    auto& keychain = KeychainService::shared();
    const bool hasEmail = keychain.load(KeychainService::emailKey).has_value();
    // True only with both e-mail and password stored; the e-mail alone is still filled in and
    // turns Remember me on.
    setHasSavedCredentials(hasEmail && keychain.load(KeychainService::passwordKey).has_value());
    if (const auto email = keychain.load(KeychainService::emailKey)) {
        setEmail(QString::fromStdString(*email));
        setRememberMe(true);
    }
}

void LoginViewModel::login() {
    // begin() refuses while a request is under way; otherwise it sets loading and clears the last
    // failure text.
    if (!submission_.begin()) {
        return;
    }
    // fromFields is true, so the answer saves or removes the keychain entries according to
    // Remember me.
    sendLogin(email_.toStdString(), password_.toStdString(), true);
}

void LoginViewModel::loginWithBiometrics() {
    if (!submission_.begin()) {
        return;
    }
    const QPointer<LoginViewModel> self(this);
    // On success, loading stays on until sendLogin's answer ends the submission.
    biometricManager_.authenticate([self](std::expected<RememberedCredentials, BiometricError> outcome) {
        if (!outcome) {
            // The failure may be reported before authenticate returns; settle it on a later turn.
            onMain(self, [error = outcome.error()](LoginViewModel& view) {
                view.submission_.end();
                // A cancelled prompt ends loading without an alert; other errors show their
                // description.
                if (error == BiometricError::userCancelled) {
                    return;
                }
                view.submission_.alert().show(description(error));
            });
            return;
        }
        if (self) {
            // Remembered credentials are sent with fromFields false, leaving the keychain
            // untouched.
            self->sendLogin(outcome->email, outcome->password, false);
        }
    });
}

void LoginViewModel::sendLogin(const std::string& email, const std::string& password, bool fromFields) {
    networkService().login(
        email, password,
        completionOnMain(
            this, [email, password, fromFields](LoginViewModel& view, client::Result<records::AuthResponse> result) {
                // The submission ends first, so the button is usable again on every outcome.
                view.submission_.end();
                if (!result) {
                    view.submission_.alert().show(result.error().description());
                    return;
                }
                if (fromFields) {
                    // Remember exactly what was sent and accepted: the fields may have been edited
                    // while the request was under way.
                    auto& keychain = KeychainService::shared();
                    // rememberMe_ is read when the answer arrives, not when the request was sent;
                    // keychain results are ignored.
                    if (view.rememberMe_) {
                        (void)keychain.save(KeychainService::emailKey, email);
                        (void)keychain.save(KeychainService::passwordKey, password);
                    } else {
                        (void)keychain.remove(KeychainService::emailKey);
                        (void)keychain.remove(KeychainService::passwordKey);
                    }
                }
                // Without an AuthState the success changes nothing further; a failed saveLogin
                // shows the keychain failure through the alert.
                if (view.authState_ && !view.authState_->saveLogin(*result)) {
                    view.submission_.alert().show(client::KeychainFailure{}.description());
                }
            }));
}

void LoginViewModel::setHasSavedCredentials(bool value) {
    // showsBiometricButton reads this flag, so its signal goes out too.
    platform::assignProperty(this, hasSavedCredentials_, value, &LoginViewModel::hasSavedCredentialsChanged,
                   &LoginViewModel::biometricButtonChanged);
}

}  // namespace norvanta::app
