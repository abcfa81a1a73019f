/*
 * Implements the card's setters and derived colours. Every setter hands its member, the new value
 * and its one change signal to platform::assignProperty, and leadColor and trailColor pick the
 * ends of the gradient list on each read, so they need no storage of their own.
 */
#include "app/onboarding/RoleCardModel.h"
#include "platform/PropertyAssign.h"

namespace norvanta::app {

void RoleCardModel::setRole(RoleManager::DeviceRole role) { platform::assignProperty(this, role_, role, &RoleCardModel::roleChanged); }

void RoleCardModel::setIcon(const QString& icon) { platform::assignProperty(this, icon_, icon, &RoleCardModel::iconChanged); }

void RoleCardModel::setTitle(const QString& title) { platform::assignProperty(this, title_, title, &RoleCardModel::titleChanged); }

void RoleCardModel::setSubtitle(const QString& subtitle) {
    platform::assignProperty(this, subtitle_, subtitle, &RoleCardModel::subtitleChanged);
}

void RoleCardModel::setGradientColors(const QList<QColor>& colors) {
    platform::assignProperty(this, gradientColors_, colors, &RoleCardModel::gradientColorsChanged);
}

QColor RoleCardModel::leadColor() const {
    // For {red, blue} this gives red and trailColor gives blue; for an empty list both are
    // transparent.
    return gradientColors_.isEmpty() ? QColor(Qt::transparent) : gradientColors_.first();
}

QColor RoleCardModel::trailColor() const {
    // A one-colour gradient is a plain fill.
    return gradientColors_.isEmpty() ? QColor(Qt::transparent) : gradientColors_.last();
}

void RoleCardModel::setIsPressed(bool pressed) { platform::assignProperty(this, isPressed_, pressed, &RoleCardModel::isPressedChanged); }

}  // namespace norvanta::app
