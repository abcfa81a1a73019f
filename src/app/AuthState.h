#pragma once

#include "platform/Clock.h"
#include "records/AccountRecords.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

namespace norvanta::app {

// The parent's session on a parent device, as the screens see it: whether a parent is signed in,
// who it is, and when the current session token was stored. The client's Session keeps the token,
// the parent's identity and the sign-out generation; this object hands it a new session and
// publishes what it holds. Of the token it only ever logs the length.
//
// It keeps the token fresh: at start and each time the scene becomes active it asks the client for
// a new token when no token time is stored or the token is more than 12 hours old. A refresh that
// answers after the parent signed out is ignored, so signing out is final.
class AuthState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AuthState is owned by the application entry")
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(QString parentId READ parentId NOTIFY parentIdChanged)
    Q_PROPERTY(QString email READ email NOTIFY emailChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString familyId READ familyId NOTIFY familyIdChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY identityChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY identityChanged)

public:
    static constexpr const char* tokenTimestampKey = "authTokenTimestamp";
    static constexpr const char* familyIdKey = "familyId";
    // A token older than this is refreshed; exactly this old is not.
    static constexpr double maximumTokenAgeSeconds = 43200;

    // Restores the stored session (which may start a token refresh at once).
    explicit AuthState(QObject* parent = nullptr);

    bool isLoggedIn() const { return isLoggedIn_; }
    QString parentId() const { return parentId_; }
    QString email() const { return email_; }
    QString name() const { return name_; }
    QString familyId() const { return familyId_; }
    std::optional<platform::WallTime> tokenSavedAt() const { return tokenSavedAt_; }

    // The name, or the e-mail while the name is empty.
    QString displayName() const;
    // Two upper-cased letters for an avatar: of the first two words of the name, of its one word,
    // or of the e-mail when the name has no word.
    QString initials() const;

    void loadState();
    // Starts a session from an account answer (sign-in, account creation, token refresh). False,
    // with nothing announced, when the session could not be stored.
    bool saveLogin(const records::AuthResponse& response);
    // Starts a session that did not come as an account answer (joining a family). Leaves the
    // token time as it was. False, with nothing announced, when the session could not be stored.
    bool login(const std::string& token, const std::string& parentId, const std::string& email,
               const std::string& name);
    // The token age check.
    Q_INVOKABLE void refreshTokenIfNeeded();
    Q_INVOKABLE void logout();
    // The session as it stands now, for work whose answer may end it later.
    static std::uint64_t sessionGeneration();
    // Signs out when the session is still the one of `generation`: the service confirmed that its
    // account is gone. A session begun since then (after a sign-out) is another and stays.
    void endSession(std::uint64_t generation);

signals:
    void isLoggedInChanged();
    void parentIdChanged();
    void emailChanged();
    void nameChanged();
    void familyIdChanged();
    void identityChanged();

private:
    void startRefresh();
    // Sets the five published fields, then announces each that changed, in declaration order.
    // Taken by value: callers pass the fields' own current values.
    void publish(bool isLoggedIn, QString parentId, QString email, QString name, QString familyId);

    bool isLoggedIn_ = false;
    QString parentId_;
    QString email_;
    QString name_;
    QString familyId_;
    std::optional<platform::WallTime> tokenSavedAt_;
};

}  // namespace norvanta::app
