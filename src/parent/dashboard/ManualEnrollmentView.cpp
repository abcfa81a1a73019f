/*
 * Backs the form that registers a console or smart TV by kind, name and optional IP address, then
 * swaps the form for the DNS set-up instructions the service returned. Each setter stores its
 * value and emits only on a real change. setDeviceName and setIsLoading also emit
 * canAddDeviceChanged, because whether a device can be added rests on both fields. enroll sends
 * the request and settles the answer on the main queue: it either stores the response and shows
 * the instructions page, or stores the error's description and raises the error flag. showPreview
 * fills the same page from JSON text without sending any request.
 */
#include "parent/dashboard/ManualEnrollmentView.h"

#include "app/Services.h"
#include "parent/dashboard/ChildIdText.h"
#include "client/NetworkService.h"
#include "parent/dashboard/ManualSetupInstructions.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "records/Coding.h"

#include <QPointer>

#include <utility>

namespace norvanta::parent {

using records::ManualDeviceType;

ManualEnrollmentView::ManualEnrollmentView(QObject* parent) : QObject(parent) {}

// The name shown in the type grid. The empty string after the switch is reached only for a value
// outside the listed kinds.
QString ManualEnrollmentView::displayName(ManualDeviceType type) {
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
QString ManualEnrollmentView::symbolName(ManualDeviceType type) {
    switch (type) {
    case ManualDeviceType::playstation:
    case ManualDeviceType::xbox:
    case ManualDeviceType::nintendo: return QStringLiteral("gamecontroller.fill");
    case ManualDeviceType::smarttv: return QStringLiteral("tv.fill");
    case ManualDeviceType::other: return QStringLiteral("desktopcomputer");
    }
    return {};
}

// The parsed id is compared, not the text, so two texts that childIdFromText turns into the same
// id emit nothing.
void ManualEnrollmentView::setChildId(const QString& value) {
    auto id = childIdFromText(value);
    if (childId_ == id) {
        return;
    }
    childId_ = std::move(id);
    emit childIdChanged();
}

void ManualEnrollmentView::setDeviceName(const QString& value) {
    if (deviceName_ == value) {
        return;
    }
    deviceName_ = value;
    emit deviceNameChanged();
    // The name is one of the two inputs that decide whether a device can be added, so that
    // property's listeners are told too.
    emit canAddDeviceChanged();
}

void ManualEnrollmentView::setSelectedDeviceType(ManualDeviceType type) {
    if (selectedDeviceType_ == type) {
        return;
    }
    selectedDeviceType_ = type;
    emit selectedDeviceTypeChanged();
}

QString ManualEnrollmentView::selectedDeviceTypeText() const {
    // The raw value of the kind, read as Latin-1, is the text the form binds to.
    return QString::fromLatin1(records::rawValue(selectedDeviceType_));
}

// Text that is not a known raw value is ignored, and the kind stays as it was.
void ManualEnrollmentView::setSelectedDeviceTypeText(const QString& raw) {
    if (const auto type = records::manualDeviceTypeFromRawValue(raw.toStdString())) {
        setSelectedDeviceType(*type);
    }
}

void ManualEnrollmentView::setDeviceIP(const QString& value) {
    if (deviceIP_ == value) {
        return;
    }
    deviceIP_ = value;
    emit deviceIPChanged();
}

void ManualEnrollmentView::setShowError(bool value) {
    if (showError_ == value) {
        return;
    }
    showError_ = value;
    emit showErrorChanged();
}

QString ManualEnrollmentView::title() const {
    return showInstructions_ ? QStringLiteral("Setup Instructions") : QStringLiteral("Add Console/TV");
}

QString ManualEnrollmentView::leadingTitle() const {
    return showInstructions_ ? QStringLiteral("Back") : QStringLiteral("Cancel");
}

// Rebuilt on every read, in the order of allManualDeviceTypes. Each entry's type is the raw value
// that setSelectedDeviceTypeText accepts back.
QVariantList ManualEnrollmentView::deviceTypes() const {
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

QVariantMap ManualEnrollmentView::instructions() const {
    // Empty until a response has been stored by enroll or showPreview.
    return enrollmentResult_ ? ManualSetupInstructions::content(*enrollmentResult_) : QVariantMap{};
}

void ManualEnrollmentView::enroll() {
    setIsLoading(true);
    // An empty IP field sends no address at all rather than an empty one.
    std::optional<std::string> ip;
    if (!deviceIP_.isEmpty()) {
        ip = deviceIP_.toStdString();
    }
    if (childId_) {
        platform::log("ManualEnrollmentView", "Enrolling device with childId: " + *childId_);
    } else {
        platform::log("ManualEnrollmentView", "Enrolling device without childId (will be unassigned)");
    }
    // The answer may come after this object is destroyed. The guarded pointer is null then, and
    // the completion returns without touching anything.
    const QPointer<ManualEnrollmentView> self(this);
    app::networkService().manualEnrollment(
        deviceName_.toStdString(), std::string(records::rawValue(selectedDeviceType_)), ip, childId_,
        [self](client::Result<records::ManualEnrollmentResponse> result) {
            // Also a failure found before sending is settled on a later turn of the main queue.
            platform::mainQueue().async([self, result = std::move(result)]() mutable {
                if (!self) {
                    return;
                }
                // Loading ends on both outcomes, and setIsLoading also emits canAddDeviceChanged.
                self->setIsLoading(false);
                if (result) {
                    // The instructions are announced before the page flag flips, so the page finds
                    // its content already in place.
                    self->enrollmentResult_ = std::move(*result);
                    emit self->instructionsChanged();
                    self->setShowInstructions(true);
                    return;
                }
                // On failure the form and its fields stay as typed. Only the message and the error
                // flag change.
                self->errorMessage_ = QString::fromStdString(result.error().description());
                emit self->errorMessageChanged();
                self->setShowError(true);
            });
        });
}

// The text is parsed as UTF-8 into a response. If it does not parse, everything is left unchanged,
// including any page already shown.
void ManualEnrollmentView::showPreview(const QString& responseJson) {
    const QByteArray utf8 = responseJson.toUtf8();
    auto response = records::read<records::ManualEnrollmentResponse>(std::string_view(utf8.constData(), utf8.size()));
    if (!response) {
        return;
    }
    enrollmentResult_ = std::move(*response);
    emit instructionsChanged();
    setShowInstructions(true);
}

// Only hides the page. The stored response and the form fields stay.
void ManualEnrollmentView::back() { setShowInstructions(false); }

// Completion is reported before the close is requested.
void ManualEnrollmentView::done() {
    emit enrollmentCompleted();
    emit dismissRequested();
}

void ManualEnrollmentView::setIsLoading(bool value) {
    if (isLoading_ == value) {
        return;
    }
    isLoading_ = value;
    emit isLoadingChanged();
    emit canAddDeviceChanged();
}

void ManualEnrollmentView::setShowInstructions(bool value) {
    if (showInstructions_ == value) {
        return;
    }
    showInstructions_ = value;
    emit showInstructionsChanged();
}

}  // namespace norvanta::parent
