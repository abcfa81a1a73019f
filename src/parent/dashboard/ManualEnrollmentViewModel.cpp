#include "parent/dashboard/ManualEnrollmentViewModel.h"

#include "app/Services.h"
#include "parent/dashboard/ChildIdText.h"
#include "client/NetworkService.h"
#include "parent/dashboard/ManualSetupInstructionsModel.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QPointer>

#include <utility>

namespace norvanta::parent {

using records::ManualDeviceType;

ManualEnrollmentViewModel::ManualEnrollmentViewModel(QObject* parent) : QObject(parent) {}

QString ManualEnrollmentViewModel::displayName(ManualDeviceType type) {
    switch (type) {
    case ManualDeviceType::playstation: return QStringLiteral("PlayStation");
    case ManualDeviceType::xbox: return QStringLiteral("Xbox");
    case ManualDeviceType::nintendo: return QStringLiteral("Nintendo Switch");
    case ManualDeviceType::smarttv: return QStringLiteral("Smart TV");
    case ManualDeviceType::other: return QStringLiteral("Other Device");
    }
    return {};
}

QString ManualEnrollmentViewModel::symbolName(ManualDeviceType type) {
    switch (type) {
    case ManualDeviceType::playstation:
    case ManualDeviceType::xbox:
    case ManualDeviceType::nintendo: return QStringLiteral("gamecontroller.fill");
    case ManualDeviceType::smarttv: return QStringLiteral("tv.fill");
    case ManualDeviceType::other: return QStringLiteral("desktopcomputer");
    }
    return {};
}

void ManualEnrollmentViewModel::setChildId(const QString& value) {
    auto id = childIdFromText(value);
    if (childId_ == id) {
        return;
    }
    childId_ = std::move(id);
    emit childIdChanged();
}

void ManualEnrollmentViewModel::setDeviceName(const QString& value) {
    if (deviceName_ == value) {
        return;
    }
    deviceName_ = value;
    emit deviceNameChanged();
    emit canAddDeviceChanged();
}

void ManualEnrollmentViewModel::setSelectedDeviceType(ManualDeviceType type) {
    if (selectedDeviceType_ == type) {
        return;
    }
    selectedDeviceType_ = type;
    emit selectedDeviceTypeChanged();
}

QString ManualEnrollmentViewModel::selectedDeviceTypeText() const {
    return QString::fromLatin1(records::rawValue(selectedDeviceType_));
}

void ManualEnrollmentViewModel::setSelectedDeviceTypeText(const QString& raw) {
    if (const auto type = records::manualDeviceTypeFromRawValue(raw.toStdString())) {
        setSelectedDeviceType(*type);
    }
}

void ManualEnrollmentViewModel::setDeviceIP(const QString& value) {
    if (deviceIP_ == value) {
        return;
    }
    deviceIP_ = value;
    emit deviceIPChanged();
}

void ManualEnrollmentViewModel::setShowError(bool value) {
    if (showError_ == value) {
        return;
    }
    showError_ = value;
    emit showErrorChanged();
}

QString ManualEnrollmentViewModel::title() const {
    return showInstructions_ ? QStringLiteral("Setup Instructions") : QStringLiteral("Add Console/TV");
}

QString ManualEnrollmentViewModel::leadingTitle() const {
    return showInstructions_ ? QStringLiteral("Back") : QStringLiteral("Cancel");
}

QVariantList ManualEnrollmentViewModel::deviceTypes() const {
    QVariantList types;
    for (ManualDeviceType type : records::allManualDeviceTypes) {
        types.append(QVariantMap{
            {QStringLiteral("type"), QString::fromLatin1(records::rawValue(type))},
            {QStringLiteral("name"), displayName(type)},
            {QStringLiteral("symbol"), symbolName(type)},
        });
    }
    return types;
}

QVariantMap ManualEnrollmentViewModel::instructions() const {
    return enrollmentResult_ ? ManualSetupInstructionsModel::content(*enrollmentResult_) : QVariantMap{};
}

void ManualEnrollmentViewModel::enroll() {
    setIsLoading(true);
    std::optional<std::string> ip;
    if (!deviceIP_.isEmpty()) {
        ip = deviceIP_.toStdString();
    }
    if (childId_) {
        platform::log("ManualEnrollmentView", "Enrolling device with childId: " + *childId_);
    } else {
        platform::log("ManualEnrollmentView", "Enrolling device without childId (will be unassigned)");
    }
    const QPointer<ManualEnrollmentViewModel> self(this);
    app::networkService().manualEnrollment(
        deviceName_.toStdString(), std::string(records::rawValue(selectedDeviceType_)), ip, childId_,
        [self](client::Result<records::ManualEnrollmentResponse> result) {
            // Also a failure found before sending is settled on a later turn of the main queue.
            platform::mainQueue().async([self, result = std::move(result)]() mutable {
                if (!self) {
                    return;
                }
                self->setIsLoading(false);
                if (result) {
                    self->enrollmentResult_ = std::move(*result);
                    emit self->instructionsChanged();
                    self->setShowInstructions(true);
                    return;
                }
                self->errorMessage_ = QString::fromStdString(result.error().description());
                emit self->errorMessageChanged();
                self->setShowError(true);
            });
        });
}

void ManualEnrollmentViewModel::back() { setShowInstructions(false); }

void ManualEnrollmentViewModel::done() {
    emit enrollmentCompleted();
    emit dismissRequested();
}

void ManualEnrollmentViewModel::setIsLoading(bool value) {
    if (isLoading_ == value) {
        return;
    }
    isLoading_ = value;
    emit isLoadingChanged();
    emit canAddDeviceChanged();
}

void ManualEnrollmentViewModel::setShowInstructions(bool value) {
    if (showInstructions_ == value) {
        return;
    }
    showInstructions_ = value;
    emit showInstructionsChanged();
}

}  // namespace norvanta::parent
