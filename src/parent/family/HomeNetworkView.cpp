/*
 * Backs the home network screen. It loads the registered home network, its filtering policy and
 * the device's current public IP from the network service, and lets the parent register a network
 * or move it to the current IP. Each request's callback is sent back to the main queue by onMain,
 * which drops it once the view is gone. Answers fill homeNetwork_, policy_, currentIP_ and
 * ipMatches_ and announce them with homeNetworkChanged, while failures go through fail into the
 * error message and alert. Successful changes show a banner that a delayed task hides after
 * successBannerDuration.
 */
#include "parent/family/HomeNetworkView.h"

#include "app/PropertyAssign.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/Dispatch.h"
#include "platform/Environment.h"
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

// The QPointer becomes null when the view is destroyed, so an answer arriving after that is
// dropped instead of reaching a deleted object.
template <class Work>
void onMain(const QPointer<HomeNetworkView>& self, Work work) {
    platform::mainQueue().async([self, work = std::move(work)]() mutable {
        if (self) work(*self);
    });
}

}  // namespace

HomeNetworkView::HomeNetworkView(QObject* parent) : QObject(parent) {}

// Gives "Not set" both when no network is loaded and when the loaded network has no public IP.
QString HomeNetworkView::registeredIP() const {
    if (!homeNetwork_ || !homeNetwork_->publicIP) return QStringLiteral("Not set");
    return text(*homeNetwork_->publicIP);
}

QString HomeNetworkView::lastUpdated() const {
    return homeNetwork_ ? formatDate(text(homeNetwork_->updatedAt)) : QString();
}

QString HomeNetworkView::policyMode() const { return policy_ ? capitalized(text(policy_->blockMode)) : QString(); }

QString HomeNetworkView::createConfirmationMessage() const {
    return QStringLiteral(
               "Are you currently connected to your home Wi-Fi?\n\nTap 'I'm at Home' to register your "
               "current IP address (") +
           currentIP_ + QStringLiteral(") for filtering game consoles and smart TVs.");
}

QString HomeNetworkView::updateConfirmationMessage() const {
    return QStringLiteral(
               "Are you currently connected to your home Wi-Fi?\n\nOnly tap 'Update IP' if you are at "
               "home. This will register your current IP address (") +
           currentIP_ + QStringLiteral(") for console filtering.");
}

// Returns the timestamp unchanged when it does not parse. Otherwise the date part comes from
// formatMediumDate, and the time part is the instant in the environment's time zone, or in UTC
// when that id is not a valid zone, written in the environment locale's short time format.
// Milliseconds come from the parsed parts: 1 s and 250,000,000 ns give 1,250 ms, and digits below
// a millisecond are dropped.
QString HomeNetworkView::formatDate(const QString& timestamp) {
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

// Lower-cases the text, then upper-cases the first character after each whitespace run; only
// whitespace starts a word, so "BLACK list" becomes "Black List" but "ads-only" becomes
// "Ads-only".
QString HomeNetworkView::capitalized(const QString& value) {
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

void HomeNetworkView::setErrorMessage(const QString& value) {
    app::assignProperty(this, errorMessage_, value, &HomeNetworkView::errorMessageChanged);
}
void HomeNetworkView::setShowError(bool value) {
    app::assignProperty(this, showError_, value, &HomeNetworkView::showErrorChanged);
}
void HomeNetworkView::setShowUpdateIPConfirmation(bool value) {
    app::assignProperty(this, showUpdateIPConfirmation_, value, &HomeNetworkView::showUpdateIPConfirmationChanged);
}
void HomeNetworkView::setShowCreateConfirmation(bool value) {
    app::assignProperty(this, showCreateConfirmation_, value, &HomeNetworkView::showCreateConfirmationChanged);
}
void HomeNetworkView::setIsLoading(bool value) {
    app::assignProperty(this, isLoading_, value, &HomeNetworkView::isLoadingChanged);
}
void HomeNetworkView::setIsUpdatingIP(bool value) {
    app::assignProperty(this, isUpdatingIP_, value, &HomeNetworkView::isUpdatingIPChanged);
}
void HomeNetworkView::setShowSuccessMessage(bool value) {
    app::assignProperty(this, showSuccessMessage_, value, &HomeNetworkView::showSuccessMessageChanged);
}
// A change of ipMatches_ is announced as homeNetworkChanged, the signal the network's bindings
// already listen to.
void HomeNetworkView::setIpMatches(bool value) {
    app::assignProperty(this, ipMatches_, value, &HomeNetworkView::homeNetworkChanged);
}

void HomeNetworkView::fail(const QString& description) {
    setErrorMessage(description);
    setShowError(true);
}

// Loading ends on either outcome; a failure leaves the network already shown in place and only
// raises the error.
void HomeNetworkView::homeNetworkAnswered(const client::Result<records::HomeNetworkResponse>& result) {
    setIsLoading(false);
    if (!result) {
        fail(text(result.error().description()));
        return;
    }
    homeNetwork_ = result->homeNetwork;
    policy_ = result->policy;
    currentIP_ = text(result->currentIP);
    ipMatches_ = result->ipMatches;
    emit homeNetworkChanged();
}

// Handles an answer given as JSON text the same way as one from the service. Text that does not
// decode is ignored, leaving loading and error state as they were.
void HomeNetworkView::applyHomeNetworkAnswer(const QString& answerJson) {
    const QByteArray utf8 = answerJson.toUtf8();
    auto answer = records::read<records::HomeNetworkResponse>(std::string_view(utf8.constData(), utf8.size()));
    if (answer) homeNetworkAnswered(*answer);
}

void HomeNetworkView::loadHomeNetwork() {
    setIsLoading(true);
    app::networkService().getHomeNetwork([self = QPointer(this)](client::Result<records::HomeNetworkResponse> result) {
        onMain(self, [result = std::move(result)](HomeNetworkView& view) { view.homeNetworkAnswered(result); });
    });
}

void HomeNetworkView::createHomeNetwork() {
    // The confirmation closes as soon as the parent confirms, before any answer arrives.
    setShowCreateConfirmation(false);
    setIsLoading(true);
    app::networkService().createHomeNetwork(
        std::nullopt, true, [self = QPointer(this)](client::Result<records::CreateHomeNetworkResponse> result) {
            onMain(self, [result = std::move(result)](HomeNetworkView& view) {
                view.setIsLoading(false);
                if (!result) {
                    view.fail(text(result.error().description()));
                    return;
                }
                view.homeNetwork_ = result->homeNetwork;
                view.policy_ = result->policy;
                // Set directly; the single homeNetworkChanged below announces it together with the
                // new network and policy.
                view.ipMatches_ = true;
                emit view.homeNetworkChanged();
                view.showSuccess(QStringLiteral("Home Network created successfully!"));
            });
        });
}

void HomeNetworkView::updateIP() {
    setShowUpdateIPConfirmation(false);
    setIsUpdatingIP(true);
    app::networkService().updateHomeNetworkIP(
        [self = QPointer(this)](client::Result<records::UpdateHomeNetworkIPResponse> result) {
            onMain(self, [result = std::move(result)](HomeNetworkView& view) {
                view.setIsUpdatingIP(false);
                if (!result) {
                    view.fail(text(result.error().description()));
                    return;
                }
                // A success reloads the network, which turns loading on until that answer comes.
                // ipMatches is set right away, so the mismatch state clears without waiting for
                // the reload.
                view.loadHomeNetwork();
                view.setIpMatches(true);
                view.showSuccess(QStringLiteral("IP updated to ") + text(result->publicIP));
            });
        });
}

void HomeNetworkView::showSuccess(const QString& message) {
    app::assignProperty(this, successMessage_, message, &HomeNetworkView::successMessageChanged);
    setShowSuccessMessage(true);
    // Not restarted by a later banner: each hides the banner 3 s after it was shown.
    platform::mainQueue().asyncAfter(successBannerDuration, [self = QPointer(this)] {
        if (self) self->setShowSuccessMessage(false);
    });
}

void HomeNetworkView::done() { emit dismissRequested(); }

}  // namespace norvanta::parent
