/*
 * Runs the parent's sign-in screen. Typed and remembered credentials both end in sendLogin, which
 * calls the network service, moves the answer to the main queue, clears the loading state, updates
 * the keychain for typed sign-ins and hands the account answer to AuthState. Biometric sign-in
 * first asks the shared biometric manager for the remembered credentials. isLoading guards both
 * entry points so only one request is under way, and a QPointer in each callback keeps an answer
 * that arrives after the view is gone from touching it.
 */
#include "app/signin/LoginView.h"

#include "app/KeychainService.h"
#include "app/Services.h"
#include "app/PropertyAssign.h"
#include "client/NetworkService.h"
#include "platform/Dispatch.h"

#include <utility>

namespace norvanta::app {

LoginView::LoginView(QObject* parent) : QObject(parent), biometricManager_(BiometricAuthManager::shared()) {
    // The button's visibility, symbol and name are all read from the manager, so a change in
    // either availability or type announces biometricButtonChanged.
    connect(&biometricManager_, &BiometricAuthManager::isBiometricAvailableChanged, this,
            &LoginView::biometricButtonChanged);
    connect(&biometricManager_, &BiometricAuthManager::biometricTypeChanged, this, &LoginView::biometricButtonChanged);
}

void LoginView::setAuthState(AuthState* state) {
    assignProperty(this, authState_, state, &LoginView::authStateChanged);
}

void LoginView::setRoleManager(RoleManager* manager) {
    assignProperty(this, roleManager_, manager, &LoginView::roleManagerChanged);
}

void LoginView::setEmail(const QString& value) {
    // Also announces formValidityChanged, because isFormValid reads both fields.
    assignProperty(this, email_, value, &LoginView::emailChanged, &LoginView::formValidityChanged);
}

void LoginView::setPassword(const QString& value) {
    assignProperty(this, password_, value, &LoginView::passwordChanged, &LoginView::formValidityChanged);
}

void LoginView::setShowError(bool value) { assignProperty(this, showError_, value, &LoginView::showErrorChanged); }

void LoginView::setShowRegister(bool value) {
    assignProperty(this, showRegister_, value, &LoginView::showRegisterChanged);
}

void LoginView::setShowJoinFamily(bool value) {
    assignProperty(this, showJoinFamily_, value, &LoginView::showJoinFamilyChanged);
}

void LoginView::setRememberMe(bool value) { assignProperty(this, rememberMe_, value, &LoginView::rememberMeChanged); }

bool LoginView::isFormValid() const {
    // Nothing is trimmed: "a@" with the password " " passes.
    return !email_.isEmpty() && email_.contains(QLatin1Char('@')) && !password_.isEmpty();
}

bool LoginView::showsBiometricButton() const {
    return hasSavedCredentials_ && biometricManager_.isBiometricAvailable();
}

QString LoginView::biometricSymbol() const {
    // None, and any value not listed, falls through to the generic lock symbol.
    switch (biometricManager_.biometricType()) {
    case BiometricAuthManager::BiometricType::FaceID: return QStringLiteral("faceid");
    case BiometricAuthManager::BiometricType::TouchID: return QStringLiteral("touchid");
    case BiometricAuthManager::BiometricType::None: break;
    }
    return QStringLiteral("lock.fill");
}

QString LoginView::biometricName() const {
    switch (biometricManager_.biometricType()) {
    case BiometricAuthManager::BiometricType::FaceID: return QStringLiteral("Face ID");
    case BiometricAuthManager::BiometricType::TouchID: return QStringLiteral("Touch ID");
    case BiometricAuthManager::BiometricType::None: break;
    }
    return QStringLiteral("Biometric");
}

void LoginView::appear() {
    // The header springs in and the form eases in; the layout animates these changes.
    assignProperty(this, logoScale_, 1.0, &LoginView::logoScaleChanged);
    assignProperty(this, logoOpacity_, 1.0, &LoginView::logoOpacityChanged);
    assignProperty(this, formOpacity_, 1.0, &LoginView::formOpacityChanged);
    assignProperty(this, formOffset_, 0.0, &LoginView::formOffsetChanged);
    loadSavedCredentials();
}

void LoginView::loadSavedCredentials() {
    auto& keychain = KeychainService::shared();
    // The button needs both stored items; an e-mail alone still fills the field and turns Remember
    // me on, but biometric sign-in stays hidden.
    const bool hasEmail = keychain.load(KeychainService::emailKey).has_value();
    setHasSavedCredentials(hasEmail && keychain.load(KeychainService::passwordKey).has_value());
    if (const auto email = keychain.load(KeychainService::emailKey)) {
        setEmail(QString::fromStdString(*email));
        setRememberMe(true);
    }
}

void LoginView::login() {
    // A second press while a request is under way sends nothing.
    if (isLoading_) {
        return;
    }
    setIsLoading(true);
    // Clears the previous failure text before the new attempt.
    setErrorMessage(QString());
    // Typed credentials, so the answer updates the keychain according to Remember me.
    sendLogin(email_.toStdString(), password_.toStdString(), true);
}

void LoginView::loginWithBiometrics() {
    if (isLoading_) {
        return;
    }
    setIsLoading(true);
    setErrorMessage(QString());
    const QPointer<LoginView> self(this);
    // isLoading stays true through the prompt and, on success, until sendLogin's answer clears it.
    biometricManager_.authenticate([self](std::expected<RememberedCredentials, BiometricError> outcome) {
        if (!outcome) {
            // The failure may be reported before authenticate returns; settle it on a later turn.
            const BiometricError error = outcome.error();
            platform::mainQueue().async([self, error] {
                if (!self) {
                    return;
                }
                self->setIsLoading(false);
                // Cancelling at the prompt only ends loading; no alert is shown.
                if (error == BiometricError::userCancelled) {
                    return;
                }
                self->showFailure(description(error));
            });
            return;
        }
        if (self) {
            // Remembered credentials are sent with fromFields false, so the keychain is left as it
            // is; if the view is gone, nothing is sent.
            self->sendLogin(outcome->email, outcome->password, false);
        }
    });
}

void LoginView::sendLogin(const std::string& email, const std::string& password, bool fromFields) {
    const QPointer<LoginView> self(this);
    networkService().login(
        email, password, [self, email, password, fromFields](client::Result<records::AuthResponse> result) {
            platform::mainQueue().async([self, email, password, fromFields, result = std::move(result)] {
                if (!self) {
                    return;
                }
                // Loading ends on every outcome, success or failure, before anything else.
                self->setIsLoading(false);
                if (!result) {
                    self->showFailure(QString::fromStdString(result.error().description()));
                    return;
                }
                if (fromFields) {
                    // Remember exactly what was sent and accepted: the fields may have been edited
                    // while the request was under way.
                    auto& keychain = KeychainService::shared();
                    // Remember me is read when the answer arrives, so toggling it during the
                    // request still counts; save and remove results are ignored.
                    if (self->rememberMe_) {
                        (void)keychain.save(KeychainService::emailKey, email);
                        (void)keychain.save(KeychainService::passwordKey, password);
                    } else {
                        (void)keychain.remove(KeychainService::emailKey);
                        (void)keychain.remove(KeychainService::passwordKey);
                    }
                }
                // With no AuthState set, a valid answer signs nobody in and shows nothing; a false
                // saveLogin shows the keychain failure instead.
                if (self->authState_ && !self->authState_->saveLogin(*result)) {
                    self->showFailure(QString::fromStdString(client::KeychainFailure{}.description()));
                }
            });
        });
}

void LoginView::showFailure(const QString& message) {
    // Message first, so the alert has its text when it opens.
    setErrorMessage(message);
    setShowError(true);
}

void LoginView::setIsLoading(bool value) { assignProperty(this, isLoading_, value, &LoginView::isLoadingChanged); }

void LoginView::setErrorMessage(const QString& value) {
    assignProperty(this, errorMessage_, value, &LoginView::errorMessageChanged);
}

void LoginView::setHasSavedCredentials(bool value) {
    // Both signals go out, since showsBiometricButton depends on this flag.
    assignProperty(this, hasSavedCredentials_, value, &LoginView::hasSavedCredentialsChanged,
                   &LoginView::biometricButtonChanged);
}

}  // namespace norvanta::app
