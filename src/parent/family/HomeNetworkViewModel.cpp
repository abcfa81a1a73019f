/*
 * Backs the home network screen. It loads the registered home network, its filtering policy and
 * the device's current public IP from the network service, and lets the parent register a network
 * or move it to the current IP after a confirmation. Each request's completion is wrapped by
 * app::completionOnMain, and its lambda receives the view model by reference to write the results.
 * Answers fill homeNetwork_, policy_, currentIP_ and ipMatches_ and announce them with
 * homeNetworkChanged. Failures go to alert_, and successes show a banner that a delayed task hides
 * after successBannerDuration.
 */
#include "parent/family/HomeNetworkViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "app/ui/TextIsolation.h"
#include "client/NetworkService.h"
#include "platform/Environment.h"
#include "platform/PropertyAssign.h"
#include "records/Coding.h"
#include "records/DateFormats.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>

#include <utility>

namespace norvanta::parent {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

HomeNetworkViewModel::HomeNetworkViewModel(QObject* parent) : QObject(parent) {}

// Gives "Not set" both with no network loaded and with a network that has no public IP.
QString HomeNetworkViewModel::registeredIP() const {
    if (!homeNetwork_ || !homeNetwork_->publicIP) return QStringLiteral("Not set");
    return text(*homeNetwork_->publicIP);
}

QString HomeNetworkViewModel::lastUpdated() const {
    return homeNetwork_ ? formatDate(text(homeNetwork_->updatedAt)) : QString();
}

QString HomeNetworkViewModel::policyMode() const { return policy_ ? capitalized(text(policy_->blockMode)) : QString(); }

QString HomeNetworkViewModel::createConfirmationMessage() const {
    return QStringLiteral(
               "Are you currently connected to your home Wi-Fi?\n\nTap 'I'm at Home' to register your "
               "current IP address (") +
           app::isolated(currentIP_) + QStringLiteral(") for filtering game consoles and smart TVs.");
}

QString HomeNetworkViewModel::updateConfirmationMessage() const {
    return QStringLiteral(
               "Are you currently connected to your home Wi-Fi?\n\nOnly tap 'Update IP' if you are at "
               "home. This will register your current IP address (") +
           app::isolated(currentIP_) + QStringLiteral(") for console filtering.");
}

// A timestamp that does not parse is returned as given. Otherwise the date comes from
// formatMediumDate, and the time is shown in the environment's zone, or in UTC when that id is not
// a valid zone, in the locale's short format. For example, 2 s and 999,999,999 ns give 2,999 ms,
// since digits below a millisecond are cut off.
QString HomeNetworkViewModel::formatDate(const QString& timestamp) {
    const std::string raw = timestamp.toStdString();
    const auto instant = records::readInternetDateTime(raw);
    if (!instant) return timestamp;
    const platform::Environment environment = platform::environment();
    const QTimeZone zone(QByteArray::fromStdString(environment.timeZoneId));
    const qint64 millis = instant->seconds * 1000 + instant->nanoseconds / 1'000'000;
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(millis, zone.isValid() ? zone : QTimeZone::utc());
    const QString time =
        QLocale(QString::fromStdString(environment.localeId)).toString(moment.time(), QLocale::ShortFormat);
    return text(records::formatMediumDate(*instant)) + QStringLiteral(", ") + time;
}

// Lower-cases everything, then upper-cases the first character after each whitespace run, so
// "BLACKLIST" gives "Blacklist" and "white list" gives "White List".
QString HomeNetworkViewModel::capitalized(const QString& value) {
    QString out = value.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            out[i] = out[i].toUpper();
            wordStart = false;
        }
    }
    return out;
}

void HomeNetworkViewModel::setShowUpdateIPConfirmation(bool value) {
    platform::assignProperty(this, showUpdateIPConfirmation_, value, &HomeNetworkViewModel::showUpdateIPConfirmationChanged);
}
void HomeNetworkViewModel::setShowCreateConfirmation(bool value) {
    platform::assignProperty(this, showCreateConfirmation_, value, &HomeNetworkViewModel::showCreateConfirmationChanged);
}
void HomeNetworkViewModel::setIsLoading(bool value) {
    platform::assignProperty(this, isLoading_, value, &HomeNetworkViewModel::isLoadingChanged);
}
void HomeNetworkViewModel::setIsUpdatingIP(bool value) {
    platform::assignProperty(this, isUpdatingIP_, value, &HomeNetworkViewModel::isUpdatingIPChanged);
}
void HomeNetworkViewModel::setShowSuccessMessage(bool value) {
    platform::assignProperty(this, showSuccessMessage_, value, &HomeNetworkViewModel::showSuccessMessageChanged);
}
// Announced as homeNetworkChanged, so the bindings on the network read the match again.
void HomeNetworkViewModel::setIpMatches(bool value) {
    platform::assignProperty(this, ipMatches_, value, &HomeNetworkViewModel::homeNetworkChanged);
}

// Loading ends on either outcome; a failure keeps the network already shown and only raises the
// alert.
void HomeNetworkViewModel::homeNetworkAnswered(const client::Result<records::HomeNetworkResponse>& result) {
    setIsLoading(false);
    if (!result) {
        alert_.show(result.error().description());
        return;
    }
    homeNetwork_ = result->homeNetwork;
    policy_ = result->policy;
    currentIP_ = text(result->currentIP);
    ipMatches_ = result->ipMatches;
    emit homeNetworkChanged();
}

void HomeNetworkViewModel::loadHomeNetwork() {
    setIsLoading(true);
    app::networkService().getHomeNetwork(app::completionOnMain(
        this, [](HomeNetworkViewModel& view, client::Result<records::HomeNetworkResponse> result) {
            view.homeNetworkAnswered(result);
        }));
}

void HomeNetworkViewModel::createHomeNetwork() {
    // The confirmation closes first, so it is gone while the request is outstanding.
    setShowCreateConfirmation(false);
    setIsLoading(true);
    app::networkService().createHomeNetwork(
        std::nullopt, true,
        app::completionOnMain(
            this, [](HomeNetworkViewModel& view, client::Result<records::CreateHomeNetworkResponse> result) {
                view.setIsLoading(false);
                if (!result) {
                    view.alert_.show(result.error().description());
                    return;
                }
                view.homeNetwork_ = result->homeNetwork;
                view.policy_ = result->policy;
                // Set directly, then announced with the network and policy by the one
                // homeNetworkChanged that follows.
                view.ipMatches_ = true;
                emit view.homeNetworkChanged();
                view.showSuccess(QStringLiteral("Home Network created successfully!"));
            }));
}

void HomeNetworkViewModel::updateIP() {
    setShowUpdateIPConfirmation(false);
    setIsUpdatingIP(true);
    app::networkService().updateHomeNetworkIP(app::completionOnMain(
        this, [](HomeNetworkViewModel& view, client::Result<records::UpdateHomeNetworkIPResponse> result) {
            view.setIsUpdatingIP(false);
            if (!result) {
                view.alert_.show(result.error().description());
                return;
            }
            // The reload turns loading on until its answer comes. The match is set at once, so the
            // mismatch state clears without waiting for that answer.
            view.loadHomeNetwork();
            view.setIpMatches(true);
            view.showSuccess(QStringLiteral("IP updated to ") + app::isolated(text(result->publicIP)));
        }));
}

void HomeNetworkViewModel::showSuccess(const QString& message) {
    platform::assignProperty(this, successMessage_, message, &HomeNetworkViewModel::successMessageChanged);
    setShowSuccessMessage(true);
    // Not restarted by a later banner: each hides the banner 3 s after it was shown.
    app::onMainAfter(successBannerDuration, QPointer(this),
                     [](HomeNetworkViewModel& view) { view.setShowSuccessMessage(false); });
}

// Only asks to be dismissed; no request is sent and no state changes.
void HomeNetworkViewModel::done() { emit dismissRequested(); }

}  // namespace norvanta::parent
