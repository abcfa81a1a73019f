/*
 * Turns a manual-enrollment response into the map the instructions page reads: the platform, the
 * DNS server address, numbered steps, the note, and two headings that name the platform. A
 * separate call copies the DNS address to the pasteboard.
 */
#include "parent/dashboard/ManualSetupInstructionsModel.h"

#include "app/ui/TextIsolation.h"
#include "platform/qt/Pasteboard.h"

#include <QVariantList>

namespace norvanta::parent {

QVariantMap ManualSetupInstructionsModel::content(const records::ManualEnrollmentResponse& response) {
    const auto& setup = response.setupInstructions;
    const QString platform = QString::fromStdString(setup.platform);
    QVariantList steps;
    // Steps are numbered from 1 in the order the service sent them, so the second step gets number
    // 2.
    int number = 1;
    for (const auto& step : setup.steps) {
        steps.append(
            QVariantMap{{QStringLiteral("number"), number++}, {QStringLiteral("text"), QString::fromStdString(step)}});
    }
    return QVariantMap{
        {QStringLiteral("platform"), platform},
        {QStringLiteral("dnsServerIP"), QString::fromStdString(setup.dnsServerIP)},
        {QStringLiteral("steps"), steps},
        {QStringLiteral("note"), QString::fromStdString(response.note)},
        {QStringLiteral("headerLine"), QStringLiteral("Now configure DNS on your ") + app::isolatedName(platform)},
        {QStringLiteral("stepsHeading"), QStringLiteral("Setup Steps for ") + app::isolatedName(platform)},
    };
}

void ManualSetupInstructionsModel::copyIPAddress(const QString& dnsServerIP) const {
    platform::copyToPasteboard(dnsServerIP);
}

}  // namespace norvanta::parent
