/*
 * Runs the link sheet: loadUnassignedDevices asks the service for the family's children and, on
 * the main thread, childrenAnswered fills unassignedDevices_ and the rows QML shows. linkDevice
 * and deleteDevice pick a device by its row position and send a request whose callback, built by
 * reporting, tells the presenter through onDeviceLinked_ on success and shows the alert on
 * failure. Deletion is two steps: requestDelete stores the device and opens the confirmation, then
 * deleteDevice sends it.
 */
#include "parent/children/LinkDeviceViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "app/ui/TextIsolation.h"
#include "client/NetworkService.h"
#include "parent/children/ReportingCallback.h"
#include "parent/shared/ChildDashboardCard.h"
#include "platform/PropertyAssign.h"
#include "records/Coding.h"

namespace norvanta::parent {

// The role names, in the order of the values each row gets in setUnassignedDevices.
LinkDeviceViewModel::LinkDeviceViewModel(QObject* parent)
    : QObject(parent), rows_({"id", "name", "platformName", "iconName", "isOnline"}) {}

void LinkDeviceViewModel::setChildId(const QString& value) {
    platform::assignProperty(this, childId_, value.toStdString(), &LinkDeviceViewModel::childIdChanged);
}

void LinkDeviceViewModel::setIsLoading(bool value) {
    platform::assignProperty(this, isLoading_, value, &LinkDeviceViewModel::isLoadingChanged);
}

void LinkDeviceViewModel::setLoadFailure(QString value) {
    platform::assignProperty(this, loadFailure_, std::move(value), &LinkDeviceViewModel::loadFailureChanged);
}

void LinkDeviceViewModel::setShowDeleteConfirmation(bool value) {
    platform::assignProperty(this, showDeleteConfirmation_, value, &LinkDeviceViewModel::showDeleteConfirmationChanged);
}

void LinkDeviceViewModel::setShowScanner(bool value) {
    platform::assignProperty(this, showScanner_, value, &LinkDeviceViewModel::showScannerChanged);
}

void LinkDeviceViewModel::setShowManualEnrollment(bool value) {
    platform::assignProperty(this, showManualEnrollment_, value, &LinkDeviceViewModel::showManualEnrollmentChanged);
}

QString LinkDeviceViewModel::deleteMessage() const {
    // Without a chosen device the sentence still reads, with "this device" in place of a name.
    const QString name = deviceToDelete_
                             ? app::isolatedName(ChildDashboardCard::deviceLabel(*deviceToDelete_))
                             : QStringLiteral("this device");
    return QStringLiteral("This will permanently delete ") + name +
           QStringLiteral(" and unregister it from Norvanta. This cannot be undone.");
}

// The presenter's callback runs before the QML signal.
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
    // Row i comes from device i, so the index QML passes to linkDevice or requestDelete addresses
    // unassignedDevices_ directly.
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
    // Clearing the old failure first lets "Try Again" show loading instead of the previous error.
    setLoadFailure({});
    setIsLoading(true);
    app::networkService().getChildren(
        app::completionOnMain(this, [](LinkDeviceViewModel& self, client::Result<records::ChildrenResponse> result) {
            self.childrenAnswered(result);
        }));
}

void LinkDeviceViewModel::childrenAnswered(const client::Result<records::ChildrenResponse>& result) {
    if (!result) {
        // Before any list came the sheet says that the devices could not be loaded, never that
        // there are none; a list once shown stays, under the alert.
        if (loaded_) {
            alert_.show(result.error().description());
        } else {
            setLoadFailure(QString::fromStdString(result.error().description()));
        }
        setIsLoading(false);
        return;
    }
    // From here on a failed reload goes to the alert instead of loadFailure, keeping the list.
    loaded_ = true;
    setUnassignedDevices(result->unassignedDevices);
    setIsLoading(false);
}

void LinkDeviceViewModel::linkDevice(int index) {
    // Out-of-range indexes, such as -1 or one from a list since replaced, are ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= unassignedDevices_.size()) return;
    app::networkService().linkDeviceToChild(childId_, unassignedDevices_[static_cast<std::size_t>(index)].id,
                                            reporting({}, [](LinkDeviceViewModel& self) {
                                                emit self.deviceLinked();
                                                emit self.dismissRequested();
                                            }));
}

void LinkDeviceViewModel::requestDelete(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= unassignedDevices_.size()) return;
    // A copy, so the confirmation and the delete still have the device if a reload replaces the
    // list meanwhile.
    deviceToDelete_ = unassignedDevices_[static_cast<std::size_t>(index)];
    // deleteMessage is computed from deviceToDelete_, so its change is signalled by hand.
    emit deleteMessageChanged();
    setShowDeleteConfirmation(true);
}

void LinkDeviceViewModel::deleteDevice() {
    if (!deviceToDelete_) return;
    // The id is captured by value; a later requestDelete may replace deviceToDelete_ before the
    // answer.
    const std::string deviceId = deviceToDelete_->id;
    const auto removeFromList = [deviceId](LinkDeviceViewModel& self) {
        // Removes by id rather than index, since the list may have been reloaded, and goes through
        // setUnassignedDevices so the rows are rebuilt too.
        auto kept = self.unassignedDevices_;
        std::erase_if(kept, [&](const auto& d) { return d.id == deviceId; });
        self.setUnassignedDevices(std::move(kept));
    };
    app::networkService().deleteDevice(
        deviceId, reporting(removeFromList, [](LinkDeviceViewModel& self) { emit self.deviceLinked(); }));
}

std::function<void(client::Result<void>)> LinkDeviceViewModel::reporting(std::function<void(LinkDeviceViewModel&)> before,
                                                                    std::function<void(LinkDeviceViewModel&)> after) {
    // onDeviceLinked_ is passed by value, so the callback keeps the one set when the request was
    // sent.
    return reportingCallback<void>(
        this, onDeviceLinked_,
        [](LinkDeviceViewModel& self, const client::ClientError& error) { self.alert_.show(error.description()); },
        std::move(before), std::move(after));
}

void LinkDeviceViewModel::handleEnrollmentComplete() {
    // Enrolment sends no request here; the presenter and QML are told, then the sheet closes.
    tellDeviceLinked();
    emit dismissRequested();
}

}  // namespace norvanta::parent
