#include "app/signin/RegisterViewModel.h"

#include "app/signin/FormText.h"

#include "app/Services.h"
#include "app/PropertyAssign.h"
#include "client/NetworkService.h"
#include "platform/Dispatch.h"

#include <QChar>

#include <optional>
#include <string>
#include <utility>

namespace norvanta::app {

namespace {

bool containsCodePoint(const QString& text, bool (*test)(char32_t)) {
    for (const char32_t codePoint : text.toUcs4()) {
        if (test(codePoint)) {
            return true;
        }
    }
    return false;
}

bool isDecimalDigit(char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; }
bool isSymbol(char32_t c) { return QChar::isSymbol(c); }
bool isPunctuation(char32_t c) { return QChar::isPunct(c); }

}  // namespace

RegisterViewModel::RegisterViewModel(QObject* parent) : QObject(parent) {}

void RegisterViewModel::setAuthState(AuthState* state) {
    assignProperty(this, authState_, state, &RegisterViewModel::authStateChanged);
}

void RegisterViewModel::setRoleManager(RoleManager* manager) {
    assignProperty(this, roleManager_, manager, &RegisterViewModel::roleManagerChanged);
}

void RegisterViewModel::setText(QString& field, const QString& value) {
    assignProperty(this, field, value, &RegisterViewModel::formChanged);
}

void RegisterViewModel::setName(const QString& value) { setText(name_, value); }
void RegisterViewModel::setEmail(const QString& value) { setText(email_, value); }
void RegisterViewModel::setPhone(const QString& value) { setText(phone_, value); }
void RegisterViewModel::setPassword(const QString& value) { setText(password_, value); }
void RegisterViewModel::setConfirmPassword(const QString& value) { setText(confirmPassword_, value); }

void RegisterViewModel::setShowError(bool value) {
    assignProperty(this, showError_, value, &RegisterViewModel::showErrorChanged);
}

bool RegisterViewModel::isFormValid() const {
    return !name_.isEmpty() && !email_.isEmpty() && email_.contains(QLatin1Char('@')) && !phone_.isEmpty() &&
           characterCount(phone_) >= 10 && characterCount(password_) >= 6 && sameText(password_, confirmPassword_);
}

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
    return score <= 1 ? 0 : score - 1;
}

QString RegisterViewModel::strengthLabel() const {
    switch (strengthLevel()) {
    case 0: return QStringLiteral("Weak");
    case 1: return QStringLiteral("Fair");
    case 2: return QStringLiteral("Good");
    default: return QStringLiteral("Strong");
    }
}

bool RegisterViewModel::showsMismatchWarning() const {
    return !confirmPassword_.isEmpty() && !sameText(password_, confirmPassword_);
}

void RegisterViewModel::appear() {
    // One signal serves the three values.
    const bool changed = std::exchange(headerOpacity_, 1) != 1;
    const bool formChanged = std::exchange(formOpacity_, 1) != 1;
    const bool offsetChanged = std::exchange(formOffset_, 0) != 0;
    if (changed || formChanged || offsetChanged) {
        emit appearanceChanged();
    }
}

void RegisterViewModel::registerAccount() {
    if (isLoading_) {
        return;
    }
    setIsLoading(true);
    setErrorMessage(QString());

    std::optional<std::string> region;
    if (roleManager_ && roleManager_->selectedRegion()) {
        region = RoleManager::rawValue(*roleManager_->selectedRegion()).toStdString();
    }
    const QPointer<RegisterViewModel> self(this);
    // The session is held apart from the screen: closing the sheet does not cancel the request,
    // and a later success still signs the parent in.
    const QPointer<AuthState> session(authState_);
    networkService().registerAccount(
        email_.toStdString(), password_.toStdString(), phone_.toStdString(), name_.toStdString(), region,
        [self, session](client::Result<records::AuthResponse> result) {
            platform::mainQueue().async([self, session, result = std::move(result)] {
                if (self) {
                    self->setIsLoading(false);
                }
                if (!result) {
                    if (self) {
                        self->setErrorMessage(QString::fromStdString(result.error().description()));
                        self->setShowError(true);
                    }
                    return;
                }
                if (session && !session->saveLogin(*result)) {
                    if (self) {
                        self->setErrorMessage(QString::fromStdString(client::KeychainFailure{}.description()));
                        self->setShowError(true);
                    }
                    return;
                }
                if (self) {
                    self->dismiss();
                }
            });
        });
}

void RegisterViewModel::dismiss() { emit dismissed(); }

void RegisterViewModel::setIsLoading(bool value) {
    assignProperty(this, isLoading_, value, &RegisterViewModel::isLoadingChanged);
}

void RegisterViewModel::setErrorMessage(const QString& value) {
    assignProperty(this, errorMessage_, value, &RegisterViewModel::errorMessageChanged);
}

}  // namespace norvanta::app
