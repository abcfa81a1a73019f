#pragma once

#include "app/AuthState.h"
#include "app/RoleManager.h"
#include "app/signin/AccountCreatedAlert.h"
#include "app/signin/FormFields.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The parent's account-creation screen, shown as a sheet over the sign-in screen. It checks the
// form on the device, rates the password as it is typed, and creates the account with the region
// chosen at set-up. A success signs the parent in through AuthState and closes the sheet; a
// failure is shown in an alert and keeps everything that was typed.
//
// An account the service made is there even when this device then cannot keep the session (its
// keychain refused it, say): creating it again could only be refused as already registered. The
// alert then says that the account exists and, once the person has read it, hands its e-mail
// address to the sign-in screen beneath and closes the sheet.
class RegisterViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::AuthState* authState READ authState WRITE setAuthState NOTIFY authStateChanged)
    Q_PROPERTY(norvanta::app::RoleManager* roleManager READ roleManager WRITE setRoleManager NOTIFY roleManagerChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY formChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    // The service made the account but this device did not keep its session; the alert says so.
    Q_PROPERTY(bool accountCreated READ accountCreated NOTIFY accountCreatedChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY accountCreatedChanged)
    Q_PROPERTY(QString alertButtonText READ alertButtonText NOTIFY accountCreatedChanged)
    Q_PROPERTY(double headerOpacity READ headerOpacity NOTIFY appearanceChanged)
    Q_PROPERTY(double formOpacity READ formOpacity NOTIFY appearanceChanged)
    Q_PROPERTY(double formOffset READ formOffset NOTIFY appearanceChanged)
    Q_PROPERTY(bool isFormValid READ isFormValid NOTIFY formChanged)
    Q_PROPERTY(int passwordStrength READ passwordStrength NOTIFY formChanged)
    // 0 weak, 1 fair, 2 good, 3 strong: the level of the score, which picks the meter's colour.
    Q_PROPERTY(int strengthLevel READ strengthLevel NOTIFY formChanged)
    Q_PROPERTY(QString strengthLabel READ strengthLabel NOTIFY formChanged)
    Q_PROPERTY(bool showsStrengthMeter READ showsStrengthMeter NOTIFY formChanged)
    Q_PROPERTY(bool showsMismatchWarning READ showsMismatchWarning NOTIFY formChanged)

public:
    explicit RegisterViewModel(QObject* parent = nullptr);

    AuthState* authState() const { return authState_; }
    void setAuthState(AuthState* state);
    RoleManager* roleManager() const { return roleManager_; }
    void setRoleManager(RoleManager* manager);

    QString name() const { return name_; }
    void setName(const QString& value);
    QString email() const { return email_; }
    void setEmail(const QString& value);
    QString phone() const { return phone_; }
    void setPhone(const QString& value);
    QString password() const { return password_; }
    void setPassword(const QString& value);
    QString confirmPassword() const { return confirmPassword_; }
    void setConfirmPassword(const QString& value);
    bool isLoading() const { return submission_.isLoading(); }
    QString errorMessage() const { return submission_.alert().message(); }
    bool showError() const { return submission_.alert().shown(); }
    void setShowError(bool value) { submission_.alert().setShown(value); }
    bool accountCreated() const { return accountAlert_.accountCreated(); }
    QString alertTitle() const { return accountAlert_.title(); }
    QString alertButtonText() const { return accountAlert_.buttonText(); }
    double headerOpacity() const { return headerOpacity_; }
    double formOpacity() const { return formOpacity_; }
    double formOffset() const { return formOffset_; }

    bool isFormValid() const;
    int passwordStrength() const;
    int strengthLevel() const;
    QString strengthLabel() const;
    bool showsStrengthMeter() const { return !password_.isEmpty(); }
    bool showsMismatchWarning() const;

    static int strengthOf(const QString& password);

    Q_INVOKABLE void appear();
    // The Create Account button.
    Q_INVOKABLE void registerAccount();
    // Closes the sheet (the Back button, a success); a request under way goes on.
    Q_INVOKABLE void dismiss();
    // The alert's button: it closes the alert, and once the account was made, the sheet too, for
    // the sign-in screen (signInRequested).
    Q_INVOKABLE void closeAlert();

    // What the alert says when the account was made but the device could not keep its session.
    static QString accountCreatedMessage();

signals:
    void authStateChanged();
    void roleManagerChanged();
    void formChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void appearanceChanged();
    void accountCreatedChanged();
    // The presenter closes the sheet.
    void dismissed();
    // The account exists: sign in with this e-mail address. Told just before `dismissed`.
    void signInRequested(const QString& email);

private:
    void setText(QString& field, const QString& value);

    QPointer<AuthState> authState_;
    QPointer<RoleManager> roleManager_;
    QString name_;
    QString email_;
    QString phone_;
    QString password_;
    QString confirmPassword_;
    FormSubmission<RegisterViewModel> submission_{this, &RegisterViewModel::isLoadingChanged,
                                                  &RegisterViewModel::errorMessageChanged,
                                                  &RegisterViewModel::showErrorChanged};
    AccountCreatedAlert<RegisterViewModel> accountAlert_{this, submission_.alert(),
                                                         &RegisterViewModel::accountCreatedChanged};
    double headerOpacity_ = 0;
    double formOpacity_ = 0;
    double formOffset_ = 30;
};

}  // namespace norvanta::app
