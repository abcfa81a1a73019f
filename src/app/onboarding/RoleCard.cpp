/*
 * Backs one role card with a settable role, icon, title, subtitle, gradient and pressed state,
 * each setter going through assignProperty with its own change signal. The lead and trail colours
 * are read from the ends of the gradient list rather than stored, so they follow any gradient
 * change.
 */
#include "app/onboarding/RoleCard.h"
#include "app/PropertyAssign.h"

namespace norvanta::app {

void RoleCard::setRole(RoleManager::DeviceRole role) { assignProperty(this, role_, role, &RoleCard::roleChanged); }

void RoleCard::setIcon(const QString& icon) { assignProperty(this, icon_, icon, &RoleCard::iconChanged); }

void RoleCard::setTitle(const QString& title) { assignProperty(this, title_, title, &RoleCard::titleChanged); }

void RoleCard::setSubtitle(const QString& subtitle) {
    assignProperty(this, subtitle_, subtitle, &RoleCard::subtitleChanged);
}

void RoleCard::setGradientColors(const QList<QColor>& colors) {
    assignProperty(this, gradientColors_, colors, &RoleCard::gradientColorsChanged);
}

QColor RoleCard::leadColor() const {
    // With no colours set this gives transparent, since first() needs a non-empty list.
    return gradientColors_.isEmpty() ? QColor(Qt::transparent) : gradientColors_.first();
}

QColor RoleCard::trailColor() const {
    // A one-colour gradient is a plain fill.
    return gradientColors_.isEmpty() ? QColor(Qt::transparent) : gradientColors_.last();
}

void RoleCard::setIsPressed(bool pressed) { assignProperty(this, isPressed_, pressed, &RoleCard::isPressedChanged); }

}  // namespace norvanta::app
