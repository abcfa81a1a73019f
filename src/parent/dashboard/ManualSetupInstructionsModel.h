#pragma once

#include "records/EnrollmentRecords.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace norvanta::parent {

// The DNS set-up instructions of a registered console or TV, drawn exactly as the service sent
// them: the platform, the DNS server address (which can be copied), the numbered steps and the
// note. The page keeps no state and makes no request.
class ManualSetupInstructionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // platform, dnsServerIP, steps (list of maps of number and text, numbered from 1), note,
    // headerLine ("Now configure DNS on your <platform>") and stepsHeading ("Setup Steps for
    // <platform>").
    static QVariantMap content(const records::ManualEnrollmentResponse& response);

    // "Copy IP Address": puts the text on the pasteboard unchanged.
    Q_INVOKABLE void copyIPAddress(const QString& dnsServerIP) const;
};

}  // namespace norvanta::parent
