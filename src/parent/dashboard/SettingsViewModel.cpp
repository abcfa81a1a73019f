/*
 * Backs the settings screen. Setters publish the sheet flags through assignProperty, and the
 * appearance rows come from AppearanceManager's mode list. Account deletion runs the confirmation
 * alert, then the password sheet, then one request guarded by isDeletingAccount_. The answer is
 * applied on the main thread even when the model is gone: the sheet is updated only if the model
 * still exists, while a success still ends the session captured when the request was made and
 * closes the screen if it can.
 */
#include "parent/dashboard/SettingsViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/PropertyAssign.h"

#include <QPointer>

#include <cstdint>

namespace norvanta::parent {

using Mode = app::AppearanceManager::AppearanceMode;

SettingsViewModel::SettingsViewModel(QObject* parent) : QObject(parent) {}

QString SettingsViewModel::deletionErrorText(const client::ClientError& error) {
    // An unauthorized answer to this request is read as a wrong password; every other error shows
    // its own description.
    if (error.isNetworkError(client::NetworkError::unauthorized())) {
        return QStringLiteral("Incorrect password. Please try again.");
    }
    return QString::fromStdString(error.description());
}

void SettingsViewModel::setAuthState(app::AuthState* state) {
    platform::assignProperty(this, authState_, state, &SettingsViewModel::authStateChanged);
}

void SettingsViewModel::setAppearanceManager(app::AppearanceManager* manager) {
    platform::assignProperty(this, appearanceManager_, manager, &SettingsViewModel::appearanceManagerChanged);
}

void SettingsViewModel::setShowFamilyMembers(bool value) {
    platform::assignProperty(this, showFamilyMembers_, value, &SettingsViewModel::showFamilyMembersChanged);
}

void SettingsViewModel::setShowDeleteAccountConfirmation(bool value) {
    platform::assignProperty(this, showDeleteAccountConfirmation_, value,
                        &SettingsViewModel::showDeleteAccountConfirmationChanged);
}

void SettingsViewModel::setShowDeleteAccountPassword(bool value) {
    platform::assignProperty(this, showDeleteAccountPassword_, value, &SettingsViewModel::showDeleteAccountPasswordChanged);
}

void SettingsViewModel::setDeleteAccountPassword(const QString& value) {
    platform::assignProperty(this, deleteAccountPassword_, value, &SettingsViewModel::deleteAccountPasswordChanged);
}

QVariantList SettingsViewModel::appearanceModes() const {
    QVariantList modes;
    for (Mode mode : app::AppearanceManager::allModes) {
        QString symbol;
        switch (mode) {
        // Each of the three modes gets an icon name; a mode outside these cases would keep an
        // empty symbol.
        case Mode::System: symbol = QStringLiteral("circle.lefthalf.fill"); break;
        case Mode::Light: symbol = QStringLiteral("sun.max.fill"); break;
        case Mode::Dark: symbol = QStringLiteral("moon.fill"); break;
        }
        // The mode's int value is what QML passes back to chooseMode, which reads it as an index
        // into allModes.
        modes.append(QVariantMap{{QStringLiteral("mode"), static_cast<int>(mode)},
                                 {QStringLiteral("title"), app::AppearanceManager::rawValue(mode)},
                                 {QStringLiteral("symbol"), symbol}});
    }
    return modes;
}

void SettingsViewModel::chooseMode(int mode) {
    // A missing manager and out-of-range values are ignored; e.g. with three modes, 3 and -1
    // change nothing.
    if (!appearanceManager_ || mode < 0 || mode >= static_cast<int>(app::AppearanceManager::allModes.size())) {
        return;
    }
    appearanceManager_->setCurrentMode(app::AppearanceManager::allModes[static_cast<std::size_t>(mode)]);
}

void SettingsViewModel::continueAccountDeletion() {
    setShowDeleteAccountConfirmation(false);
    setShowDeleteAccountPassword(true);
}

void SettingsViewModel::cancelPasswordSheet() {
    setDeleteAccountPassword(QString());
    setShowDeleteAccountPassword(false);
}

void SettingsViewModel::deleteAccount() {
    // An empty password, or a request already out, sends nothing, so a double tap makes only one
    // request.
    if (deleteAccountPassword_.isEmpty() || isDeletingAccount_) {
        return;
    }
    setIsDeletingAccount(true);
    // The error text from a previous attempt is cleared before the new one.
    deleteError_.setMessage(QString());
    // The session outlives this screen: a deletion confirmed after the screen closed still ends
    // the session it was asked under.
    const QPointer<app::AuthState> session(authState_);
    // The generation taken now goes to endSession with the session pointer, so the sign-out refers
    // to the session the request was made under.
    const std::uint64_t generation = app::AuthState::sessionGeneration();
    app::networkService().deleteAccount(
        deleteAccountPassword_.toStdString(),
        app::completionOnMainEvenIfGone(
            this, [session, generation](const QPointer<SettingsViewModel>& self, client::Result<void> result) {
                // The sheet's part of the answer runs first, and only while the model exists.
                if (self) {
                    self->showDeletionAnswer(result);
                }
                // A failed deletion leaves the session and the screen as they are.
                if (!result) {
                    return;
                }
                if (session) {
                    session->endSession(generation);
                }
                if (self) {
                    emit self->dismissRequested();
                }
            }));
}

void SettingsViewModel::showDeletionAnswer(const client::Result<void>& result) {
    // The password is emptied on success and failure alike, so a retry needs it typed again.
    setIsDeletingAccount(false);
    setDeleteAccountPassword(QString());
    if (result) {
        setShowDeleteAccountPassword(false);
        return;
    }
    // On failure the password sheet stays open with the alert over it.
    deleteError_.show(deletionErrorText(result.error()));
}

void SettingsViewModel::setIsDeletingAccount(bool value) {
    platform::assignProperty(this, isDeletingAccount_, value, &SettingsViewModel::isDeletingAccountChanged);
}

}  // namespace norvanta::parent
