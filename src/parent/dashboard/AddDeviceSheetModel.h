#pragma once

#include "app/AuthState.h"
#include "app/ui/TextIsolation.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::parent {

// The sheet that adds a device to one child: "Phone or Tablet" opens the enrolment scanner,
// "Game Console or Smart TV" the manual enrolment, each for this child. It sends nothing itself.
// A finished enrolment is reported with `completed`, on which the presenter closes the sheet and
// then reloads (DeviceListViewModel::addDeviceFinished): closing the sheet ends the screens inside it,
// so the one signal carries both steps in their order. "Cancel" only asks to close.
class AddDeviceSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString childId READ childId WRITE setChildId NOTIFY childChanged)
    Q_PROPERTY(QString childName READ childName WRITE setChildName NOTIFY childChanged)
    Q_PROPERTY(norvanta::app::AuthState* authState READ authState WRITE setAuthState NOTIFY authStateChanged)
    Q_PROPERTY(QString title READ title NOTIFY childChanged)
    Q_PROPERTY(bool showScanner READ showScanner WRITE setShowScanner NOTIFY showScannerChanged)
    Q_PROPERTY(bool showManualEnrollment READ showManualEnrollment WRITE setShowManualEnrollment NOTIFY
                   showManualEnrollmentChanged)

public:
    using QObject::QObject;

    QString childId() const { return childId_; }
    void setChildId(const QString& value);
    QString childName() const { return childName_; }
    void setChildName(const QString& value);
    app::AuthState* authState() const { return authState_; }
    void setAuthState(app::AuthState* state);
    // "Add Device for " and the child's name on one line, isolated.
    QString title() const { return QStringLiteral("Add Device for ") + app::isolatedName(childName_); }
    bool showScanner() const { return showScanner_; }
    void setShowScanner(bool value);
    bool showManualEnrollment() const { return showManualEnrollment_; }
    void setShowManualEnrollment(bool value);

    Q_INVOKABLE void chooseScan() { setShowScanner(true); }
    Q_INVOKABLE void chooseManual() { setShowManualEnrollment(true); }
    // The inner screen's "Done": report the finished enrolment (the presenter closes, then reloads).
    Q_INVOKABLE void finishEnrollment();
    // "Cancel": close this sheet; nothing is reported.
    Q_INVOKABLE void cancel();

signals:
    void childChanged();
    void authStateChanged();
    void showScannerChanged();
    void showManualEnrollmentChanged();
    // The sheet asks its presenter to close it.
    void dismissRequested();
    // A device was enrolled.
    void completed();

private:
    QString childId_;
    QString childName_;
    QPointer<app::AuthState> authState_;
    bool showScanner_ = false;
    bool showManualEnrollment_ = false;
};

}  // namespace norvanta::parent
