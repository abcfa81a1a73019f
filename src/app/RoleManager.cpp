/*
 * Converts roles and regions to and from the texts kept in the defaults store, and keeps the
 * device's role and region in step with that store. The constructor loads both. setRole is the
 * only public path that changes the role, and it writes the role back at once; the region is
 * written only when saveRegion is called.
 */
#include "app/RoleManager.h"
#include "platform/PropertyAssign.h"

#include "platform/DefaultsStore.h"

namespace norvanta::app {

namespace platform = norvanta::platform;

QString RoleManager::rawValue(DeviceRole role) {
    switch (role) {
    case DeviceRole::Parent: return QStringLiteral("parent");
    case DeviceRole::Child: return QStringLiteral("child");
    case DeviceRole::Unset: return QStringLiteral("unset");
    }
    // Reached only for a value outside the three enumerators, which is then stored and read as
    // unset.
    return QStringLiteral("unset");
}

QString RoleManager::rawValue(Region region) {
    switch (region) {
    case Region::Australia: return QStringLiteral("australia");
    case Region::NewZealand: return QStringLiteral("newzealand");
    case Region::Singapore: return QStringLiteral("singapore");
    }
    // The same fallback for regions: an out-of-range value reads as Australia.
    return QStringLiteral("australia");
}

std::optional<RoleManager::DeviceRole> RoleManager::roleFromRawValue(const QString& text) {
    // Unset is in allRoles too, so the stored text "unset" parses to Unset rather than to no
    // value.
    for (DeviceRole role : allRoles) {
        if (rawValue(role) == text) return role;
    }
    return std::nullopt;
}

std::optional<RoleManager::Region> RoleManager::regionFromRawValue(const QString& text) {
    for (Region region : allRegions) {
        if (rawValue(region) == text) return region;
    }
    return std::nullopt;
}

QString RoleManager::displayName(Region region) {
    switch (region) {
    case Region::Australia: return QStringLiteral("Australia");
    case Region::NewZealand: return QStringLiteral("New Zealand");
    case Region::Singapore: return QStringLiteral("Singapore");
    }
    // Empty for a value outside the enumerators, as flag below is.
    return {};
}

QString RoleManager::flag(Region region) {
    // A flag is the pair of regional-indicator symbols of the country's two-letter code.
    const auto pair = [](char32_t first, char32_t second) {
        const char32_t code[] = {first, second};
        return QString::fromUcs4(code, 2);
    };
    switch (region) {
    case Region::Australia: return pair(0x1F1E6, 0x1F1FA);
    case Region::NewZealand: return pair(0x1F1F3, 0x1F1FF);
    case Region::Singapore: return pair(0x1F1F8, 0x1F1EC);
    }
    return {};
}

RoleManager::RoleManager(QObject* parent) : QObject(parent) {
    loadRole();
    loadRegion();
}

QString RoleManager::selectedRegionText() const { return selectedRegion_ ? rawValue(*selectedRegion_) : QString(); }

void RoleManager::setSelectedRegion(std::optional<Region> region) {
    platform::assignProperty(this, selectedRegion_, region, &RoleManager::selectedRegionChanged);
}

void RoleManager::setPendingParentSelection(bool pending) {
    platform::assignProperty(this, pendingParentSelection_, pending, &RoleManager::pendingParentSelectionChanged);
}

void RoleManager::assignRole(DeviceRole role) {
    platform::assignProperty(this, currentRole_, role, &RoleManager::currentRoleChanged);
}

void RoleManager::setRole(DeviceRole role) {
    // Choosing Unset returns before anything is assigned or written, and so does choosing Child
    // once Parent is held.
    if (role == DeviceRole::Unset) return;
    // A role, once chosen, is never replaced.
    if (currentRole_ != DeviceRole::Unset) return;
    assignRole(role);
    // Saved after the assignment, so the stored text is the role just published.
    saveRole();
}

void RoleManager::loadRole() {
    const auto stored = platform::defaults().string(roleKey);
    const auto role = stored ? roleFromRawValue(QString::fromStdString(*stored)) : std::nullopt;
    // An absent key or a text that matches no role gives Unset, and nothing is written back.
    assignRole(role.value_or(DeviceRole::Unset));
}

void RoleManager::saveRole() { platform::defaults().set(roleKey, rawValue(currentRole_).toStdString()); }

void RoleManager::loadRegion() {
    const auto stored = platform::defaults().string(regionKey);
    // With no stored region, or a text that matches no region, the region stays empty.
    if (!stored) return;
    if (const auto region = regionFromRawValue(QString::fromStdString(*stored))) setSelectedRegion(*region);
}

void RoleManager::saveRegion() {
    // An empty region writes nothing, so a region already stored is kept, not erased.
    if (!selectedRegion_) return;
    platform::defaults().set(regionKey, rawValue(*selectedRegion_).toStdString());
}

}  // namespace norvanta::app
