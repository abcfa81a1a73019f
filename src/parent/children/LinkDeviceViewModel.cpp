#include "parent/children/LinkDeviceViewModel.h"

#include "app/Services.h"
#include "client/NetworkService.h"
#include "parent/children/ReportingCallback.h"
#include "parent/dashboard/ChildDashboardCard.h"
#include "platform/Dispatch.h"
#include "records/Coding.h"

#include <QPointer>

namespace norvanta::parent {

LinkDeviceViewModel::LinkDeviceViewModel(QObject* parent)
    : QObject(parent), rows_({"id", "name", "platformName", "iconName", "isOnline"}) {}

void LinkDeviceViewModel::setChildId(const QString& value) {
    if (childIdText() == value) return;
    childId_ = value.toStdString();
    emit childIdChanged();
}

void LinkDeviceViewModel::setIsLoading(bool value) {
    if (isLoading_ == value) return;
    isLoading_ = value;
    emit isLoadingChanged();
}

void LinkDeviceViewModel::setShowError(bool value) {
    if (showError_ == value) return;
    showError_ = value;
    emit showErrorChanged();
}

void LinkDeviceViewModel::setShowDeleteConfirmation(bool value) {
    if (showDeleteConfirmation_ == value) return;
    showDeleteConfirmation_ = value;
    emit showDeleteConfirmationChanged();
}

void LinkDeviceViewModel::setShowScanner(bool value) {
    if (showScanner_ == value) return;
    showScanner_ = value;
    emit showScannerChanged();
}

void LinkDeviceViewModel::setShowManualEnrollment(bool value) {
    if (showManualEnrollment_ == value) return;
    showManualEnrollment_ = value;
    emit showManualEnrollmentChanged();
}

QString LinkDeviceViewModel::deleteMessage() const {
    const QString name =
        deviceToDelete_ ? ChildDashboardCard::deviceLabel(*deviceToDelete_) : QStringLiteral("this device");
    return QStringLiteral("This will permanently delete ") + name +
           QStringLiteral(" and unregister it from Norvanta. This cannot be undone.");
}

void LinkDeviceViewModel::fail(const std::string& description) {
    errorMessage_ = QString::fromStdString(description);
    emit errorMessageChanged();
    setShowError(true);
}

void LinkDeviceViewModel::tellDeviceLinked() {
    if (onDeviceLinked_) onDeviceLinked_();
    emit deviceLinked();
}

void LinkDeviceViewModel::setUnassignedDevices(std::vector<records::Device> devices) {
    unassignedDevices_ = std::move(devices);
    std::vector<std::string> ids;
    for (const auto& device : unassignedDevices_) ids.push_back(device.id);
    const auto keys = KeyedListModel::uniqueKeys(ids);
    std::vector<KeyedRow> rows;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& device = unassignedDevices_[i];
        rows.push_back(KeyedRow{keys[i],
                                {QString::fromStdString(device.id), ChildDashboardCard::deviceLabel(device),
                                 QString::fromStdString(device.platformName()),
                                 QString::fromStdString(device.iconName()), device.isOnlineNow()}});
    }
    rows_.replace(std::move(rows));
}

void LinkDeviceViewModel::loadUnassignedDevices() {
    setIsLoading(true);
    const QPointer<LinkDeviceViewModel> self(this);
    app::networkService().getChildren([self](client::Result<records::ChildrenResponse> result) {
        platform::mainQueue().async([self, result = std::move(result)] {
            if (self) self->childrenAnswered(result);
        });
    });
}

void LinkDeviceViewModel::childrenAnswered(const client::Result<records::ChildrenResponse>& result) {
    setIsLoading(false);
    if (!result) {
        fail(result.error().description());
        return;
    }
    setUnassignedDevices(result->unassignedDevices);
}

void LinkDeviceViewModel::linkDevice(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= unassignedDevices_.size()) return;
    app::networkService().linkDeviceToChild(childId_, unassignedDevices_[static_cast<std::size_t>(index)].id,
                                            reporting({}, [](LinkDeviceViewModel& self) {
                                                emit self.deviceLinked();
                                                emit self.dismissRequested();
                                            }));
}

void LinkDeviceViewModel::requestDelete(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= unassignedDevices_.size()) return;
    deviceToDelete_ = unassignedDevices_[static_cast<std::size_t>(index)];
    emit deleteMessageChanged();
    setShowDeleteConfirmation(true);
}

void LinkDeviceViewModel::deleteDevice() {
    if (!deviceToDelete_) return;
    const std::string deviceId = deviceToDelete_->id;
    const auto removeFromList = [deviceId](LinkDeviceViewModel& self) {
        auto kept = self.unassignedDevices_;
        std::erase_if(kept, [&](const auto& d) { return d.id == deviceId; });
        self.setUnassignedDevices(std::move(kept));
    };
    app::networkService().deleteDevice(
        deviceId, reporting(removeFromList, [](LinkDeviceViewModel& self) { emit self.deviceLinked(); }));
}

std::function<void(client::Result<void>)> LinkDeviceViewModel::reporting(std::function<void(LinkDeviceViewModel&)> before,
                                                                    std::function<void(LinkDeviceViewModel&)> after) {
    return reportingCallback<void>(
        this, onDeviceLinked_,
        [](LinkDeviceViewModel& self, const client::ClientError& error) { self.fail(error.description()); },
        std::move(before), std::move(after));
}

void LinkDeviceViewModel::handleEnrollmentComplete() {
    tellDeviceLinked();
    emit dismissRequested();
}

}  // namespace norvanta::parent
