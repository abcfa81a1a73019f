#pragma once

#include "app/AuthState.h"
#include "app/ErrorAlert.h"
#include "app/signin/AccountCreatedAlert.h"
#include "client/ClientError.h"
#include "records/FamilyRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace norvanta::parent {

// The sheet on which a further parent joins a family: the invitation code is checked with the
// service first, then one request creates the parent's account in that family and signs it in.
//
// The answer of a check belongs to the code that was sent, not to whatever the field holds when it
// arrives: the code stays editable while it is checked, so the join sends the code the service
// confirmed, kept beside its answer. Otherwise a parent could be shown one family and join another.
//
// A join the service accepted has made the account and used up the invitation, even when this
// device then cannot keep the session (its keychain refused it, say): joining again could only fail.
// The sheet then says that the account exists and, once the person has read it, hands its e-mail
// address to the sign-in screen beneath and closes.
class JoinFamilyViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::AuthState* authState READ authState WRITE setAuthState NOTIFY authStateChanged)
    Q_PROPERTY(QString inviteCode READ inviteCode WRITE setInviteCode NOTIFY inviteCodeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY formChanged)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY formChanged)
    Q_PROPERTY(bool isValidating READ isValidating NOTIFY isValidatingChanged)
    Q_PROPERTY(bool isJoining READ isJoining NOTIFY isJoiningChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    // The service made the account but this device did not keep its session; the alert says so.
    Q_PROPERTY(bool accountCreated READ accountCreated NOTIFY accountCreatedChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY accountCreatedChanged)
    Q_PROPERTY(QString alertButtonText READ alertButtonText NOTIFY accountCreatedChanged)
    Q_PROPERTY(bool showScanner READ showScanner WRITE setShowScanner NOTIFY showScannerChanged)
    // From six characters on: "Validate Code" can act and is drawn on the gradient.
    Q_PROPERTY(bool codeLongEnough READ codeLongEnough NOTIFY inviteCodeChanged)
    Q_PROPERTY(bool isAccountStep READ isAccountStep NOTIFY validationResultChanged)
    Q_PROPERTY(bool showsInvalidCard READ showsInvalidCard NOTIFY validationResultChanged)
    Q_PROPERTY(QString invalidText READ invalidText NOTIFY validationResultChanged)
    Q_PROPERTY(QString familyName READ familyName NOTIFY validationResultChanged)
    Q_PROPERTY(QString invitedBy READ invitedBy NOTIFY validationResultChanged)
    Q_PROPERTY(bool hasFamilyName READ hasFamilyName NOTIFY validationResultChanged)
    Q_PROPERTY(bool hasInvitedBy READ hasInvitedBy NOTIFY validationResultChanged)
    // The code the service confirmed, which a join sends; empty without a valid answer.
    Q_PROPERTY(QString validatedCode READ validatedCode NOTIFY validationResultChanged)
    Q_PROPERTY(bool showsMatchRow READ showsMatchRow NOTIFY formChanged)
    Q_PROPERTY(bool passwordsMatch READ passwordsMatch NOTIFY formChanged)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY canJoinChanged)

public:
    explicit JoinFamilyViewModel(QObject* parent = nullptr);

    app::AuthState* authState() const { return authState_; }
    void setAuthState(app::AuthState* state);

    QString inviteCode() const { return inviteCode_; }
    // Every change is stored upper-cased, whole; nothing trims or shortens it. A value that differs
    // from what is stored only in case is announced too, so the field shows the capitals.
    void setInviteCode(const QString& value);
    QString email() const { return email_; }
    void setEmail(const QString& value);
    QString password() const { return password_; }
    void setPassword(const QString& value);
    QString confirmPassword() const { return confirmPassword_; }
    void setConfirmPassword(const QString& value);
    QString displayName() const { return displayName_; }
    void setDisplayName(const QString& value);
    bool isValidating() const { return isValidating_; }
    bool isJoining() const { return isJoining_; }
    QString errorMessage() const { return alert_.message(); }
    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    bool accountCreated() const { return accountAlert_.accountCreated(); }
    QString alertTitle() const { return accountAlert_.title(); }
    QString alertButtonText() const { return accountAlert_.buttonText(); }
    bool showScanner() const { return showScanner_; }
    void setShowScanner(bool value);

    bool codeLongEnough() const;
    const std::optional<records::ValidateInviteResponse>& validationResult() const { return validationResult_; }
    bool isAccountStep() const { return validationResult_ && validationResult_->valid; }
    bool showsInvalidCard() const { return validationResult_ && !validationResult_->valid; }
    QString invalidText() const;
    QString familyName() const;
    QString invitedBy() const;
    bool hasFamilyName() const { return validationResult_ && validationResult_->familyName; }
    bool hasInvitedBy() const { return validationResult_ && validationResult_->invitedBy; }
    QString validatedCode() const { return isAccountStep() ? validatedCode_ : QString(); }
    bool showsMatchRow() const { return !password_.isEmpty() && !confirmPassword_.isEmpty(); }
    // The two passwords compare as account creation compares them (canonically equivalent texts
    // match), so this screen never accepts a pair that registration would refuse, or the reverse.
    bool passwordsMatch() const;
    bool canJoin() const;

    // A code read from a scanned text: the value of "code=" up to the next "&", or a text of
    // exactly six characters; upper-cased. Nothing for any other text.
    static std::optional<QString> parseInviteCode(const QString& scanned);

    // "Validate Code": checks the code in the field with the service.
    Q_INVOKABLE void validate();
    // "Change": back to an empty code field.
    Q_INVOKABLE void change();
    // "Join Family".
    Q_INVOKABLE void join();
    Q_INVOKABLE void handleScannedCode(const QString& scanned);
    Q_INVOKABLE void appear();
    // "Cancel", or a successful join; a request in flight goes on.
    Q_INVOKABLE void dismiss();
    // The alert's button: it closes the alert, and once the account was made, the sheet too, for
    // the sign-in screen (signInRequested).
    Q_INVOKABLE void closeAlert();

    // What the alert says when the account was made but the device could not keep its session.
    static QString accountCreatedMessage();

    // A code to start with; the sheet opened from sign-in has none.
    void setInitialInviteCode(const QString& code) { initialInviteCode_ = code; }

signals:
    void authStateChanged();
    void inviteCodeChanged();
    void formChanged();
    void isValidatingChanged();
    void isJoiningChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void showScannerChanged();
    void validationResultChanged();
    void canJoinChanged();
    void accountCreatedChanged();
    void dismissed();
    // The account exists: sign in with this e-mail address. Told just before `dismissed`.
    void signInRequested(const QString& email);

private:
    void setText(QString& field, const QString& value);
    void setValidationResult(std::optional<records::ValidateInviteResponse> result, const QString& code);
    void validationAnswered(const QString& code, const client::Result<records::ValidateInviteResponse>& result);
    void setIsValidating(bool value);
    void setIsJoining(bool value);
    void updateCanJoin();
    // `accountMade`: the service accepted the join, so a failure is this device's, not the join's.
    void joinAnswered(const QString& email, bool accountMade, const std::optional<std::string>& failure);

    QPointer<app::AuthState> authState_;
    QString initialInviteCode_;
    QString inviteCode_;
    QString email_;
    QString password_;
    QString confirmPassword_;
    QString displayName_;
    bool isValidating_ = false;
    bool isJoining_ = false;
    std::optional<records::ValidateInviteResponse> validationResult_;
    QString validatedCode_;
    app::ErrorAlert<JoinFamilyViewModel> alert_{this, &JoinFamilyViewModel::errorMessageChanged,
                                                &JoinFamilyViewModel::showErrorChanged};
    bool showScanner_ = false;
    bool canJoin_ = false;
    app::AccountCreatedAlert<JoinFamilyViewModel> accountAlert_{this, alert_, &JoinFamilyViewModel::accountCreatedChanged};
};

}  // namespace norvanta::parent
