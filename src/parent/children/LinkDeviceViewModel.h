#pragma once

#include "app/ErrorAlert.h"
#include "client/ClientError.h"
#include "parent/shared/KeyedListModel.h"
#include "records/ChildrenRecords.h"
#include "records/DeviceRecords.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvanta::parent {

// The sheet that attaches a device to one child: an unassigned device of the family picked from
// the list (which can also delete one from the family), or a new device enrolled for the child
// through the scanner or the manual enrolment.
class LinkDeviceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString childId READ childIdText WRITE setChildId NOTIFY childIdChanged)
    // Roles: key, id, name, platformName, iconName, isOnline.
    Q_PROPERTY(norvanta::parent::KeyedListModel* unassignedDevices READ unassignedDeviceRows CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Why the devices could not be loaded, while none were ever shown; empty otherwise.
    Q_PROPERTY(QString loadFailure READ loadFailure NOTIFY loadFailureChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showDeleteConfirmation READ showDeleteConfirmation WRITE setShowDeleteConfirmation NOTIFY
                   showDeleteConfirmationChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deleteMessageChanged)
    Q_PROPERTY(bool showScanner READ showScanner WRITE setShowScanner NOTIFY showScannerChanged)
    Q_PROPERTY(bool showManualEnrollment READ showManualEnrollment WRITE setShowManualEnrollment NOTIFY
                   showManualEnrollmentChanged)

public:
    explicit LinkDeviceViewModel(QObject* parent = nullptr);

    const std::string& childId() const { return childId_; }
    QString childIdText() const { return QString::fromStdString(childId_); }
    void setChildId(const QString& value);
    // Told after a device was linked, enrolled for this child or deleted.
    void setOnDeviceLinked(std::function<void()> callback) { onDeviceLinked_ = std::move(callback); }

    const std::vector<records::Device>& unassignedDevices() const { return unassignedDevices_; }
    KeyedListModel* unassignedDeviceRows() { return &rows_; }
    bool isLoading() const { return isLoading_; }
    const QString& loadFailure() const { return loadFailure_; }
    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    QString errorMessage() const { return alert_.message(); }
    bool showDeleteConfirmation() const { return showDeleteConfirmation_; }
    void setShowDeleteConfirmation(bool value);
    const std::optional<records::Device>& deviceToDelete() const { return deviceToDelete_; }
    QString deleteMessage() const;
    bool showScanner() const { return showScanner_; }
    void setShowScanner(bool value);
    bool showManualEnrollment() const { return showManualEnrollment_; }
    void setShowManualEnrollment(bool value);

    // Every appearance, and "Try Again" once a load failed.
    Q_INVOKABLE void loadUnassignedDevices();
    // A device row, by its position in the list.
    Q_INVOKABLE void linkDevice(int index);
    // The row's delete action (swipe or keyboard): asks for confirmation.
    Q_INVOKABLE void requestDelete(int index);
    Q_INVOKABLE void deleteDevice();
    // The scanner's or the manual enrolment's "Done".
    Q_INVOKABLE void handleEnrollmentComplete();
    Q_INVOKABLE void cancel() { emit dismissRequested(); }

signals:
    void childIdChanged();
    void isLoadingChanged();
    void loadFailureChanged();
    void showErrorChanged();
    void errorMessageChanged();
    void showDeleteConfirmationChanged();
    void deleteMessageChanged();
    void showScannerChanged();
    void showManualEnrollmentChanged();
    // The QML side tells the presenter; C++ callers use setOnDeviceLinked.
    void deviceLinked();
    void dismissRequested();

private:
    void setIsLoading(bool value);
    void setLoadFailure(QString value);
    void setUnassignedDevices(std::vector<records::Device> devices);
    void childrenAnswered(const client::Result<records::ChildrenResponse>& result);
    void tellDeviceLinked();
    // The callback of a link or a delete. A success changed the service's state, so the presenter
    // is told (onDeviceLinked, as it was when the request was sent) even when this sheet has closed
    // meanwhile; `before` and `after` are the sheet's own part around it, run only while it is open,
    // as is the error of a failure.
    std::function<void(client::Result<void>)> reporting(std::function<void(LinkDeviceViewModel&)> before,
                                                        std::function<void(LinkDeviceViewModel&)> after);

    std::string childId_;
    std::function<void()> onDeviceLinked_;
    std::vector<records::Device> unassignedDevices_;
    KeyedListModel rows_;
    bool isLoading_ = true;
    bool loaded_ = false;
    QString loadFailure_;
    app::ErrorAlert<LinkDeviceViewModel> alert_{this, &LinkDeviceViewModel::errorMessageChanged,
                                                &LinkDeviceViewModel::showErrorChanged};
    bool showDeleteConfirmation_ = false;
    std::optional<records::Device> deviceToDelete_;
    bool showScanner_ = false;
    bool showManualEnrollment_ = false;
};

}  // namespace norvanta::parent
