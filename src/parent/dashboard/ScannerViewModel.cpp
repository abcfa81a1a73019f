#include "parent/dashboard/ScannerViewModel.h"

#include "app/Services.h"
#include "parent/dashboard/ChildIdText.h"
#include "client/NetworkService.h"
#include "platform/DefaultsStore.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/qt/CameraNotificationCenter.h"
#include "records/Coding.h"

#include <QPointer>

#include <utility>

namespace norvanta::parent {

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
    auto id = childIdFromText(value);
    if (childId_ == id) {
        return;
    }
    childId_ = std::move(id);
    emit childIdChanged();
}

ScannerViewModel::State ScannerViewModel::state() const {
    if (isScanning_) {
        return State::Camera;
    }
    return enrollmentSuccess_ ? State::Success : State::CodeScanned;
}

std::optional<records::QRCodeData> ScannerViewModel::decodePayload(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    auto payload = records::read<records::QRCodeData>(std::string_view(utf8.constData(), utf8.size()));
    if (!payload) {
        return std::nullopt;
    }
    return std::move(*payload);
}

void ScannerViewModel::handleScannedCode(const QVariant& object) {
    if (object.typeId() != QMetaType::QString) {
        return;
    }
    const QString text = object.toString();
    if (text.isEmpty()) {
        return;
    }
    setScannedCode(text);
    setIsScanning(false);
    const auto payload = decodePayload(text);
    if (!payload) {
        showFailure(QStringLiteral("Invalid QR code format"));
        return;
    }
    if (!payload->deviceName.empty()) {
        setDeviceName(QString::fromStdString(payload->deviceName));
    }
}

void ScannerViewModel::completeEnrollment() {
    setIsProcessing(true);
    const auto payload = decodePayload(scannedCode_);
    if (!payload) {
        setErrorMessage(QStringLiteral("Invalid QR code data"));
        setShowError(true);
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
    const std::string name = deviceName_.isEmpty() ? payload->deviceName : deviceName_.toStdString();
    const QPointer<ScannerViewModel> self(this);
    app::networkService().completeEnrollment(
        payload->enrollmentCode, name, childId_, false,
        [self, scan = scan_, childId = childIdText(), hadToken,
         hadRegion](client::Result<records::CompleteEnrollmentResponse> result) {
            platform::mainQueue().async([self, scan, childId, hadToken, hadRegion, result = std::move(result)] {
                if (!self || self->scan_ != scan) {
                    // No "Done" will report this enrolment; the screens beneath hear of it this way.
                    if (result) {
                        platform::NotificationCenter::defaultCenter().post(
                            QString::fromLatin1(deviceEnrolledNotification), childId);
                    }
                    return;
                }
                self->setIsProcessing(false);
                if (result) {
                    self->setEnrollmentSuccess(true);
                    return;
                }
                const QString note = QStringLiteral("\n\n[Debug: Token: %1, Region: %2]")
                                         .arg(hadToken ? QStringLiteral("Yes") : QStringLiteral("No"),
                                              hadRegion ? QStringLiteral("Yes") : QStringLiteral("No"));
                self->showFailure(QString::fromStdString(result.error().description()) + note);
            });
        });
}

void ScannerViewModel::rescan() {
    ++scan_;
    setIsProcessing(false);
    setShowError(false);
    setScannedCode(QString());
    setIsScanning(true);
}

void ScannerViewModel::finish() {
    emit enrollmentCompleted();
    emit dismissRequested();
}

void ScannerViewModel::showFailure(const QString& message) {
    setErrorMessage(message);
    setShowError(true);
}

void ScannerViewModel::setDeviceName(const QString& value) {
    if (deviceName_ == value) {
        return;
    }
    deviceName_ = value;
    emit deviceNameChanged();
}

void ScannerViewModel::setShowError(bool value) {
    if (showError_ == value) {
        return;
    }
    showError_ = value;
    emit showErrorChanged();
}

void ScannerViewModel::setIsScanning(bool value) {
    if (isScanning_ == value) {
        return;
    }
    isScanning_ = value;
    emit isScanningChanged();
    emit stateChanged();
}

void ScannerViewModel::setScannedCode(const QString& value) {
    if (scannedCode_ == value) {
        return;
    }
    scannedCode_ = value;
    emit scannedCodeChanged();
}

void ScannerViewModel::setIsProcessing(bool value) {
    if (isProcessing_ == value) {
        return;
    }
    isProcessing_ = value;
    emit isProcessingChanged();
}

void ScannerViewModel::setErrorMessage(const QString& value) {
    if (errorMessage_ == value) {
        return;
    }
    errorMessage_ = value;
    emit errorMessageChanged();
}

void ScannerViewModel::setEnrollmentSuccess(bool value) {
    if (enrollmentSuccess_ == value) {
        return;
    }
    enrollmentSuccess_ = value;
    emit enrollmentSuccessChanged();
    emit stateChanged();
}

}  // namespace norvanta::parent
