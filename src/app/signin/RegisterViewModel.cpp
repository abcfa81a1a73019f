/*
 * Backs the registration sheet. Each form setter stores its text and raises the single formChanged
 * signal. Every derived value (validity, strength score, level, label, mismatch warning) is worked
 * out from the stored fields on each read, not cached. registerAccount is gated by submission_,
 * sends the fields to the network service, and gets its answer through completionOnMainEvenIfGone,
 * whose callback receives a view-model pointer that may be null. The answer goes to
 * signInWithAnswer for the session, then to accountAlert_. When the alert does not take it, the
 * sheet is dismissed at once; otherwise the sheet waits for closeAlert.
 */
#include "app/signin/RegisterViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/PropertyAssign.h"

#include <QChar>

#include <optional>
#include <string>
#include <utility>

namespace norvanta::app {

namespace {

// Decodes the UTF-16 text into code points first, so a character outside the Basic Multilingual
// Plane is tested as one value rather than as two surrogate halves.
bool containsCodePoint(const QString& text, bool (*test)(char32_t)) {
    for (const char32_t codePoint : text.toUcs4()) {
        if (test(codePoint)) {
            return true;
        }
    }
    return false;
}

// Only the decimal-digit category counts, so other number characters, such as superscript digits
// or Roman numerals, add nothing to the strength score.
bool isDecimalDigit(char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; }
bool isSymbol(char32_t c) { return QChar::isSymbol(c); }
bool isPunctuation(char32_t c) { return QChar::isPunct(c); }

}  // namespace

RegisterViewModel::RegisterViewModel(QObject* parent) : QObject(parent) {}

void RegisterViewModel::setAuthState(AuthState* state) {
    platform::assignProperty(this, authState_, state, &RegisterViewModel::authStateChanged);
}

void RegisterViewModel::setRoleManager(RoleManager* manager) {
    platform::assignProperty(this, roleManager_, manager, &RegisterViewModel::roleManagerChanged);
}

// Shared by all five text setters, so any field change raises the same formChanged signal, which
// is the notifier for isFormValid, the strength values and the mismatch warning.
void RegisterViewModel::setText(QString& field, const QString& value) {
    platform::assignProperty(this, field, value, &RegisterViewModel::formChanged);
}

void RegisterViewModel::setName(const QString& value) { setText(name_, value); }
void RegisterViewModel::setEmail(const QString& value) { setText(email_, value); }
void RegisterViewModel::setPhone(const QString& value) { setText(phone_, value); }
void RegisterViewModel::setPassword(const QString& value) { setText(password_, value); }
void RegisterViewModel::setConfirmPassword(const QString& value) { setText(confirmPassword_, value); }

bool RegisterViewModel::isFormValid() const {
    // Every check must pass; the phone also needs at least 10 characters as characterCount counts
    // them, and the two passwords are judged together by isAcceptedNewPassword.
    return !name_.isEmpty() && isEmailAddress(email_) && !phone_.isEmpty() && characterCount(phone_) >= 10 &&
           isAcceptedNewPassword(password_, confirmPassword_);
}

// Scores 0 to 4, one point each for: at least 6 characters, at least 8, any decimal digit, and any
// symbol or punctuation. "abc12345" scores 3: length 8 gives two and the digits one. "ab!" scores
// 1, from the punctuation alone.
int RegisterViewModel::strengthOf(const QString& password) {
    int score = 0;
    const int length = characterCount(password);
    if (length >= 6) {
        ++score;
    }
    if (length >= 8) {
        ++score;
    }
    if (containsCodePoint(password, isDecimalDigit)) {
        ++score;
    }
    if (containsCodePoint(password, isSymbol) || containsCodePoint(password, isPunctuation)) {
        ++score;
    }
    return score;
}

int RegisterViewModel::passwordStrength() const { return strengthOf(password_); }

int RegisterViewModel::strengthLevel() const {
    const int score = passwordStrength();
    // Folds scores 0 and 1 together so that five scores fit four levels: 0 or 1 gives 0, 2 gives
    // 1, 3 gives 2, and 4 gives 3.
    return score <= 1 ? 0 : score - 1;
}

QString RegisterViewModel::strengthLabel() const {
    switch (strengthLevel()) {
    case 0: return QStringLiteral("Weak");
    case 1: return QStringLiteral("Fair");
    case 2: return QStringLiteral("Good");
    // Reached only by level 3, since a score of at most 4 keeps strengthLevel at 3 or below.
    default: return QStringLiteral("Strong");
    }
}

bool RegisterViewModel::showsMismatchWarning() const {
    // Stays off while the confirmation is empty, so no warning appears before the person starts
    // typing it.
    return !confirmPassword_.isEmpty() && !sameText(password_, confirmPassword_);
}

// Sets the values the entrance animation ends at. appearanceChanged fires once, and only if at
// least one value moved, so a repeated call emits nothing.
void RegisterViewModel::appear() {
    // One signal serves the three values.
    const bool headerChanged = platform::assignProperty(this, headerOpacity_, 1.0);
    const bool formChanged = platform::assignProperty(this, formOpacity_, 1.0);
    const bool offsetChanged = platform::assignProperty(this, formOffset_, 0.0);
    if (headerChanged || formChanged || offsetChanged) {
        emit appearanceChanged();
    }
}

void RegisterViewModel::registerAccount() {
    // When begin() returns false nothing is sent; submission_.end() in the callback is the
    // matching close.
    if (!submission_.begin()) {
        return;
    }

    std::optional<std::string> region;
    // The region is optional: with no role manager, or no region selected, the request goes
    // without one.
    if (roleManager_ && roleManager_->selectedRegion()) {
        region = RoleManager::rawValue(*roleManager_->selectedRegion()).toStdString();
    }
    // The session is held apart from the screen: closing the sheet does not cancel the request,
    // and a later success still signs the parent in.
    const QPointer<AuthState> session(authState_);
    // The address is copied now because the callback may run after the view model and its email_
    // are gone. The alert also needs the address that was actually submitted, even if the field
    // changes meanwhile.
    const QString email = email_;
    networkService().registerAccount(
        email_.toStdString(), password_.toStdString(), phone_.toStdString(), name_.toStdString(), region,
        completionOnMainEvenIfGone(this, [session, email](QPointer<RegisterViewModel> self,
                                                          client::Result<records::AuthResponse> result) {
            // self is null when the view model was destroyed before the answer came. Everything
            // that touches it is guarded, while saving the login through the captured session
            // still runs.
            if (self) {
                self->submission_.end();
            }
            const auto failure = signInWithAnswer(
                result, session,
                [](AuthState& state, const records::AuthResponse& answer) { return state.saveLogin(answer); });
            // The client keeps the session token itself once the service has made the account: a
            // keychain that refuses it fails the answer, yet the account exists.
            const bool accountMade = result.has_value() || result.error().keychainFailure() != nullptr;
            // When answered returns false the sheet closes at once; otherwise it stays open under
            // the alert until closeAlert.
            if (self && !self->accountAlert_.answered(email, accountMade, failure, accountCreatedMessage())) {
                self->dismiss();
            }
        }));
}

QString RegisterViewModel::accountCreatedMessage() {
    return QStringLiteral(
        "Your account was created, but this device could not keep you signed in. "
        "Please sign in with your email and password.");
}

void RegisterViewModel::closeAlert() {
    // Sign-in is requested only when close() returns an address, and it is emitted before dismiss,
    // in the order signInRequested promises.
    if (const auto email = accountAlert_.close()) {
        emit signInRequested(*email);
        dismiss();
    }
}

void RegisterViewModel::dismiss() { emit dismissed(); }

}  // namespace norvanta::app
