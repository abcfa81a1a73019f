#include "app/onboarding/RegionCard.h"

namespace norvanta::app {

void RegionCard::setRegion(RoleManager::Region region) {
    region_ = region;
    emit regionChanged();
}

void RegionCard::setRegionText(const QString& text) {
    if (const auto region = RoleManager::regionFromRawValue(text)) setRegion(*region);
}

void RegionCard::setIsSelected(bool selected) {
    if (isSelected_ == selected) return;
    isSelected_ = selected;
    emit isSelectedChanged();
}

void RegionCard::setIsPressed(bool pressed) {
    if (isPressed_ == pressed) return;
    isPressed_ = pressed;
    emit isPressedChanged();
}

}  // namespace norvanta::app
