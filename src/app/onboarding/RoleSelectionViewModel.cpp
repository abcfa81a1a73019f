/*
 * Runs the role screen with the manager held in a QPointer, so a destroyed manager reads as null,
 * showsRegionSelection turns false and the card actions do nothing. Setting the manager reconnects
 * its pending-parent signal before both change signals go out.
 */
#include "app/onboarding/RoleSelectionViewModel.h"

#include "platform/PropertyAssign.h"

namespace norvanta::app {

RoleSelectionViewModel::RoleSelectionViewModel(QObject* parent) : QObject(parent) {}

void RoleSelectionViewModel::setRoleManager(RoleManager* roleManager) {
    // Announced once the new manager is followed, below.
    if (!platform::assignProperty(this, roleManager_, roleManager)) return;
    disconnect(pendingConnection_);
    if (roleManager_) {
        pendingConnection_ = connect(roleManager_, &RoleManager::pendingParentSelectionChanged, this,
                                     &RoleSelectionViewModel::showsRegionSelectionChanged);
    }
    emit roleManagerChanged();
    emit showsRegionSelectionChanged();
}

bool RoleSelectionViewModel::showsRegionSelection() const { return roleManager_ && roleManager_->pendingParentSelection(); }

void RoleSelectionViewModel::appear() {
    platform::assignProperty(this, logoScale_, 1, &RoleSelectionViewModel::logoScaleChanged);
    platform::assignProperty(this, logoOpacity_, 1, &RoleSelectionViewModel::logoOpacityChanged);
    platform::assignProperty(this, cardsOpacity_, 1, &RoleSelectionViewModel::cardsOpacityChanged);
    // Moves from the header's starting values 0.5, 0, 0 and 50 to the resting values 1, 1, 1 and
    // 0.
    platform::assignProperty(this, cardsOffset_, 0, &RoleSelectionViewModel::cardsOffsetChanged);
}

void RoleSelectionViewModel::chooseParent() {
    if (roleManager_) roleManager_->setPendingParentSelection(true);
}

void RoleSelectionViewModel::chooseChild() {
    if (roleManager_) roleManager_->setRole(RoleManager::DeviceRole::Child);
}

}  // namespace norvanta::app
