/*
 * Builds, from one child's record, the map of values that the child's dashboard card binds to.
 * Static helpers count the online devices, choose each device's label and phrase the device and
 * overflow texts, and content() puts their results together with the avatar's initial and colour.
 * Nothing is kept between calls, so calling content() again after the record changes gives a fresh
 * map.
 */
#include "parent/shared/ChildDashboardCard.h"

#include "parent/shared/ChildAvatar.h"

#include <QVariantList>

#include <algorithm>

namespace norvanta::parent {

// Counts every device of the child, not only the three the card lists, so "N online" can be more
// than the online devices shown.
int ChildDashboardCard::onlineCount(const records::ChildProfileWithDevices& child) {
    return static_cast<int>(
        std::count_if(child.devices.begin(), child.devices.end(), [](const auto& d) { return d.isOnlineNow(); }));
}

QString ChildDashboardCard::deviceLabel(const records::Device& device) {
    // An empty friendlyName counts as absent, so a blank friendly name falls back to deviceName
    // instead of showing an empty label.
    if (device.friendlyName && !device.friendlyName->empty()) {
        return QString::fromStdString(*device.friendlyName);
    }
    return QString::fromStdString(device.deviceName);
}

QString ChildDashboardCard::overflowText(const records::ChildProfileWithDevices& child) {
    const auto count = static_cast<qsizetype>(child.devices.size());
    // For example, 5 devices give "+ 2 more"; 3 or fewer give an empty string, which the card can
    // test to hide the line.
    if (count <= shownDevices) {
        return {};
    }
    return QStringLiteral("+ %1 more").arg(count - shownDevices);
}

QString ChildDashboardCard::devicesText(int count) {
    // Zero devices read "0 devices"; only exactly one takes the singular.
    return count == 1 ? QStringLiteral("1 device") : QStringLiteral("%1 devices").arg(count);
}

QVariantMap ChildDashboardCard::content(const records::ChildProfileWithDevices& child) {
    QVariantList devices;
    // Takes the first devices in record order; min keeps a child with fewer than three devices
    // inside the vector.
    const auto shown = std::min<std::size_t>(child.devices.size(), shownDevices);
    for (std::size_t i = 0; i < shown; ++i) {
        const records::Device& device = child.devices[i];
        devices.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(device.id)},
            {QStringLiteral("label"), deviceLabel(device)},
            {QStringLiteral("iconName"), QString::fromStdString(device.iconName())},
            {QStringLiteral("isOnline"), device.isOnlineNow()},
        });
    }
    const int online = onlineCount(child);
    // showsOnlineChip depends on the child having any device, not on any being online, so a child
    // whose devices are all offline still shows "0 online".
    return QVariantMap{
        {QStringLiteral("id"), QString::fromStdString(child.id)},
        {QStringLiteral("name"), QString::fromStdString(child.name)},
        {QStringLiteral("initial"), avatarInitial(child.name)},
        {QStringLiteral("avatarColor"), avatarColor(child.name)},
        {QStringLiteral("deviceCount"), static_cast<int>(child.devices.size())},
        {QStringLiteral("devicesText"), devicesText(static_cast<int>(child.devices.size()))},
        {QStringLiteral("onlineCount"), online},
        {QStringLiteral("showsOnlineChip"), !child.devices.empty()},
        {QStringLiteral("onlineText"), QStringLiteral("%1 online").arg(online)},
        {QStringLiteral("devices"), devices},
        {QStringLiteral("overflowText"), overflowText(child)},
    };
}

}  // namespace norvanta::parent
