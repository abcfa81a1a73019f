/*
 * Drives the region screen. It lists the regions in screen order, tracks the highlighted one and
 * runs the fade-in. On Continue it hands the choice to the given RoleManager.
 */
#include "app/onboarding/CountrySelectionView.h"
#include "app/PropertyAssign.h"

namespace norvanta::app {

CountrySelectionView::CountrySelectionView(QObject* parent) : QObject(parent) {}

void CountrySelectionView::setRoleManager(RoleManager* roleManager) {
    assignProperty(this, roleManager_, roleManager, &CountrySelectionView::roleManagerChanged);
}

QStringList CountrySelectionView::regions() const {
    QStringList texts;
    for (RoleManager::Region region : RoleManager::allRegions) texts.append(RoleManager::rawValue(region));
    return texts;
}

void CountrySelectionView::selectRegion(RoleManager::Region region) {
    assignProperty(this, selectedRegion_, region, &CountrySelectionView::selectedRegionChanged);
}

void CountrySelectionView::selectRegion(const QString& region) {
    // A text that matches no region leaves the highlight as it was.
    if (const auto parsed = RoleManager::regionFromRawValue(region)) selectRegion(*parsed);
}

void CountrySelectionView::appear() {
    // Opacity goes from 0 to 1 and the offset from 30 to 0; a second call emits nothing.
    assignProperty(this, contentOpacity_, 1, &CountrySelectionView::contentOpacityChanged);
    assignProperty(this, contentOffset_, 0, &CountrySelectionView::contentOffsetChanged);
}

void CountrySelectionView::confirm() {
    if (!roleManager_) return;
    // The region is saved before the role is set, so the store holds it when currentRoleChanged
    // fires. If a role is already held, only the region changes.
    roleManager_->setPendingParentSelection(false);
    roleManager_->setSelectedRegion(selectedRegion_);
    roleManager_->saveRegion();
    roleManager_->setRole(RoleManager::DeviceRole::Parent);
}

void CountrySelectionView::back() {
    if (roleManager_) roleManager_->setPendingParentSelection(false);
}

}  // namespace norvanta::app
