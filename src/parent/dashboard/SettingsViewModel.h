#pragma once

#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "app/ErrorAlert.h"
#include "client/ClientError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace norvanta::parent {

// The parent's settings: who is signed in, the family members, the colour scheme of the whole
// application, the version, and deleting the account with its password. A successful deletion
// signs the parent out, also when the screen has closed before the answer, and closes the screen.
//
// The typed password is a secret: it is sent only as the body of the deletion request, never
// logged or shown, and emptied once the request has been answered and when its sheet is
// cancelled.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::AuthState* authState READ authState WRITE setAuthState NOTIFY authStateChanged)
    Q_PROPERTY(norvanta::app::AppearanceManager* appearanceManager READ appearanceManager WRITE setAppearanceManager
                   NOTIFY appearanceManagerChanged)
    Q_PROPERTY(bool showFamilyMembers READ showFamilyMembers WRITE setShowFamilyMembers NOTIFY showFamilyMembersChanged)
    Q_PROPERTY(bool showDeleteAccountConfirmation READ showDeleteAccountConfirmation WRITE
                   setShowDeleteAccountConfirmation NOTIFY showDeleteAccountConfirmationChanged)
    Q_PROPERTY(bool showDeleteAccountPassword READ showDeleteAccountPassword WRITE setShowDeleteAccountPassword NOTIFY
                   showDeleteAccountPasswordChanged)
    Q_PROPERTY(QString deleteAccountPassword READ deleteAccountPassword WRITE setDeleteAccountPassword NOTIFY
                   deleteAccountPasswordChanged)
    Q_PROPERTY(bool isDeletingAccount READ isDeletingAccount NOTIFY isDeletingAccountChanged)
    Q_PROPERTY(QString deleteAccountError READ deleteAccountError NOTIFY deleteAccountErrorChanged)
    Q_PROPERTY(bool showDeleteError READ showDeleteError WRITE setShowDeleteError NOTIFY showDeleteErrorChanged)
    // Enabled, and red, while a password is typed.
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY deleteAccountPasswordChanged)
    // The appearance rows: maps of mode (AppearanceMode), title and symbol, in order.
    Q_PROPERTY(QVariantList appearanceModes READ appearanceModes CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    explicit SettingsViewModel(QObject* parent = nullptr);

    // The message shown when a deletion fails with this error.
    static QString deletionErrorText(const client::ClientError& error);

    app::AuthState* authState() const { return authState_; }
    void setAuthState(app::AuthState* state);
    app::AppearanceManager* appearanceManager() const { return appearanceManager_; }
    void setAppearanceManager(app::AppearanceManager* manager);
    bool showFamilyMembers() const { return showFamilyMembers_; }
    void setShowFamilyMembers(bool value);
    bool showDeleteAccountConfirmation() const { return showDeleteAccountConfirmation_; }
    void setShowDeleteAccountConfirmation(bool value);
    bool showDeleteAccountPassword() const { return showDeleteAccountPassword_; }
    void setShowDeleteAccountPassword(bool value);
    QString deleteAccountPassword() const { return deleteAccountPassword_; }
    void setDeleteAccountPassword(const QString& value);
    bool isDeletingAccount() const { return isDeletingAccount_; }
    QString deleteAccountError() const { return deleteError_.message(); }
    bool showDeleteError() const { return deleteError_.shown(); }
    void setShowDeleteError(bool value) { deleteError_.setShown(value); }
    bool canDelete() const { return !deleteAccountPassword_.isEmpty(); }
    QVariantList appearanceModes() const;
    QString version() const { return QStringLiteral("1.0.0"); }

    // An appearance row: sets (stores and applies) the mode, also the current one.
    Q_INVOKABLE void chooseMode(int mode);
    // The "Delete Account" row, the alert's "Continue", the password sheet's "Cancel".
    Q_INVOKABLE void requestAccountDeletion() { setShowDeleteAccountConfirmation(true); }
    Q_INVOKABLE void continueAccountDeletion();
    Q_INVOKABLE void cancelPasswordSheet();
    // "Delete My Account".
    Q_INVOKABLE void deleteAccount();
    // "Done".
    Q_INVOKABLE void done() { emit dismissRequested(); }

signals:
    void authStateChanged();
    void appearanceManagerChanged();
    void showFamilyMembersChanged();
    void showDeleteAccountConfirmationChanged();
    void showDeleteAccountPasswordChanged();
    void deleteAccountPasswordChanged();
    void isDeletingAccountChanged();
    void deleteAccountErrorChanged();
    void showDeleteErrorChanged();
    void dismissRequested();

private:
    void setIsDeletingAccount(bool value);
    // The password sheet's part of a deletion's answer.
    void showDeletionAnswer(const client::Result<void>& result);

    QPointer<app::AuthState> authState_;
    QPointer<app::AppearanceManager> appearanceManager_;
    bool showFamilyMembers_ = false;
    bool showDeleteAccountConfirmation_ = false;
    bool showDeleteAccountPassword_ = false;
    QString deleteAccountPassword_;
    bool isDeletingAccount_ = false;
    app::ErrorAlert<SettingsViewModel> deleteError_{this, &SettingsViewModel::deleteAccountErrorChanged,
                                                    &SettingsViewModel::showDeleteErrorChanged};
};

}  // namespace norvanta::parent
