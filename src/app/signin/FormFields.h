#pragma once

#include "app/AuthState.h"
#include "app/ErrorAlert.h"
#include "client/ClientError.h"
#include "platform/PropertyAssign.h"

#include <QString>

#include <optional>
#include <string>

namespace norvanta::app {

// What the account forms (signing in, creating an account, joining a family) share: how they
// measure and compare what a person typed, the rules its fields must meet, the state of the request
// a form sends, and what an answer that signs the parent in does.

// One rule for every form: a length counts user-perceived characters (an accented letter or an
// emoji counts once), and two texts are equal when they are canonically equivalent, so a password
// typed as "é" and confirmed as "e" with a combining accent matches on every form.
int characterCount(const QString& text);
bool sameText(const QString& a, const QString& b);

// The shortest password a new account takes, counted as characterCount counts.
inline constexpr int minimumPasswordLength = 6;

// An e-mail address as a form takes it before the service sees it: a text with an "@", as typed.
bool isEmailAddress(const QString& email);
// A new account's password and its confirmation: long enough, and the same text both times.
bool isAcceptedNewPassword(const QString& password, const QString& confirmation);

// A form that sends one request at a time: whether one is under way (the form's `isLoading`) and
// the alert that shows a failure. The form publishes both through its own signals.
template <class Owner>
class FormSubmission {
public:
    using Signal = void (Owner::*)();

    FormSubmission(Owner* owner, Signal loadingChanged, Signal messageChanged, Signal shownChanged)
        : owner_(owner), loadingChanged_(loadingChanged), alert_(owner, messageChanged, shownChanged) {}

    bool isLoading() const { return loading_; }
    ErrorAlert<Owner>& alert() { return alert_; }
    const ErrorAlert<Owner>& alert() const { return alert_; }

    // A press of the form's button. False while a request is under way: the press sends nothing.
    // Otherwise the form is loading from now on and the last failure's text is cleared.
    bool begin() {
        if (loading_) return false;
        setLoading(true);
        alert_.setMessage(QString());
        return true;
    }
    // The answer is in; a failure is then shown through alert().
    void end() { setLoading(false); }

private:
    void setLoading(bool loading) { platform::assignProperty(owner_, loading_, loading, loadingChanged_); }

    Owner* owner_;
    Signal loadingChanged_;
    ErrorAlert<Owner> alert_;
    bool loading_ = false;
};

// Signs the parent in with the answer to a request that made the account (creating one, joining a
// family); `signIn(session, answer)` keeps the session and is false when the device could not. The
// text of what went wrong, for the sheet's alert; nothing once signed in, or with no session to sign
// in. The sheet may be closed by then: the session is held apart from it.
template <class Answer, class SignIn>
std::optional<std::string> signInWithAnswer(const client::Result<Answer>& result, AuthState* session, SignIn signIn) {
    if (!result) return result.error().description();
    if (session != nullptr && !signIn(*session, *result)) return client::KeychainFailure{}.description();
    return std::nullopt;
}

}  // namespace norvanta::app
