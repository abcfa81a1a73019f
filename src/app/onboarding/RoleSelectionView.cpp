/*
 * Drives the role screen: it follows a RoleManager, re-announces the manager's pending parent
 * choice as showsRegionSelection, sets the entry animation targets in appear, and forwards the two
 * card choices to the manager.
 */
#include "app/onboarding/RoleSelectionView.h"

#include "app/PropertyAssign.h"

namespace norvanta::app {

RoleSelectionView::RoleSelectionView(QObject* parent) : QObject(parent) {}

void RoleSelectionView::setRoleManager(RoleManager* roleManager) {
    if (roleManager_ == roleManager) return;
    // Drops the link to the previous manager first, so its signals no longer reach this view.
    disconnect(pendingConnection_);
    roleManager_ = roleManager;
    if (roleManager_) {
        pendingConnection_ = connect(roleManager_, &RoleManager::pendingParentSelectionChanged, this,
                                     &RoleSelectionView::showsRegionSelectionChanged);
    }
    emit roleManagerChanged();
    // Sent after every swap, as the new manager, or no manager, may answer differently.
    emit showsRegionSelectionChanged();
}

bool RoleSelectionView::showsRegionSelection() const { return roleManager_ && roleManager_->pendingParentSelection(); }

void RoleSelectionView::appear() {
    assignProperty(this, logoScale_, 1, &RoleSelectionView::logoScaleChanged);
    assignProperty(this, logoOpacity_, 1, &RoleSelectionView::logoOpacityChanged);
    assignProperty(this, cardsOpacity_, 1, &RoleSelectionView::cardsOpacityChanged);
    assignProperty(this, cardsOffset_, 0, &RoleSelectionView::cardsOffsetChanged);
}

void RoleSelectionView::chooseParent() {
    if (roleManager_) roleManager_->setPendingParentSelection(true);
}

void RoleSelectionView::chooseChild() {
    if (roleManager_) roleManager_->setRole(RoleManager::DeviceRole::Child);
}

}  // namespace norvanta::app
