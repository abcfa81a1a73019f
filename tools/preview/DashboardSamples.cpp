/*
 * Reads familyChildren back as a record, changes it, and writes the later answer.
 */
#include "DashboardSamples.h"

#include "records/ChildrenRecords.h"
#include "records/Coding.h"

namespace norvanta::preview {

QString laterFamilyChildren() {
    auto family = records::read<records::ChildrenResponse>(familyChildren);
    // An unreadable familyChildren gives an empty string. front() relies on Leo having at least
    // one device.
    if (!family) return {};
    for (auto& child : family->children) {
        if (child.name != "Leo") continue;
        child.devices.front().isActive = true;
        child.devices.front().isOnline = true;
    }
    return QString::fromStdString(records::write(*family));
}

}  // namespace norvanta::preview
