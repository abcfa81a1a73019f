#pragma once

#include "app/ChildAppState.h"
#include "app/ErrorAlert.h"
#include "records/Records.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace norvanta::child {

// The screen of a child device that is not yet enrolled: starts an enrolment, shows it as a QR
// code and a readable code for the parent's scanner, and asks the service every five seconds (at
// most 120 times) whether it is complete. On "completed" with an endpoint it stores the enrolment
// in ChildAppState, which replaces this screen, and starts the background sequence a second later.
class ChildEnrollmentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::ChildAppState* childAppState READ childAppState WRITE setChildAppState NOTIFY
                   childAppStateChanged)
    Q_PROPERTY(QString enrollmentCode READ enrollmentCode NOTIFY enrollmentCodeChanged)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY deviceIdChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY isPollingChanged)
    Q_PROPERTY(QString qrCodeData READ qrCodeData NOTIFY qrCodeDataChanged)

public:
    static constexpr int maxAttempts = 120;
    static constexpr double pollInterval = 5.0;
    static constexpr double startServicesDelay = 1.0;

    explicit ChildEnrollmentViewModel(QObject* parent = nullptr);
    ~ChildEnrollmentViewModel() override;

    // The device's user-visible name; the host's name unless NORVANTA_DEVICE_NAME names it.
    static QString currentDeviceName();
    // Replaced by tests.
    std::function<QString()> deviceName = &ChildEnrollmentViewModel::currentDeviceName;

    app::ChildAppState* childAppState() const { return childAppState_; }
    void setChildAppState(app::ChildAppState* state);
    QString enrollmentCode() const { return enrollmentCode_; }
    QString deviceId() const { return deviceId_; }
    bool isLoading() const { return isLoading_; }
    QString errorMessage() const { return alert_.message(); }
    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    bool isPolling() const { return isPolling_; }
    QString qrCodeData() const { return qrCodeData_; }
    // Whether a polling worker is still running (it ends on its own after a cancel).
    bool hasRunningWorker() const { return poll_->workers.load() > 0; }
    // Polling workers still running in the process, those of destroyed screens included: a worker
    // outlives its screen until it next looks at its run, and until it has ended it may still post
    // to the main queue and call the client. Whoever takes those away waits for this to reach 0.
    static int runningWorkers();

    Q_INVOKABLE void startEnrollment();
    void startPolling();
    Q_INVOKABLE void cancelEnrollment();

    // The enrolment QR payload: the compact JSON of QRCodeData.
    static std::string qrPayload(const records::QRCodeData& data);

signals:
    void childAppStateChanged();
    void enrollmentCodeChanged();
    void deviceIdChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void isPollingChanged();
    void qrCodeDataChanged();

private:
    // What the polling worker reads while the main thread writes it. Each polling run has a
    // generation: a worker of an earlier run (cancelled, expired, timed out) stops without sending
    // and its outcomes are dropped, so it can neither store an emptied identifier nor clear a
    // newer enrolment.
    struct PollState {
        std::atomic<std::uint64_t> generation{0};
        std::atomic<int> workers{0};
        std::mutex mutex;
        std::string deviceId;
    };

    void started(const records::InitEnrollmentResponse& response, const QString& name);
    void completed(const records::EnrollmentStatusResponse& response);
    void expired();
    void pollingEnded();
    void setEnrollmentCode(const QString& value);
    void setDeviceId(const QString& value);
    void setIsLoading(bool value);
    void setIsPolling(bool value);
    void setQrCodeData(const QString& value);

    QPointer<app::ChildAppState> childAppState_;
    QString enrollmentCode_;
    QString deviceId_;
    bool isLoading_ = false;
    app::ErrorAlert<ChildEnrollmentViewModel> alert_{this, &ChildEnrollmentViewModel::errorMessageChanged,
                                                     &ChildEnrollmentViewModel::showErrorChanged};
    bool isPolling_ = false;
    QString qrCodeData_;
    std::shared_ptr<PollState> poll_ = std::make_shared<PollState>();
    // The run whose outcomes this screen accepts; 0 while none polls.
    std::uint64_t pollingGeneration_ = 0;
};

}  // namespace norvanta::child
