/*
 * Backs the form that registers a console or smart TV by kind, name and optional IP address, then
 * turns into the page of DNS set-up instructions. The setters hand each new value to
 * platform::assignProperty together with that property's signals. setDeviceName and setIsLoading
 * also name canAddDeviceChanged, because canAddDevice reads both fields. enroll starts the request
 * with a completion built by app::completionOnMain. Its handler receives the model by reference
 * and either stores the response and shows the page, or passes the error's description to the
 * alert member that backs errorMessage and showError.
 */
#include "parent/dashboard/ManualEnrollmentViewModel.h"

#include "app/OnMain.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "parent/dashboard/ChildIdText.h"
#include "parent/dashboard/ManualSetupInstructionsModel.h"
#include "platform/Log.h"
#include "platform/PropertyAssign.h"

#include <utility>

namespace norvanta::parent {

using records::ManualDeviceType;

ManualEnrollmentViewModel::ManualEnrollmentViewModel(QObject* parent) : QObject(parent) {}

// The names for the grid. The result is empty only for a value outside the listed kinds.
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

// The three console kinds share one symbol.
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
    // The text is parsed first, so two texts that give the same id count as no change.
    platform::assignProperty(this, childId_, childIdFromText(value), &ManualEnrollmentViewModel::childIdChanged);
}

void ManualEnrollmentViewModel::setDeviceName(const QString& value) {
    // canAddDevice reads the name, so its signal is emitted along with the name's.
    platform::assignProperty(this, deviceName_, value, &ManualEnrollmentViewModel::deviceNameChanged,
                        &ManualEnrollmentViewModel::canAddDeviceChanged);
}

void ManualEnrollmentViewModel::setSelectedDeviceType(ManualDeviceType type) {
    platform::assignProperty(this, selectedDeviceType_, type, &ManualEnrollmentViewModel::selectedDeviceTypeChanged);
}

QString ManualEnrollmentViewModel::selectedDeviceTypeText() const {
    return QString::fromLatin1(records::rawValue(selectedDeviceType_));
}

// An unknown raw value is ignored, and the kind stays as it was.
void ManualEnrollmentViewModel::setSelectedDeviceTypeText(const QString& raw) {
    if (const auto type = records::manualDeviceTypeFromRawValue(raw.toStdString())) {
        setSelectedDeviceType(*type);
    }
}

void ManualEnrollmentViewModel::setDeviceIP(const QString& value) {
    platform::assignProperty(this, deviceIP_, value, &ManualEnrollmentViewModel::deviceIPChanged);
}

QString ManualEnrollmentViewModel::title() const {
    return showInstructions_ ? QStringLiteral("Setup Instructions") : QStringLiteral("Add Console/TV");
}

QString ManualEnrollmentViewModel::leadingTitle() const {
    return showInstructions_ ? QStringLiteral("Back") : QStringLiteral("Cancel");
}

// Rebuilt on each read, in the order of allManualDeviceTypes. Each entry's type is the raw value
// that setSelectedDeviceTypeText accepts.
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
    // Empty until enroll succeeds. showsInstructionsPage also requires the response, so the page
    // is never drawn without content.
    return enrollmentResult_ ? ManualSetupInstructionsModel::content(*enrollmentResult_) : QVariantMap{};
}

void ManualEnrollmentViewModel::enroll() {
    setIsLoading(true);
    // An empty field sends no address at all, not an empty one.
    std::optional<std::string> ip;
    if (!deviceIP_.isEmpty()) {
        ip = deviceIP_.toStdString();
    }
    if (childId_) {
        platform::log("ManualEnrollmentView", "Enrolling device with childId: " + *childId_);
    } else {
        platform::log("ManualEnrollmentView", "Enrolling device without childId (will be unassigned)");
    }
    // Also a failure found before sending is settled on a later turn of the main queue.
    app::networkService().manualEnrollment(
        deviceName_.toStdString(), std::string(records::rawValue(selectedDeviceType_)), ip, childId_,
        app::completionOnMain(
            this, [](ManualEnrollmentViewModel& self, client::Result<records::ManualEnrollmentResponse> result) {
                // Loading ends on both outcomes. Through setIsLoading this also tells
                // canAddDevice's listeners.
                self.setIsLoading(false);
                if (result) {
                    self.enrollmentResult_ = std::move(*result);
                    // The content is announced before the page flag, so the page opens with its
                    // instructions already in place.
                    emit self.instructionsChanged();
                    self.setShowInstructions(true);
                    return;
                }
                // The alert was built with errorMessageChanged and showErrorChanged. The form
                // fields stay as typed, so the request can be sent again.
                self.alert_.show(result.error().description());
            }));
}

// Hides the page only. The response stays in enrollmentResult.
void ManualEnrollmentViewModel::back() { setShowInstructions(false); }

// The registration is reported before the close is requested.
void ManualEnrollmentViewModel::done() {
    emit enrollmentCompleted();
    emit dismissRequested();
}

// Like the name, the loading flag feeds canAddDevice, so both signals are named.
void ManualEnrollmentViewModel::setIsLoading(bool value) {
    platform::assignProperty(this, isLoading_, value, &ManualEnrollmentViewModel::isLoadingChanged,
                        &ManualEnrollmentViewModel::canAddDeviceChanged);
}

void ManualEnrollmentViewModel::setShowInstructions(bool value) {
    platform::assignProperty(this, showInstructions_, value, &ManualEnrollmentViewModel::showInstructionsChanged);
}

}  // namespace norvanta::parent
