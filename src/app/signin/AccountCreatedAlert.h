#pragma once

#include "app/ErrorAlert.h"
#include "platform/PropertyAssign.h"

#include <QString>

#include <optional>
#include <string>

namespace norvanta::app {

// The alert of a form whose request makes the account (creating one, joining a family). Once the
// service has made the account, a failure left is this device's (its keychain would not keep the
// session, say), and sending the form again could only be refused: the alert then says that the
// account exists, and its button leads to sign-in with the address the account was made with.
// Any other failure shows as usual, titled "Error" with "OK". The form publishes `accountCreated`,
// `alertTitle` and `alertButtonText` through its one `changed` signal.
template <class Owner>
class AccountCreatedAlert {
public:
    using Signal = void (Owner::*)();

    AccountCreatedAlert(Owner* owner, ErrorAlert<Owner>& alert, Signal changed)
        : owner_(owner), alert_(alert), changed_(changed) {}

    bool accountCreated() const { return accountCreated_; }
    QString title() const { return accountCreated_ ? QStringLiteral("Account Created") : QStringLiteral("Error"); }
    QString buttonText() const { return accountCreated_ ? QStringLiteral("Sign In") : QStringLiteral("OK"); }

    // The answer is in: `failure` as signInWithAnswer gives it, `accountMade` when the service made
    // the account. False when there is nothing to show (the parent is signed in).
    bool answered(const QString& email, bool accountMade, const std::optional<std::string>& failure,
                  const QString& accountCreatedMessage) {
        if (!failure) return false;
        if (!accountMade) {
            alert_.show(*failure);
            return true;
        }
        email_ = email;
        platform::assignProperty(owner_, accountCreated_, true, changed_);
        alert_.show(accountCreatedMessage);
        return true;
    }

    // The alert's button. It closes the alert; once the account was made, the address to sign in with.
    std::optional<QString> close() {
        alert_.setShown(false);
        if (!accountCreated_) return std::nullopt;
        return email_;
    }

private:
    Owner* owner_;
    ErrorAlert<Owner>& alert_;
    Signal changed_;
    bool accountCreated_ = false;
    QString email_;
};

}  // namespace norvanta::app
