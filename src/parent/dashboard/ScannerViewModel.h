#pragma once

#include "app/ErrorAlert.h"
#include "parent/dashboard/ChildIdText.h"
#include "records/EnrollmentRecords.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

namespace norvanta::parent {

// Posted on the default notification centre, on the main thread, for an enrolment the service
// confirmed after its scanner moved on to another scan or closed, which no "Done" will report; the
// object is the child's identifier (empty for an unassigned device). The dashboard reloads on it.
inline constexpr auto deviceEnrolledNotification = "DeviceEnrolled";

// The parent's screen that completes the enrolment of a child's phone or tablet: the camera until
// a QR code is read, then the code's device name to confirm or change, and only on "Complete
// Enrollment" the one request, to the service. Nothing is persisted; the state ends with the sheet.
//
// The camera reaches this screen only through the "QRCodeScanned" notification, which the screen
// heeds only while its camera state is shown.
//
// Each return to the camera starts a new scan. The answer to a completion sent for an earlier scan
// changes nothing on screen: a late success must not pass the next code off as enrolled, nor a late
// failure raise its alert over the camera.
class ScannerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The child the device is enrolled for; empty leaves the device unassigned.
    Q_PROPERTY(QString childId READ childIdText WRITE setChildId NOTIFY childIdChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(QString scannedCode READ scannedCode NOTIFY scannedCodeChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(bool enrollmentSuccess READ enrollmentSuccess NOTIFY enrollmentSuccessChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class State { Camera, CodeScanned, Success };
    Q_ENUM(State)

    explicit ScannerViewModel(QObject* parent = nullptr);

    const std::optional<std::string>& childId() const { return childId_; }
    QString childIdText() const { return textFromChildId(childId_); }
    void setChildId(const QString& value);
    bool isScanning() const { return isScanning_; }
    QString scannedCode() const { return scannedCode_; }
    QString deviceName() const { return deviceName_; }
    void setDeviceName(const QString& value);
    bool isProcessing() const { return isProcessing_; }
    QString errorMessage() const { return alert_.message(); }
    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    bool enrollmentSuccess() const { return enrollmentSuccess_; }
    State state() const;

    // The payload of a QR code's text, or none when it is not the JSON of a QRCodeData.
    static std::optional<records::QRCodeData> decodePayload(const QString& text);

    // A "QRCodeScanned" notification's object, while the camera is shown.
    Q_INVOKABLE void handleScannedCode(const QVariant& object);
    // "Complete Enrollment".
    Q_INVOKABLE void completeEnrollment();
    // "Scan Again", and "OK" on the error alert: back to the camera, for a new scan with no request
    // of its own out.
    Q_INVOKABLE void rescan();
    // "Done": report the enrolment, then close.
    Q_INVOKABLE void finish();
    // "Cancel": close; nothing is reported.
    Q_INVOKABLE void cancel() { emit dismissRequested(); }

signals:
    void childIdChanged();
    void isScanningChanged();
    void scannedCodeChanged();
    void deviceNameChanged();
    void isProcessingChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void enrollmentSuccessChanged();
    void stateChanged();
    // The enrolment was completed and the parent left with "Done"; emitted before dismissRequested.
    void enrollmentCompleted();
    void dismissRequested();

private:
    void setIsScanning(bool value);
    void setScannedCode(const QString& value);
    void setIsProcessing(bool value);
    void setEnrollmentSuccess(bool value);

    std::optional<std::string> childId_;
    bool isScanning_ = true;
    QString scannedCode_;
    QString deviceName_;
    bool isProcessing_ = false;
    app::ErrorAlert<ScannerViewModel> alert_{this, &ScannerViewModel::errorMessageChanged,
                                             &ScannerViewModel::showErrorChanged};
    bool enrollmentSuccess_ = false;
    // The scan on screen; moves on with every return to the camera.
    std::uint64_t scan_ = 0;
};

}  // namespace norvanta::parent
