/*
 * Drives the enrolment scanner. A listener on the notification centre feeds scanned text to
 * handleScannedCode while the camera state is on; it stores the code, leaves the camera and fills
 * in the device name from the decoded payload. completeEnrollment decodes the stored text again
 * and sends the single request. The scan_ counter, raised by rescan, tags each request, so its
 * answer touches the screen only if the same scan is still shown; otherwise a success is posted as
 * deviceEnrolledNotification instead. The state is derived from isScanning_ and enrollmentSuccess_
 * alone.
 */
#include "parent/dashboard/ScannerViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "parent/dashboard/ChildIdText.h"
#include "platform/DefaultsStore.h"
#include "platform/Log.h"
#include "platform/PropertyAssign.h"
#include "platform/qt/CameraNotificationCenter.h"
#include "records/Coding.h"

#include <QPointer>

#include <utility>

namespace norvanta::parent {

// The lambda is connected with this object as context, so the connection ends when the model is
// destroyed.
ScannerViewModel::ScannerViewModel(QObject* parent) : QObject(parent) {
    auto& center = platform::NotificationCenter::defaultCenter();
    connect(&center, &platform::NotificationCenter::notified, this,
            [this](const QString& name, const QVariant& object) {
                // Only the camera state listens.
                if (isScanning_ && name == QLatin1String(platform::qrCodeScannedNotification)) {
                    handleScannedCode(object);
                }
            });
}

void ScannerViewModel::setChildId(const QString& value) {
    platform::assignProperty(this, childId_, childIdFromText(value), &ScannerViewModel::childIdChanged);
}

ScannerViewModel::State ScannerViewModel::state() const {
    if (isScanning_) {
        return State::Camera;
    }
    // Camera takes precedence over both other flags; once off the camera, success outranks the
    // scanned state.
    return enrollmentSuccess_ ? State::Success : State::CodeScanned;
}

std::optional<records::QRCodeData> ScannerViewModel::decodePayload(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Parses the UTF-8 bytes as JSON of QRCodeData; any parse failure gives none.
    auto payload = records::read<records::QRCodeData>(std::string_view(utf8.constData(), utf8.size()));
    if (!payload) {
        return std::nullopt;
    }
    return std::move(*payload);
}

void ScannerViewModel::handleScannedCode(const QVariant& object) {
    // Objects that are not strings, and empty strings, are ignored, and the camera keeps running.
    if (object.typeId() != QMetaType::QString) {
        return;
    }
    const QString text = object.toString();
    if (text.isEmpty()) {
        return;
    }
    // The code is kept and the camera left even when the payload is invalid, so the alert shows
    // over the scanned state; its "OK" leads to rescan.
    setScannedCode(text);
    setIsScanning(false);
    const auto payload = decodePayload(text);
    if (!payload) {
        alert_.show(QStringLiteral("Invalid QR code format"));
        return;
    }
    // An empty name in the payload leaves whatever name is already in the field.
    if (!payload->deviceName.empty()) {
        setDeviceName(QString::fromStdString(payload->deviceName));
    }
}

void ScannerViewModel::completeEnrollment() {
    setIsProcessing(true);
    // Decoded again from the stored text rather than kept from the scan, so the request uses the
    // code currently held.
    const auto payload = decodePayload(scannedCode_);
    if (!payload) {
        alert_.show(QStringLiteral("Invalid QR code data"));
        setIsProcessing(false);
        return;
    }
    // Noted before the request, for the error note only.
    const bool hadToken = client::NetworkService::loadToken().has_value();
    const bool hadRegion = platform::defaults().value(client::NetworkService::regionKey).has_value();
    if (childId_) {
        platform::log("ScannerView", "Enrolling device with childId: " + *childId_);
    } else {
        platform::log("ScannerView", "Enrolling device without childId (will be unassigned)");
    }
    // A name typed or kept in the field wins; otherwise the payload's own name is sent.
    const std::string name = deviceName_.isEmpty() ? payload->deviceName : deviceName_.toStdString();
    app::networkService().completeEnrollment(
        payload->enrollmentCode, name, childId_, false,
        app::completionOnMainEvenIfGone(
            this,
            [scan = scan_, childId = childIdText(), hadToken, hadRegion](
                const QPointer<ScannerViewModel>& self, client::Result<records::CompleteEnrollmentResponse> result) {
                // A null self means the model is gone, and a different scan_ means rescan ran
                // since sending. Either way nothing on screen changes, and a failure is dropped
                // without an alert.
                if (!self || self->scan_ != scan) {
                    // No "Done" will report this enrolment; the screens beneath hear of it this way.
                    if (result) {
                        platform::NotificationCenter::defaultCenter().post(
                            QString::fromLatin1(deviceEnrolledNotification), childId);
                    }
                    return;
                }
                // Processing ends here only for the current scan; for earlier scans rescan has
                // already cleared it.
                self->setIsProcessing(false);
                if (result) {
                    self->setEnrollmentSuccess(true);
                    return;
                }
                // Example: with no token and a stored region, the alert text is the error
                // description followed by two line breaks and "[Debug: Token: No, Region: Yes]".
                const QString note = QStringLiteral("\n\n[Debug: Token: %1, Region: %2]")
                                         .arg(hadToken ? QStringLiteral("Yes") : QStringLiteral("No"),
                                              hadRegion ? QStringLiteral("Yes") : QStringLiteral("No"));
                self->alert_.show(QString::fromStdString(result.error().description()) + note);
            }));
}

void ScannerViewModel::rescan() {
    // Raising the counter first makes any answer still out for the old scan fail the scan check in
    // completeEnrollment's callback.
    ++scan_;
    setIsProcessing(false);
    setShowError(false);
    setScannedCode(QString());
    setIsScanning(true);
}

void ScannerViewModel::finish() {
    // Listeners of enrollmentCompleted run before the dismissal is requested.
    emit enrollmentCompleted();
    emit dismissRequested();
}

void ScannerViewModel::setDeviceName(const QString& value) {
    platform::assignProperty(this, deviceName_, value, &ScannerViewModel::deviceNameChanged);
}

void ScannerViewModel::setIsScanning(bool value) {
    platform::assignProperty(this, isScanning_, value, &ScannerViewModel::isScanningChanged,
                        &ScannerViewModel::stateChanged);
}

void ScannerViewModel::setScannedCode(const QString& value) {
    platform::assignProperty(this, scannedCode_, value, &ScannerViewModel::scannedCodeChanged);
}

void ScannerViewModel::setIsProcessing(bool value) {
    platform::assignProperty(this, isProcessing_, value, &ScannerViewModel::isProcessingChanged);
}

void ScannerViewModel::setEnrollmentSuccess(bool value) {
    platform::assignProperty(this, enrollmentSuccess_, value, &ScannerViewModel::enrollmentSuccessChanged,
                        &ScannerViewModel::stateChanged);
}

}  // namespace norvanta::parent
