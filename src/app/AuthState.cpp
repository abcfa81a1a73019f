#include "app/AuthState.h"

#include "app/Services.h"
#include "client/LogText.h"
#include "client/NetworkService.h"
#include "platform/DefaultsStore.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QPointer>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <chrono>
#include <cmath>

namespace norvanta::app {

namespace {

void log(const std::string& message) { platform::log("AuthState", message); }

std::string lengthOf(const std::string& token) { return std::to_string(client::characterCount(token)); }

QString storedText(const char* key) {
    const auto text = platform::defaults().string(key);
    return text ? QString::fromStdString(*text) : QString();
}

// The first `count` user-perceived characters of `text` (all of it when it is shorter).
QString firstCharacters(const QString& text, int count) {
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
    if (!token || token->empty()) {
        log("loadState - no token found, isLoggedIn: false");
        return;
    }
    setIsLoggedIn(true);
    setParentId(storedText(parentIdKey));
    setEmail(storedText(parentEmailKey));
    setName(storedText(parentNameKey));
    setFamilyId(storedText(familyIdKey));
    if (const auto savedAt = platform::defaults().date(tokenTimestampKey)) {
        tokenSavedAt_ = *savedAt;
    }
    log("loadState - token found, length: " + lengthOf(*token) + ", isLoggedIn: true");
    refreshTokenIfNeeded();
}

void AuthState::saveLogin(const records::AuthResponse& response) {
    setIsLoggedIn(true);
    setParentId(QString::fromStdString(response.parentId));
    setEmail(QString::fromStdString(response.email));
    setName(QString::fromStdString(response.name));

    const platform::WallTime now = platform::clock().now();
    tokenSavedAt_ = now;

    client::NetworkService::saveToken(response.token);
    auto& defaults = platform::defaults();
    defaults.set(parentIdKey, response.parentId);
    defaults.set(parentEmailKey, response.email);
    defaults.set(parentNameKey, response.name);
    defaults.set(tokenTimestampKey, now);
    // The store writes every change out as it happens; there is nothing left to flush.

    log("saveLogin - token saved, length: " + lengthOf(response.token));
}

void AuthState::login(const std::string& token, const std::string& parentId, const std::string& email,
                      const std::string& name) {
    setIsLoggedIn(true);
    setParentId(QString::fromStdString(parentId));
    setEmail(QString::fromStdString(email));
    setName(QString::fromStdString(name));

    client::NetworkService::saveToken(token);
    auto& defaults = platform::defaults();
    defaults.set(parentIdKey, parentId);
    defaults.set(parentEmailKey, email);
    defaults.set(parentNameKey, name);

    log("login - token saved, length: " + lengthOf(token));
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
    const QPointer<AuthState> self(this);
    const std::uint64_t generation = sessionGeneration_;
    networkService().refreshToken([self, generation](client::Result<records::AuthResponse> result) {
        platform::mainQueue().async([self, generation, result = std::move(result)] {
            if (!result) {
                log("Token refresh failed: " + result.error().description());
                if (result.error() == client::NetworkError::unauthorized()) {
                    log("Token expired beyond grace period, user needs to re-login");
                }
                return;
            }
            log("Token refresh successful");
            if (!self) {
                return;
            }
            // Signing out is final: an answer to a refresh of an ended session must not sign the
            // parent back in.
            if (!self->isLoggedIn_ || self->sessionGeneration_ != generation) {
                log("Token refresh ignored: signed out since the refresh started");
                return;
            }
            self->saveLogin(*result);
        });
    });
}

void AuthState::logout() {
    ++sessionGeneration_;
    setIsLoggedIn(false);
    setParentId(QString());
    setEmail(QString());
    setName(QString());
    setFamilyId(QString());
    client::NetworkService::clearToken();
}

void AuthState::setIsLoggedIn(bool value) {
    if (isLoggedIn_ == value) {
        return;
    }
    isLoggedIn_ = value;
    emit isLoggedInChanged();
}

void AuthState::setParentId(const QString& value) {
    if (parentId_ == value) {
        return;
    }
    parentId_ = value;
    emit parentIdChanged();
}

void AuthState::setEmail(const QString& value) {
    if (email_ == value) {
        return;
    }
    email_ = value;
    emit emailChanged();
    emit identityChanged();
}

void AuthState::setName(const QString& value) {
    if (name_ == value) {
        return;
    }
    name_ = value;
    emit nameChanged();
    emit identityChanged();
}

void AuthState::setFamilyId(const QString& value) {
    if (familyId_ == value) {
        return;
    }
    familyId_ = value;
    emit familyIdChanged();
}

}  // namespace norvanta::app
