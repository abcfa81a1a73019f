/*
 * Runs the sheet on which a parent joins a family with an invitation code. Every code typed,
 * scanned or given at start is upper-cased into the field, and `validate` sends a copy of it to
 * the network service. The answer is stored beside the code that was sent, and it drives the
 * account step and `canJoin`. `join` sends that confirmed code with the form fields, then signs in
 * through the `AuthState` held when it started. Each network answer is moved to the main queue and
 * applied only if the screen still exists, checked through a `QPointer`.
 */
#include "parent/family/JoinFamilyView.h"

#include "app/PropertyAssign.h"
#include "app/Services.h"
#include "app/signin/FormText.h"
#include "client/NetworkService.h"
#include "platform/Dispatch.h"
#include "records/Coding.h"

#include <utility>

namespace norvanta::parent {

namespace {

// `validate` needs at least this many characters, and `parseInviteCode` takes a bare scanned text
// of exactly this many as a code.
constexpr int minimumCodeLength = 6;
// Counted with `app::characterCount`, as the code length is, rather than with `QString::size`.
constexpr int minimumPasswordLength = 6;

}  // namespace

JoinFamilyView::JoinFamilyView(QObject* parent) : QObject(parent) {}

void JoinFamilyView::setAuthState(app::AuthState* state) {
    app::assignProperty(this, authState_, state, &JoinFamilyView::authStateChanged);
}

void JoinFamilyView::setInviteCode(const QString& value) {
    const QString upper = value.toUpper();
    // `assignProperty` returns true when it stored a new value. Example: "AB12CD" is stored and
    // "ab12cd" is typed, so the upper-cased value equals the stored one and nothing is assigned,
    // yet the text differs, so the field is told again.
    if (app::assignProperty(this, inviteCode_, upper, &JoinFamilyView::inviteCodeChanged)) return;
    // The field holds what was typed until told otherwise: a lower-case letter typed over its own
    // capital leaves the code as it was, and the field must still be given the capital back.
    if (value != upper) emit inviteCodeChanged();
}

void JoinFamilyView::setText(QString& field, const QString& value) {
    // `canJoin` is worked out again only when a text really changed.
    if (app::assignProperty(this, field, value, &JoinFamilyView::formChanged)) updateCanJoin();
}

void JoinFamilyView::setEmail(const QString& value) { setText(email_, value); }
void JoinFamilyView::setPassword(const QString& value) { setText(password_, value); }
void JoinFamilyView::setConfirmPassword(const QString& value) { setText(confirmPassword_, value); }
void JoinFamilyView::setDisplayName(const QString& value) { setText(displayName_, value); }

void JoinFamilyView::setErrorMessage(const QString& value) {
    app::assignProperty(this, errorMessage_, value, &JoinFamilyView::errorMessageChanged);
}
void JoinFamilyView::setShowError(bool value) {
    app::assignProperty(this, showError_, value, &JoinFamilyView::showErrorChanged);
}
void JoinFamilyView::setShowScanner(bool value) {
    app::assignProperty(this, showScanner_, value, &JoinFamilyView::showScannerChanged);
}
void JoinFamilyView::setIsValidating(bool value) {
    app::assignProperty(this, isValidating_, value, &JoinFamilyView::isValidatingChanged);
}
void JoinFamilyView::setIsJoining(bool value) {
    app::assignProperty(this, isJoining_, value, &JoinFamilyView::isJoiningChanged);
}

bool JoinFamilyView::codeLongEnough() const { return app::characterCount(inviteCode_) >= minimumCodeLength; }

QString JoinFamilyView::invalidText() const {
    // This covers both no answer at all and an answer that carries no error text.
    if (!validationResult_ || !validationResult_->error) return QStringLiteral("Invalid invite code");
    return QString::fromStdString(*validationResult_->error);
}

QString JoinFamilyView::familyName() const {
    return hasFamilyName() ? QString::fromStdString(*validationResult_->familyName) : QString();
}

QString JoinFamilyView::invitedBy() const {
    return hasInvitedBy() ? QString::fromStdString(*validationResult_->invitedBy) : QString();
}

bool JoinFamilyView::passwordsMatch() const { return app::sameText(password_, confirmPassword_); }

// `isAccountStep` requires a valid answer, so a join always has `validatedCode_` set from a
// confirmed check.
bool JoinFamilyView::canJoin() const {
    return !displayName_.isEmpty() && !email_.isEmpty() && app::characterCount(password_) >= minimumPasswordLength &&
           passwordsMatch() && isAccountStep();
}

// The result is cached in `canJoin_` so that `canJoinChanged` fires only when the value flips.
void JoinFamilyView::updateCanJoin() {
    app::assignProperty(this, canJoin_, canJoin(), &JoinFamilyView::canJoinChanged);
}

// The code is kept beside any answer, valid or not, and is emptied together with it.
void JoinFamilyView::setValidationResult(std::optional<records::ValidateInviteResponse> result, const QString& code) {
    validationResult_ = std::move(result);
    validatedCode_ = validationResult_ ? code : QString();
    emit validationResultChanged();
    updateCanJoin();
}

// Example: "join?code=ab12cd&ref=2" splits at the first "code=" and is cut at the "&", giving
// "AB12CD". A text without "&" keeps everything after the marker.
std::optional<QString> JoinFamilyView::parseInviteCode(const QString& scanned) {
    static const QString marker = QStringLiteral("code=");
    if (scanned.contains(marker)) {
        const QStringList pieces = scanned.split(marker);
        return pieces.at(1).section(QLatin1Char('&'), 0, 0).toUpper();
    }
    // A bare "ab12cd" gives "AB12CD"; a seven-character text without the marker gives nothing.
    if (app::characterCount(scanned) == minimumCodeLength) return scanned.toUpper();
    return std::nullopt;
}

void JoinFamilyView::validate() {
    // This blocks a second check while one is in flight.
    if (!codeLongEnough() || isValidating_) return;
    setIsValidating(true);
    // The old answer is cleared at once, so the previous family is not shown while the new code is
    // checked.
    setValidationResult(std::nullopt, {});

    // The copy ties the answer to the code that was sent, even if the field is edited before the
    // answer arrives.
    const QString code = inviteCode_;
    const QPointer<JoinFamilyView> self(this);
    app::networkService().validateInvite(code.toStdString(),
                                         [self, code](client::Result<records::ValidateInviteResponse> result) {
                                             // The answer is applied on the main queue, and only
                                             // if the screen still exists.
                                             platform::mainQueue().async([self, code, result = std::move(result)] {
                                                 if (self) self->validationAnswered(code, result);
                                             });
                                         });
}

void JoinFamilyView::validationAnswered(const QString& code,
                                        const client::Result<records::ValidateInviteResponse>& result) {
    setIsValidating(false);
    if (result) {
        setValidationResult(*result, code);
        return;
    }
    // A failed request is turned into an invalid answer, so the invalid card shows the error's
    // description through `invalidText`.
    records::ValidateInviteResponse failed;
    failed.valid = false;
    failed.error = result.error().description();
    setValidationResult(failed, code);
}

void JoinFamilyView::applyValidationAnswer(const QString& answerJson) {
    const QByteArray utf8 = answerJson.toUtf8();
    // If the JSON cannot be read, nothing changes.
    auto answer = records::read<records::ValidateInviteResponse>(std::string_view(utf8.constData(), utf8.size()));
    if (answer) validationAnswered(inviteCode_, *answer);
}

void JoinFamilyView::change() {
    // The answer is cleared before the code, and the empty code also drops `codeLongEnough`.
    setValidationResult(std::nullopt, {});
    setInviteCode(QString());
}

void JoinFamilyView::join() {
    // This blocks a second join while one is in flight.
    if (!canJoin() || isJoining_) return;
    setIsJoining(true);

    // Copies are captured because the callback may run after the screen is gone.
    const QString email = email_;
    const QString displayName = displayName_;
    const QPointer<JoinFamilyView> self(this);
    // The session is held apart from the screen: closing the sheet does not cancel the join, and a
    // late success still signs the parent in.
    const QPointer<app::AuthState> session(authState_);
    app::networkService().joinFamily(
        validatedCode_.toStdString(), email.toStdString(), password_.toStdString(), displayName.toStdString(),
        [self, session, email, displayName](client::Result<records::JoinFamilyResponse> result) {
            platform::mainQueue().async([self, session, email, displayName, result = std::move(result)] {
                if (self) self->setIsJoining(false);
                // A failed request leaves the session alone and shows the error only if the screen
                // still exists.
                if (!result) {
                    if (self) {
                        self->setErrorMessage(QString::fromStdString(result.error().description()));
                        self->setShowError(true);
                    }
                    return;
                }
                // If no session remains, login is skipped and the sheet still dismisses. If login
                // returns false, the keychain failure text is shown instead.
                if (session &&
                    !session->login(result->token, result->parentId, email.toStdString(), displayName.toStdString())) {
                    if (self) {
                        self->setErrorMessage(QString::fromStdString(client::KeychainFailure{}.description()));
                        self->setShowError(true);
                    }
                    return;
                }
                if (self) self->dismiss();
            });
        });
}

// The scanner closes whether or not a code could be read from the text.
void JoinFamilyView::handleScannedCode(const QString& scanned) {
    if (const auto code = parseInviteCode(scanned)) {
        setInviteCode(*code);
        validate();
    }
    setShowScanner(false);
}

// A starting code is filled in and checked as soon as the sheet appears.
void JoinFamilyView::appear() {
    if (!initialInviteCode_.isEmpty()) {
        setInviteCode(initialInviteCode_);
        validate();
    }
}

void JoinFamilyView::dismiss() { emit dismissed(); }

}  // namespace norvanta::parent
