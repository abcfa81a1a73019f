/*
 * Setters for a region card's published state; each emits its signal only when the value really
 * changes.
 */
#include "app/onboarding/RegionCard.h"
#include "app/PropertyAssign.h"

namespace norvanta::app {

void RegionCard::setRegion(RoleManager::Region region) {
    assignProperty(this, region_, region, &RegionCard::regionChanged);
}

void RegionCard::setRegionText(const QString& text) {
    // A text that matches no region leaves the card's region, and so its name and flag, unchanged.
    if (const auto region = RoleManager::regionFromRawValue(text)) setRegion(*region);
}

void RegionCard::setIsSelected(bool selected) {
    assignProperty(this, isSelected_, selected, &RegionCard::isSelectedChanged);
}

void RegionCard::setIsPressed(bool pressed) {
    assignProperty(this, isPressed_, pressed, &RegionCard::isPressedChanged);
}

}  // namespace norvanta::app
