#include "parent/dashboard/SettingsViewModel.h"

#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/Dispatch.h"

#include <QPointer>

#include <cstdint>

namespace norvanta::parent {

using Mode = app::AppearanceManager::AppearanceMode;

SettingsViewModel::SettingsViewModel(QObject* parent) : QObject(parent) {}

QString SettingsViewModel::deletionErrorText(const client::ClientError& error) {
    if (error.isNetworkError(client::NetworkError::unauthorized())) {
        return QStringLiteral("Incorrect password. Please try again.");
    }
    return QString::fromStdString(error.description());
}

void SettingsViewModel::setAuthState(app::AuthState* state) {
    if (authState_ == state) {
        return;
    }
    authState_ = state;
    emit authStateChanged();
}

void SettingsViewModel::setAppearanceManager(app::AppearanceManager* manager) {
    if (appearanceManager_ == manager) {
        return;
    }
    appearanceManager_ = manager;
    emit appearanceManagerChanged();
}

void SettingsViewModel::setShowFamilyMembers(bool value) {
    if (showFamilyMembers_ == value) {
        return;
    }
    showFamilyMembers_ = value;
    emit showFamilyMembersChanged();
}

void SettingsViewModel::setShowDeleteAccountConfirmation(bool value) {
    if (showDeleteAccountConfirmation_ == value) {
        return;
    }
    showDeleteAccountConfirmation_ = value;
    emit showDeleteAccountConfirmationChanged();
}

void SettingsViewModel::setShowDeleteAccountPassword(bool value) {
    if (showDeleteAccountPassword_ == value) {
        return;
    }
    showDeleteAccountPassword_ = value;
    emit showDeleteAccountPasswordChanged();
}

void SettingsViewModel::setDeleteAccountPassword(const QString& value) {
    if (deleteAccountPassword_ == value) {
        return;
    }
    deleteAccountPassword_ = value;
    emit deleteAccountPasswordChanged();
}

void SettingsViewModel::setShowDeleteError(bool value) {
    if (showDeleteError_ == value) {
        return;
    }
    showDeleteError_ = value;
    emit showDeleteErrorChanged();
}

QVariantList SettingsViewModel::appearanceModes() const {
    QVariantList modes;
    for (Mode mode : app::AppearanceManager::allModes) {
        QString symbol;
        switch (mode) {
        case Mode::System: symbol = QStringLiteral("circle.lefthalf.fill"); break;
        case Mode::Light: symbol = QStringLiteral("sun.max.fill"); break;
        case Mode::Dark: symbol = QStringLiteral("moon.fill"); break;
        }
        modes.append(QVariantMap{{QStringLiteral("mode"), static_cast<int>(mode)},
                                 {QStringLiteral("title"), app::AppearanceManager::rawValue(mode)},
                                 {QStringLiteral("symbol"), symbol}});
    }
    return modes;
}

void SettingsViewModel::chooseMode(int mode) {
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
    if (deleteAccountPassword_.isEmpty() || isDeletingAccount_) {
        return;
    }
    setIsDeletingAccount(true);
    setDeleteAccountError(QString());
    const QPointer<SettingsViewModel> self(this);
    // The session outlives this screen: a deletion confirmed after the screen closed still ends
    // the session it was asked under.
    const QPointer<app::AuthState> session(authState_);
    const std::uint64_t generation = app::AuthState::sessionGeneration();
    app::networkService().deleteAccount(
        deleteAccountPassword_.toStdString(), [self, session, generation](client::Result<void> result) {
            platform::mainQueue().async([self, session, generation, result = std::move(result)] {
                if (self) {
                    self->showDeletionAnswer(result);
                }
                if (!result) {
                    return;
                }
                if (session) {
                    session->endSession(generation);
                }
                if (self) {
                    emit self->dismissRequested();
                }
            });
        });
}

void SettingsViewModel::showDeletionAnswer(const client::Result<void>& result) {
    setIsDeletingAccount(false);
    setDeleteAccountPassword(QString());
    if (result) {
        setShowDeleteAccountPassword(false);
        return;
    }
    setDeleteAccountError(deletionErrorText(result.error()));
    setShowDeleteError(true);
}

void SettingsViewModel::setIsDeletingAccount(bool value) {
    if (isDeletingAccount_ == value) {
        return;
    }
    isDeletingAccount_ = value;
    emit isDeletingAccountChanged();
}

void SettingsViewModel::setDeleteAccountError(const QString& value) {
    if (deleteAccountError_ == value) {
        return;
    }
    deleteAccountError_ = value;
    emit deleteAccountErrorChanged();
}

}  // namespace norvanta::parent
