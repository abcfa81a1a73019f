/*
 * Backs the region screen. It publishes the region list in screen order and the highlighted
 * region, moves the content in on appear, and on Continue or Back updates the RoleManager it was
 * given.
 */
#include "app/onboarding/CountrySelectionViewModel.h"
#include "platform/PropertyAssign.h"

namespace norvanta::app {

CountrySelectionViewModel::CountrySelectionViewModel(QObject* parent) : QObject(parent) {}

void CountrySelectionViewModel::setRoleManager(RoleManager* roleManager) {
    platform::assignProperty(this, roleManager_, roleManager, &CountrySelectionViewModel::roleManagerChanged);
}

QStringList CountrySelectionViewModel::regions() const {
    QStringList texts;
    for (RoleManager::Region region : RoleManager::allRegions) texts.append(RoleManager::rawValue(region));
    return texts;
}

void CountrySelectionViewModel::selectRegion(RoleManager::Region region) {
    platform::assignProperty(this, selectedRegion_, region, &CountrySelectionViewModel::selectedRegionChanged);
}

void CountrySelectionViewModel::selectRegion(const QString& region) {
    // Parsing is exact, so a text such as "Singapore" with a capital letter is ignored.
    if (const auto parsed = RoleManager::regionFromRawValue(region)) selectRegion(*parsed);
}

void CountrySelectionViewModel::appear() {
    // The content starts at opacity 0 and offset 30, so the first call emits both signals and any
    // later call emits neither.
    platform::assignProperty(this, contentOpacity_, 1, &CountrySelectionViewModel::contentOpacityChanged);
    platform::assignProperty(this, contentOffset_, 0, &CountrySelectionViewModel::contentOffsetChanged);
}

void CountrySelectionViewModel::confirm() {
    // Continue does nothing at all without a role manager.
    if (!roleManager_) return;
    roleManager_->setPendingParentSelection(false);
    roleManager_->setSelectedRegion(selectedRegion_);
    // Saved before setRole, so the region is in the store once the role turns to parent. setRole
    // ignores a second role, but the region is still replaced.
    roleManager_->saveRegion();
    roleManager_->setRole(RoleManager::DeviceRole::Parent);
}

void CountrySelectionViewModel::back() {
    if (roleManager_) roleManager_->setPendingParentSelection(false);
}

}  // namespace norvanta::app
