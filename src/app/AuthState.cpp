/*
 * Holds the parent's session as the screens see it, mirroring what client::Session stores.
 * Construction runs loadState, which restores the token time and identity and may start a refresh
 * at once. saveLogin and login store a session through Session::signIn before publish announces
 * it. startRefresh asks the network service for a new token and handles the answer on the main
 * thread, passing it to saveLogin only while the same session generation is current. logout and
 * endSession end the generation so that late refresh answers are dropped.
 */
#include "app/AuthState.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/LogText.h"
#include "client/NetworkService.h"
#include "client/Session.h"
#include "platform/DefaultsStore.h"
#include "platform/Log.h"

#include <QPointer>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <chrono>
#include <cmath>
#include <utility>

namespace norvanta::app {

namespace {

void log(const std::string& message) { platform::log("AuthState", message); }

// Only the token's character count ever reaches the log.
std::string lengthOf(const std::string& token) { return std::to_string(client::characterCount(token)); }

QString textOf(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : QString(); }

// The first `count` user-perceived characters of `text` (all of it when it is shorter).
QString firstCharacters(const QString& text, int count) {
    // Walks grapheme boundaries so that a letter with a combining mark or a multi-unit emoji stays
    // whole; toNextBoundary gives -1 past the end, which stops the loop early when the text is
    // shorter than count.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

}  // namespace

AuthState::AuthState(QObject* parent) : QObject(parent) { loadState(); }

QString AuthState::displayName() const { return name_.isEmpty() ? email_ : name_; }

QString AuthState::initials() const {
    // Splitting on single spaces with empty parts skipped lets repeated spaces pass: "Ada
    // Lovelace" gives "AL", "Ada" gives "AD", and an empty name with e-mail "bob@x" gives "BO".
    const QStringList words = name_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letters;
    if (words.size() >= 2) {
        letters = firstCharacters(words.at(0), 1) + firstCharacters(words.at(1), 1);
    } else if (words.size() == 1) {
        letters = firstCharacters(words.at(0), 2);
    } else {
        letters = firstCharacters(email_, 2);
    }
    return letters.toUpper();
}

void AuthState::loadState() {
    const auto token = client::NetworkService::loadToken();
    // An absent or empty token leaves every field at its signed-out default and announces nothing.
    if (!token || token->empty()) {
        log("loadState - no token found, isLoggedIn: false");
        return;
    }
    // Without a stored time tokenSavedAt_ stays empty, which makes the refresh below start at
    // once.
    if (const auto savedAt = platform::defaults().date(tokenTimestampKey)) {
        tokenSavedAt_ = *savedAt;
    }
    const auto identity = client::Session::identity();
    // The family id comes only from the defaults store here; saveLogin and login keep whatever
    // familyId_ already holds.
    publish(true, textOf(identity.parentId), textOf(identity.email), textOf(identity.name),
            textOf(platform::defaults().string(familyIdKey)));
    log("loadState - token found, length: " + lengthOf(*token) + ", isLoggedIn: true");
    refreshTokenIfNeeded();
}

bool AuthState::saveLogin(const records::AuthResponse& response) {
    // Stored before it is announced: the screen that a signed-in session brings up is made
    // while the announcement is delivered, and its first requests need the token.
    if (auto stored = client::Session::signIn(response.token, response.parentId, response.email, response.name);
        !stored) {
        log("saveLogin - session not stored: " + stored.error().description());
        return false;
    }
    // Each saveLogin, including one from a refresh, restarts the token age; login leaves it
    // unchanged.
    const platform::WallTime now = platform::clock().now();
    tokenSavedAt_ = now;
    platform::defaults().set(tokenTimestampKey, now);

    publish(true, QString::fromStdString(response.parentId), QString::fromStdString(response.email),
            QString::fromStdString(response.name), familyId_);
    log("saveLogin - token saved, length: " + lengthOf(response.token));
    return true;
}

bool AuthState::login(const std::string& token, const std::string& parentId, const std::string& email,
                      const std::string& name) {
    // Stored before it is announced, as in saveLogin.
    if (auto stored = client::Session::signIn(token, parentId, email, name); !stored) {
        log("login - session not stored: " + stored.error().description());
        return false;
    }
    publish(true, QString::fromStdString(parentId), QString::fromStdString(email), QString::fromStdString(name),
            familyId_);
    log("login - token saved, length: " + lengthOf(token));
    return true;
}

void AuthState::refreshTokenIfNeeded() {
    if (!isLoggedIn_) {
        return;
    }
    if (!tokenSavedAt_) {
        log("No token timestamp found, attempting refresh");
        startRefresh();
        return;
    }
    // Age in seconds: 13.5 hours is 48600 s, above 43200, so a refresh starts and the log says 13
    // hours; a clock set back gives a negative age and no refresh.
    const double age = std::chrono::duration<double>(platform::clock().now() - *tokenSavedAt_).count();
    const auto hours = static_cast<long long>(std::trunc(age / 3600.0));
    if (age > maximumTokenAgeSeconds) {
        log("Token is " + std::to_string(hours) + " hours old, refreshing proactively");
        startRefresh();
    } else {
        log("Token is " + std::to_string(hours) + " hours old, no refresh needed");
    }
}

void AuthState::startRefresh() {
    // Taken before the request so that the answer can tell whether a sign-out happened in between.
    const std::uint64_t generation = client::Session::generation();
    networkService().refreshToken(completionOnMainEvenIfGone(
        this, [generation](QPointer<AuthState> self, client::Result<records::AuthResponse> result) {
            // Failures only log, even unauthorized ones, and they log even when the object is
            // gone; the session stays as it was.
            if (!result) {
                log("Token refresh failed: " + result.error().description());
                if (result.error() == client::NetworkError::unauthorized()) {
                    log("Token expired beyond grace period, user needs to re-login");
                }
                return;
            }
            log("Token refresh successful");
            // The callback runs even after this object was destroyed, so self may be null here.
            if (!self) {
                return;
            }
            // Signing out is final: an answer to a refresh of an ended session must not sign the
            // parent back in.
            if (!self->isLoggedIn_ || client::Session::generation() != generation) {
                log("Token refresh ignored: signed out since the refresh started");
                return;
            }
            // Goes through saveLogin so that the new token is stored and its time restarted; the
            // result is not checked.
            self->saveLogin(*result);
        }));
}

void AuthState::logout() {
    // Clears the family id too, so a later sign-in starts with an empty one.
    publish(false, QString(), QString(), QString(), QString());
    // Ends the session generation too: a refresh still in flight stores nothing.
    client::Session::signOut();
}

std::uint64_t AuthState::sessionGeneration() { return client::Session::generation(); }

void AuthState::endSession(std::uint64_t generation) {
    if (client::Session::generation() != generation) {
        log("endSession ignored: signed out since the session was noted");
        return;
    }
    logout();
}

void AuthState::publish(bool isLoggedIn, QString parentId, QString email, QString name, QString familyId) {
    // Qt hands a change to its observers inside the emit, so every field takes its new value
    // before the first change is announced: whoever reacts to isLoggedIn sees the whole session.
    const bool changedLoggedIn = std::exchange(isLoggedIn_, isLoggedIn) != isLoggedIn;
    const bool changedParentId = std::exchange(parentId_, parentId) != parentId;
    const bool changedEmail = std::exchange(email_, email) != email;
    const bool changedName = std::exchange(name_, name) != name;
    const bool changedFamilyId = std::exchange(familyId_, familyId) != familyId;
    if (changedLoggedIn) emit isLoggedInChanged();
    if (changedParentId) emit parentIdChanged();
    if (changedEmail) emit emailChanged();
    if (changedName) emit nameChanged();
    if (changedFamilyId) emit familyIdChanged();
    // One identityChanged covers both displayName and initials, which read the e-mail and the
    // name.
    if (changedEmail || changedName) emit identityChanged();
}

}  // namespace norvanta::app
