#pragma once

#include "records/ChildrenRecords.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace norvanta::parent {

// What the child's card on the dashboard shows of a child: avatar, name, device and online
// counts, the first three devices with their presence, and how many more there are. The card
// keeps nothing; it is rebuilt from the record whenever the dashboard's list changes.
struct ChildDashboardCard {
    static constexpr int shownDevices = 3;

    // Devices that pass the online test (isOnline when present, else isActive).
    static int onlineCount(const records::ChildProfileWithDevices& child);
    // friendlyName when present and not empty, else deviceName.
    static QString deviceLabel(const records::Device& device);
    // "+ N more" for a child with more than three devices, else empty.
    static QString overflowText(const records::ChildProfileWithDevices& child);

    // "1 device", else "N devices".
    static QString devicesText(int count);

    // Everything the card's layout binds to: id, name, initial, avatarColor, deviceCount,
    // devicesText, onlineCount, showsOnlineChip, onlineText ("N online"), devices (at most three
    // maps of id, label, iconName, isOnline) and overflowText.
    static QVariantMap content(const records::ChildProfileWithDevices& child);
};

}  // namespace norvanta::parent
