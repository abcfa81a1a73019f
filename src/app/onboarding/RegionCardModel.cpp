/*
 * Setters for a region card. Each stores a new value and emits its change signal only when the
 * value differs. The region can also be set from its stored text.
 */
#include "app/onboarding/RegionCardModel.h"
#include "platform/PropertyAssign.h"

namespace norvanta::app {

void RegionCardModel::setRegion(RoleManager::Region region) {
    platform::assignProperty(this, region_, region, &RegionCardModel::regionChanged);
}

void RegionCardModel::setRegionText(const QString& text) {
    // For "newzealand" this sets NewZealand and emits regionChanged once, which also refreshes
    // displayName and flag.
    if (const auto region = RoleManager::regionFromRawValue(text)) setRegion(*region);
}

void RegionCardModel::setIsSelected(bool selected) {
    platform::assignProperty(this, isSelected_, selected, &RegionCardModel::isSelectedChanged);
}

void RegionCardModel::setIsPressed(bool pressed) {
    platform::assignProperty(this, isPressed_, pressed, &RegionCardModel::isPressedChanged);
}

}  // namespace norvanta::app
