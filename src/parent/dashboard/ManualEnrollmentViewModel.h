#pragma once

#include "app/ErrorAlert.h"
#include "parent/dashboard/ChildIdText.h"
#include "records/EnrollmentRecords.h"
#include "records/ManualDeviceType.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace norvanta::parent {

// Registers a game console or smart TV for a child by kind, name and optional IP address, and on
// success shows, in place of the form, the DNS set-up instructions the service returned. Holds
// only transient state.
class ManualEnrollmentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The child the device is assigned to; empty registers it unassigned.
    Q_PROPERTY(QString childId READ childIdText WRITE setChildId NOTIFY childIdChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    // The raw value of the chosen ManualDeviceType.
    Q_PROPERTY(QString selectedDeviceType READ selectedDeviceTypeText WRITE setSelectedDeviceTypeText NOTIFY
                   selectedDeviceTypeChanged)
    Q_PROPERTY(QString deviceIP READ deviceIP WRITE setDeviceIP NOTIFY deviceIPChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showError READ showError WRITE setShowError NOTIFY showErrorChanged)
    Q_PROPERTY(bool showInstructions READ showInstructions NOTIFY showInstructionsChanged)
    Q_PROPERTY(bool canAddDevice READ canAddDevice NOTIFY canAddDeviceChanged)
    Q_PROPERTY(QString title READ title NOTIFY showInstructionsChanged)
    Q_PROPERTY(QString leadingTitle READ leadingTitle NOTIFY showInstructionsChanged)
    // Whether the instructions page is drawn: showInstructions with a response to draw.
    Q_PROPERTY(bool showsInstructionsPage READ showsInstructionsPage NOTIFY showInstructionsChanged)
    // The grid: maps of type (raw value), name and symbol, in the order shown.
    Q_PROPERTY(QVariantList deviceTypes READ deviceTypes CONSTANT)
    // The response's platform, dnsServerIP, steps and note (empty before a success).
    Q_PROPERTY(QVariantMap instructions READ instructions NOTIFY instructionsChanged)

public:
    explicit ManualEnrollmentViewModel(QObject* parent = nullptr);

    static QString displayName(records::ManualDeviceType type);
    static QString symbolName(records::ManualDeviceType type);

    const std::optional<std::string>& childId() const { return childId_; }
    QString childIdText() const { return textFromChildId(childId_); }
    void setChildId(const QString& value);
    QString deviceName() const { return deviceName_; }
    void setDeviceName(const QString& value);
    records::ManualDeviceType selectedDeviceType() const { return selectedDeviceType_; }
    void setSelectedDeviceType(records::ManualDeviceType type);
    QString selectedDeviceTypeText() const;
    void setSelectedDeviceTypeText(const QString& raw);
    QString deviceIP() const { return deviceIP_; }
    void setDeviceIP(const QString& value);
    bool isLoading() const { return isLoading_; }
    QString errorMessage() const { return alert_.message(); }
    bool showError() const { return alert_.shown(); }
    void setShowError(bool value) { alert_.setShown(value); }
    bool showInstructions() const { return showInstructions_; }
    const std::optional<records::ManualEnrollmentResponse>& enrollmentResult() const { return enrollmentResult_; }
    // Enabled while a name is typed (as typed: blanks count) and no request runs.
    bool canAddDevice() const { return !deviceName_.isEmpty() && !isLoading_; }
    QString title() const;
    QString leadingTitle() const;
    bool showsInstructionsPage() const { return showInstructions_ && enrollmentResult_.has_value(); }
    QVariantList deviceTypes() const;
    QVariantMap instructions() const;

    // "Add Device".
    Q_INVOKABLE void enroll();
    // "Back" on the instructions page: the form, as it was.
    Q_INVOKABLE void back();
    // "Done" on the instructions page: report the registration, then close.
    Q_INVOKABLE void done();
    // "Cancel": close; nothing is reported.
    Q_INVOKABLE void cancel() { emit dismissRequested(); }

signals:
    void childIdChanged();
    void deviceNameChanged();
    void selectedDeviceTypeChanged();
    void deviceIPChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void showErrorChanged();
    void showInstructionsChanged();
    void canAddDeviceChanged();
    void instructionsChanged();
    void enrollmentCompleted();
    void dismissRequested();

private:
    void setIsLoading(bool value);
    void setShowInstructions(bool value);

    std::optional<std::string> childId_;
    QString deviceName_;
    records::ManualDeviceType selectedDeviceType_ = records::ManualDeviceType::playstation;
    QString deviceIP_;
    bool isLoading_ = false;
    app::ErrorAlert<ManualEnrollmentViewModel> alert_{this, &ManualEnrollmentViewModel::errorMessageChanged,
                                                      &ManualEnrollmentViewModel::showErrorChanged};
    std::optional<records::ManualEnrollmentResponse> enrollmentResult_;
    bool showInstructions_ = false;
};

}  // namespace norvanta::parent
