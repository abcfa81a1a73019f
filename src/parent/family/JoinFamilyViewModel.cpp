/*
 * Runs the join-family sheet: the invite code is upper-cased, checked with the network service,
 * and its answer is kept with the code that was sent. Account fields feed `canJoin`, and `join`
 * sends the confirmed code. Network answers come back through `app::completionOnMain`, or through
 * `app::completionOnMainEvenIfGone` for the join, whose sign-in runs through
 * `app::signInWithAnswer` even after the sheet is gone. The outcome of a join goes to
 * `accountAlert_`, which either lets the sheet close or keeps it open until `closeAlert` hands the
 * e-mail address on with `signInRequested`.
 */
#include "parent/family/JoinFamilyViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "app/signin/FormFields.h"
#include "client/NetworkService.h"
#include "platform/PropertyAssign.h"
#include "records/Coding.h"

#include <utility>

namespace norvanta::parent {

namespace {

// This is the least length `validate` accepts, and the exact length of a bare scanned code.
constexpr int minimumCodeLength = 6;

}  // namespace

JoinFamilyViewModel::JoinFamilyViewModel(QObject* parent) : QObject(parent) {}

void JoinFamilyViewModel::setAuthState(app::AuthState* state) {
    platform::assignProperty(this, authState_, state, &JoinFamilyViewModel::authStateChanged);
}

void JoinFamilyViewModel::setInviteCode(const QString& value) {
    const QString upper = value.toUpper();
    // `assignProperty` returns true when it stored a new value. Example: with "AB12CD" stored,
    // typing "ab12cd" stores nothing, but since the text differs the change is still announced.
    if (platform::assignProperty(this, inviteCode_, upper, &JoinFamilyViewModel::inviteCodeChanged)) return;
    // The field holds what was typed until told otherwise: a lower-case letter typed over its own
    // capital leaves the code as it was, and the field must still be given the capital back.
    if (value != upper) emit inviteCodeChanged();
}

void JoinFamilyViewModel::setText(QString& field, const QString& value) {
    // `canJoin` is worked out again only when a field actually changed.
    if (platform::assignProperty(this, field, value, &JoinFamilyViewModel::formChanged)) updateCanJoin();
}

void JoinFamilyViewModel::setEmail(const QString& value) { setText(email_, value); }
void JoinFamilyViewModel::setPassword(const QString& value) { setText(password_, value); }
void JoinFamilyViewModel::setConfirmPassword(const QString& value) { setText(confirmPassword_, value); }
void JoinFamilyViewModel::setDisplayName(const QString& value) { setText(displayName_, value); }

void JoinFamilyViewModel::setShowScanner(bool value) {
    platform::assignProperty(this, showScanner_, value, &JoinFamilyViewModel::showScannerChanged);
}
void JoinFamilyViewModel::setIsValidating(bool value) {
    platform::assignProperty(this, isValidating_, value, &JoinFamilyViewModel::isValidatingChanged);
}
void JoinFamilyViewModel::setIsJoining(bool value) {
    platform::assignProperty(this, isJoining_, value, &JoinFamilyViewModel::isJoiningChanged);
}

bool JoinFamilyViewModel::codeLongEnough() const { return app::characterCount(inviteCode_) >= minimumCodeLength; }

QString JoinFamilyViewModel::invalidText() const {
    if (!validationResult_ || !validationResult_->error) return QStringLiteral("Invalid invite code");
    return QString::fromStdString(*validationResult_->error);
}

QString JoinFamilyViewModel::familyName() const {
    return hasFamilyName() ? QString::fromStdString(*validationResult_->familyName) : QString();
}

QString JoinFamilyViewModel::invitedBy() const {
    return hasInvitedBy() ? QString::fromStdString(*validationResult_->invitedBy) : QString();
}

bool JoinFamilyViewModel::passwordsMatch() const { return app::sameText(password_, confirmPassword_); }

bool JoinFamilyViewModel::canJoin() const {
    // The password length and match rules both come from `app::isAcceptedNewPassword`, applied to
    // the pair. `isAccountStep` makes sure a valid, confirmed code exists.
    return !displayName_.isEmpty() && !email_.isEmpty() && app::isAcceptedNewPassword(password_, confirmPassword_) &&
           isAccountStep();
}

// `canJoinChanged` fires only when the cached value flips.
void JoinFamilyViewModel::updateCanJoin() {
    platform::assignProperty(this, canJoin_, canJoin(), &JoinFamilyViewModel::canJoinChanged);
}

void JoinFamilyViewModel::setValidationResult(std::optional<records::ValidateInviteResponse> result, const QString& code) {
    validationResult_ = std::move(result);
    // The code is kept beside any answer, valid or not; `validatedCode()` still reports it only
    // for a valid one.
    validatedCode_ = validationResult_ ? code : QString();
    emit validationResultChanged();
    updateCanJoin();
}

// Example: "join?code=ab12cd&ref=2" gives "AB12CD", a bare "ab12cd" gives the same, and a text of
// any other length without the marker gives nothing.
std::optional<QString> JoinFamilyViewModel::parseInviteCode(const QString& scanned) {
    static const QString marker = QStringLiteral("code=");
    if (scanned.contains(marker)) {
        const QStringList pieces = scanned.split(marker);
        return pieces.at(1).section(QLatin1Char('&'), 0, 0).toUpper();
    }
    if (app::characterCount(scanned) == minimumCodeLength) return scanned.toUpper();
    return std::nullopt;
}

void JoinFamilyViewModel::validate() {
    // There is no check for a short code or while a check is in flight. Clearing the old answer
    // first hides the previous family.
    if (!codeLongEnough() || isValidating_) return;
    setIsValidating(true);
    setValidationResult(std::nullopt, {});

    // The copy goes with the request, so the answer is matched to the code sent, not to later
    // edits.
    const QString code = inviteCode_;
    app::networkService().validateInvite(code.toStdString(),
                                         app::completionOnMain(this, [code](JoinFamilyViewModel& view, auto result) {
                                             view.validationAnswered(code, result);
                                         }));
}

void JoinFamilyViewModel::validationAnswered(const QString& code,
                                        const client::Result<records::ValidateInviteResponse>& result) {
    setIsValidating(false);
    if (result) {
        setValidationResult(*result, code);
        return;
    }
    // A failure becomes an invalid answer whose error text the invalid card shows.
    records::ValidateInviteResponse failed;
    failed.valid = false;
    failed.error = result.error().description();
    setValidationResult(failed, code);
}

void JoinFamilyViewModel::change() {
    setValidationResult(std::nullopt, {});
    setInviteCode(QString());
}

void JoinFamilyViewModel::join() {
    // This blocks a second join while one is pending.
    if (!canJoin() || isJoining_) return;
    setIsJoining(true);

    const QString email = email_;
    const QString displayName = displayName_;
    // The session is held apart from the screen: closing the sheet does not cancel the join, and a
    // late success still signs the parent in.
    const QPointer<app::AuthState> session(authState_);
    app::networkService().joinFamily(
        validatedCode_.toStdString(), email.toStdString(), password_.toStdString(), displayName.toStdString(),
        app::completionOnMainEvenIfGone(this, [session, email, displayName](QPointer<JoinFamilyViewModel> self,
                                                                            client::Result<records::JoinFamilyResponse> result) {
            // `self` may be null here, since the sheet can be gone while the session login still
            // runs.
            if (self) self->setIsJoining(false);
            // The login runs only through this lambda, on the session captured when the join
            // started; the returned value holds any failure text.
            const auto failure = app::signInWithAnswer(
                result, session, [&](app::AuthState& state, const records::JoinFamilyResponse& answer) {
                    return state.login(answer.token, answer.parentId, email.toStdString(), displayName.toStdString());
                });
            // `result.has_value()` marks that the service accepted the join, so any failure after
            // it belongs to this device.
            if (self) self->joinAnswered(email, result.has_value(), failure);
        }));
}

void JoinFamilyViewModel::joinAnswered(const QString& email, bool accountMade, const std::optional<std::string>& failure) {
    // When `answered` returns false, there is nothing left to show and the sheet closes.
    if (!accountAlert_.answered(email, accountMade, failure, accountCreatedMessage())) dismiss();
}

QString JoinFamilyViewModel::accountCreatedMessage() {
    return QStringLiteral(
        "Your account was created and you have joined the family, but this device could not keep you signed in. "
        "Please sign in with your email and password.");
}

void JoinFamilyViewModel::closeAlert() {
    // `close` gives an address only when the account was made. Then sign-in is requested before
    // the sheet closes, in the order the header promises.
    if (const auto email = accountAlert_.close()) {
        emit signInRequested(*email);
        dismiss();
    }
}

void JoinFamilyViewModel::handleScannedCode(const QString& scanned) {
    if (const auto code = parseInviteCode(scanned)) {
        setInviteCode(*code);
        validate();
    }
    // The scanner closes even when no code could be read.
    setShowScanner(false);
}

void JoinFamilyViewModel::appear() {
    // The starting code is filled in and checked as soon as the sheet appears.
    if (!initialInviteCode_.isEmpty()) {
        setInviteCode(initialInviteCode_);
        validate();
    }
}

void JoinFamilyViewModel::dismiss() { emit dismissed(); }

}  // namespace norvanta::parent
