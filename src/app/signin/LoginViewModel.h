#pragma once

#include "app/AuthState.h"
#include "app/BiometricAuthManager.h"
#include "app/RoleManager.h"
#include "app/signin/FormFields.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace norvanta::app {

// The parent's sign-in screen: e-mail and password with "Remember me", one-tap biometric sign-in
// with the remembered credentials, and the ways to the account-creation and join-family sheets.
// A success hands the account answer to AuthState, which turns the session on; the screen itself
// never navigates.
class LoginViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::AuthState* authState READ authState WRITE setAuthState NOTIFY authStateChanged)
    Q_PROPERTY(norvanta::app::RoleManager* roleManager READ roleManager WRITE setRoleManager NOTIFY roleManagerChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(bool showRegister READ showRegister WRITE setShowRegister NOTIFY showRegisterChanged)
    Q_PROPERTY(bool showJoinFamily READ showJoinFamily WRITE setShowJoinFamily NOTIFY showJoinFamilyChanged)
    Q_PROPERTY(bool rememberMe READ rememberMe WRITE setRememberMe NOTIFY rememberMeChanged)
    Q_PROPERTY(bool hasSavedCredentials READ hasSavedCredentials NOTIFY hasSavedCredentialsChanged)
    Q_PROPERTY(double logoScale READ logoScale NOTIFY logoScaleChanged)
    Q_PROPERTY(double logoOpacity READ logoOpacity NOTIFY logoOpacityChanged)
    Q_PROPERTY(double formOpacity READ formOpacity NOTIFY formOpacityChanged)
    Q_PROPERTY(double formOffset READ formOffset NOTIFY formOffsetChanged)
    Q_PROPERTY(bool isFormValid READ isFormValid NOTIFY formValidityChanged)
    Q_PROPERTY(bool showsBiometricButton READ showsBiometricButton NOTIFY biometricButtonChanged)
    // The biometric button's symbol name and the name after "Sign in with ".
    Q_PROPERTY(QString biometricSymbol READ biometricSymbol NOTIFY biometricButtonChanged)
    Q_PROPERTY(QString biometricName READ biometricName NOTIFY biometricButtonChanged)

public:
    // Uses the shared biometric manager (made now if this is the first sign-in screen).
    explicit LoginViewModel(QObject* parent = nullptr);

    AuthState* authState() const { return authState_; }
    void setAuthState(AuthState* state);
    RoleManager* roleManager() const { return roleManager_; }
    void setRoleManager(RoleManager* manager);

    QString email() const { return email_; }
    void setEmail(const QString& value);
    QString password() const { return password_; }
    void setPassword(const QString& value);
    bool isLoading() const { return submission_.isLoading(); }
    QString errorMessage() const { return submission_.alert().message(); }
    bool showError() const { return submission_.alert().shown(); }
    void setShowError(bool value) { submission_.alert().setShown(value); }
    bool showRegister() const { return showRegister_; }
    void setShowRegister(bool value);
    bool showJoinFamily() const { return showJoinFamily_; }
    void setShowJoinFamily(bool value);
    bool rememberMe() const { return rememberMe_; }
    void setRememberMe(bool value);
    bool hasSavedCredentials() const { return hasSavedCredentials_; }
    double logoScale() const { return logoScale_; }
    double logoOpacity() const { return logoOpacity_; }
    double formOpacity() const { return formOpacity_; }
    double formOffset() const { return formOffset_; }

    // An e-mail with an "@" and a password, both as typed (nothing is trimmed).
    bool isFormValid() const;
    bool showsBiometricButton() const;
    QString biometricSymbol() const;
    QString biometricName() const;

    // Each time the screen is shown: the header and form move to their final values (the layout
    // animates them) and the remembered e-mail is filled in.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void loadSavedCredentials();
    // The sign-in button: signs in with the fields as typed.
    Q_INVOKABLE void login();
    // The biometric button: signs in with the remembered credentials once the owner has passed.
    Q_INVOKABLE void loginWithBiometrics();

signals:
    void authStateChanged();
    void roleManagerChanged();
    void emailChanged();
    void passwordChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void showRegisterChanged();
    void showJoinFamilyChanged();
    void rememberMeChanged();
    void hasSavedCredentialsChanged();
    void logoScaleChanged();
    void logoOpacityChanged();
    void formOpacityChanged();
    void formOffsetChanged();
    void formValidityChanged();
    void biometricButtonChanged();

private:
    void setHasSavedCredentials(bool value);
    void sendLogin(const std::string& email, const std::string& password, bool fromFields);

    QPointer<AuthState> authState_;
    QPointer<RoleManager> roleManager_;
    BiometricAuthManager& biometricManager_;
    QString email_;
    QString password_;
    FormSubmission<LoginViewModel> submission_{this, &LoginViewModel::isLoadingChanged,
                                               &LoginViewModel::errorMessageChanged, &LoginViewModel::showErrorChanged};
    bool showRegister_ = false;
    bool showJoinFamily_ = false;
    bool rememberMe_ = false;
    bool hasSavedCredentials_ = false;
    double logoScale_ = 0.5;
    double logoOpacity_ = 0;
    double formOpacity_ = 0;
    double formOffset_ = 30;
};

}  // namespace norvanta::app
