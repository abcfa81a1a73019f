#pragma once

#include "app/ErrorAlert.h"
#include "client/ClientError.h"
#include "platform/Clock.h"
#include "records/HomeNetworkRecords.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace norvanta::parent {

// The family's home network: one policy for every console and smart TV at home, bound by the
// service to the home's public IP address. The screen never finds its own address: the current IP
// and whether it matches the registered one both come from the service, and creating or updating
// sends only a confirmation, the service taking the address from the request.
class HomeNetworkViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasHomeNetwork READ hasHomeNetwork NOTIFY homeNetworkChanged)
    Q_PROPERTY(QString registeredIP READ registeredIP NOTIFY homeNetworkChanged)
    Q_PROPERTY(QString lastUpdated READ lastUpdated NOTIFY homeNetworkChanged)
    Q_PROPERTY(bool hasPolicy READ hasPolicy NOTIFY homeNetworkChanged)
    Q_PROPERTY(QString policyMode READ policyMode NOTIFY homeNetworkChanged)
    Q_PROPERTY(bool internetBlocked READ internetBlocked NOTIFY homeNetworkChanged)
    Q_PROPERTY(int blockedDomainCount READ blockedDomainCount NOTIFY homeNetworkChanged)
    Q_PROPERTY(QString currentIP READ currentIP NOTIFY homeNetworkChanged)
    Q_PROPERTY(bool ipMatches READ ipMatches NOTIFY homeNetworkChanged)
    Q_PROPERTY(bool isUpdatingIP READ isUpdatingIP NOTIFY isUpdatingIPChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(bool showUpdateIPConfirmation READ showUpdateIPConfirmation WRITE setShowUpdateIPConfirmation NOTIFY
                   showUpdateIPConfirmationChanged)
    Q_PROPERTY(bool showCreateConfirmation READ showCreateConfirmation WRITE setShowCreateConfirmation NOTIFY
                   showCreateConfirmationChanged)
    Q_PROPERTY(bool showSuccessMessage READ showSuccessMessage NOTIFY showSuccessMessageChanged)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY successMessageChanged)
    Q_PROPERTY(QString createConfirmationMessage READ createConfirmationMessage NOTIFY homeNetworkChanged)
    Q_PROPERTY(QString updateConfirmationMessage READ updateConfirmationMessage NOTIFY homeNetworkChanged)

public:
    static constexpr platform::Seconds successBannerDuration{3.0};

    explicit HomeNetworkViewModel(QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    const std::optional<records::HomeNetwork>& homeNetwork() const { return homeNetwork_; }
    const std::optional<records::HomeNetworkPolicy>& policy() const { return policy_; }
    bool hasHomeNetwork() const { return homeNetwork_.has_value(); }
    QString registeredIP() const;
    QString lastUpdated() const;
    bool hasPolicy() const { return policy_.has_value(); }
    QString policyMode() const;
    bool internetBlocked() const { return policy_ && policy_->isBlocked; }
    int blockedDomainCount() const { return policy_ ? static_cast<int>(policy_->blockedDomains.size()) : 0; }
    QString currentIP() const { return currentIP_; }
    bool ipMatches() const { return ipMatches_; }
    bool isUpdatingIP() const { return isUpdatingIP_; }
    QString errorMessage() const { return alert_.message(); }
    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    bool showUpdateIPConfirmation() const { return showUpdateIPConfirmation_; }
    void setShowUpdateIPConfirmation(bool value);
    bool showCreateConfirmation() const { return showCreateConfirmation_; }
    void setShowCreateConfirmation(bool value);
    bool showSuccessMessage() const { return showSuccessMessage_; }
    QString successMessage() const { return successMessage_; }
    QString createConfirmationMessage() const;
    QString updateConfirmationMessage() const;

    // An RFC 3339 date-time (with or without a fraction of a second) as a medium date and short
    // time in the device's locale and time zone; any other text unchanged.
    static QString formatDate(const QString& timestamp);
    // Every word's first letter upper-case, the others lower-case.
    static QString capitalized(const QString& text);

    Q_INVOKABLE void loadHomeNetwork();
    // "I'm at Home - Set Up" of the create confirmation.
    Q_INVOKABLE void createHomeNetwork();
    // "Update IP" of the update confirmation.
    Q_INVOKABLE void updateIP();
    Q_INVOKABLE void showSuccess(const QString& message);
    Q_INVOKABLE void done();

signals:
    void isLoadingChanged();
    void homeNetworkChanged();
    void isUpdatingIPChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void showUpdateIPConfirmationChanged();
    void showCreateConfirmationChanged();
    void showSuccessMessageChanged();
    void successMessageChanged();
    void dismissRequested();

private:
    void homeNetworkAnswered(const client::Result<records::HomeNetworkResponse>& result);
    void setIsLoading(bool value);
    void setIsUpdatingIP(bool value);
    void setShowSuccessMessage(bool value);
    void setIpMatches(bool value);

    std::optional<records::HomeNetwork> homeNetwork_;
    std::optional<records::HomeNetworkPolicy> policy_;
    QString currentIP_;
    bool ipMatches_ = false;
    bool isLoading_ = true;
    bool isUpdatingIP_ = false;
    app::ErrorAlert<HomeNetworkViewModel> alert_{this, &HomeNetworkViewModel::errorMessageChanged,
                                                 &HomeNetworkViewModel::showErrorChanged};
    bool showUpdateIPConfirmation_ = false;
    bool showCreateConfirmation_ = false;
    bool showSuccessMessage_ = false;
    QString successMessage_;
};

}  // namespace norvanta::parent
