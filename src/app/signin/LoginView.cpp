#include "app/signin/LoginView.h"

#include "app/KeychainService.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/Dispatch.h"

#include <utility>

namespace norvanta::app {

LoginView::LoginView(QObject* parent) : QObject(parent), biometricManager_(BiometricAuthManager::shared()) {
    connect(&biometricManager_, &BiometricAuthManager::isBiometricAvailableChanged, this,
            &LoginView::biometricButtonChanged);
    connect(&biometricManager_, &BiometricAuthManager::biometricTypeChanged, this, &LoginView::biometricButtonChanged);
}

void LoginView::setAuthState(AuthState* state) {
    if (authState_ == state) {
        return;
    }
    authState_ = state;
    emit authStateChanged();
}

void LoginView::setRoleManager(RoleManager* manager) {
    if (roleManager_ == manager) {
        return;
    }
    roleManager_ = manager;
    emit roleManagerChanged();
}

void LoginView::setEmail(const QString& value) {
    if (email_ == value) {
        return;
    }
    email_ = value;
    emit emailChanged();
    emit formValidityChanged();
}

void LoginView::setPassword(const QString& value) {
    if (password_ == value) {
        return;
    }
    password_ = value;
    emit passwordChanged();
    emit formValidityChanged();
}

void LoginView::setShowError(bool value) {
    if (showError_ == value) {
        return;
    }
    showError_ = value;
    emit showErrorChanged();
}

void LoginView::setShowRegister(bool value) {
    if (showRegister_ == value) {
        return;
    }
    showRegister_ = value;
    emit showRegisterChanged();
}

void LoginView::setShowJoinFamily(bool value) {
    if (showJoinFamily_ == value) {
        return;
    }
    showJoinFamily_ = value;
    emit showJoinFamilyChanged();
}

void LoginView::setRememberMe(bool value) {
    if (rememberMe_ == value) {
        return;
    }
    rememberMe_ = value;
    emit rememberMeChanged();
}

bool LoginView::isFormValid() const {
    return !email_.isEmpty() && email_.contains(QLatin1Char('@')) && !password_.isEmpty();
}

bool LoginView::showsBiometricButton() const {
    return hasSavedCredentials_ && biometricManager_.isBiometricAvailable();
}

QString LoginView::biometricSymbol() const {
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
    if (logoScale_ != 1.0) {
        logoScale_ = 1.0;
        emit logoScaleChanged();
    }
    if (logoOpacity_ != 1.0) {
        logoOpacity_ = 1.0;
        emit logoOpacityChanged();
    }
    if (formOpacity_ != 1.0) {
        formOpacity_ = 1.0;
        emit formOpacityChanged();
    }
    if (formOffset_ != 0.0) {
        formOffset_ = 0.0;
        emit formOffsetChanged();
    }
    loadSavedCredentials();
}

void LoginView::loadSavedCredentials() {
    auto& keychain = KeychainService::shared();
    const bool hasEmail = keychain.load(KeychainService::emailKey).has_value();
    setHasSavedCredentials(hasEmail && keychain.load(KeychainService::passwordKey).has_value());
    if (const auto email = keychain.load(KeychainService::emailKey)) {
        setEmail(QString::fromStdString(*email));
        setRememberMe(true);
    }
}

void LoginView::login() {
    if (isLoading_) {
        return;
    }
    setIsLoading(true);
    setErrorMessage(QString());
    sendLogin(email_.toStdString(), password_.toStdString(), true);
}

void LoginView::loginWithBiometrics() {
    if (isLoading_) {
        return;
    }
    setIsLoading(true);
    setErrorMessage(QString());
    const QPointer<LoginView> self(this);
    biometricManager_.authenticate([self](std::expected<RememberedCredentials, BiometricError> outcome) {
        if (!outcome) {
            // The failure may be reported before authenticate returns; settle it on a later turn.
            const BiometricError error = outcome.error();
            platform::mainQueue().async([self, error] {
                if (!self) {
                    return;
                }
                self->setIsLoading(false);
                if (error == BiometricError::userCancelled) {
                    return;
                }
                self->showFailure(description(error));
            });
            return;
        }
        if (self) {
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
                self->setIsLoading(false);
                if (!result) {
                    self->showFailure(QString::fromStdString(result.error().description()));
                    return;
                }
                if (fromFields) {
                    // Remember exactly what was sent and accepted: the fields may have been edited
                    // while the request was under way.
                    auto& keychain = KeychainService::shared();
                    if (self->rememberMe_) {
                        (void)keychain.save(KeychainService::emailKey, email);
                        (void)keychain.save(KeychainService::passwordKey, password);
                    } else {
                        (void)keychain.remove(KeychainService::emailKey);
                        (void)keychain.remove(KeychainService::passwordKey);
                    }
                }
                if (self->authState_) {
                    self->authState_->saveLogin(*result);
                }
            });
        });
}

void LoginView::showFailure(const QString& message) {
    setErrorMessage(message);
    setShowError(true);
}

void LoginView::setIsLoading(bool value) {
    if (isLoading_ == value) {
        return;
    }
    isLoading_ = value;
    emit isLoadingChanged();
}

void LoginView::setErrorMessage(const QString& value) {
    if (errorMessage_ == value) {
        return;
    }
    errorMessage_ = value;
    emit errorMessageChanged();
}

void LoginView::setHasSavedCredentials(bool value) {
    if (hasSavedCredentials_ == value) {
        return;
    }
    hasSavedCredentials_ = value;
    emit hasSavedCredentialsChanged();
    emit biometricButtonChanged();
}

}  // namespace norvanta::app
