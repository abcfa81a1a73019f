#include "app/onboarding/RoleCard.h"

namespace norvanta::app {

void RoleCard::setRole(RoleManager::DeviceRole role) {
    role_ = role;
    emit roleChanged();
}

void RoleCard::setIcon(const QString& icon) {
    icon_ = icon;
    emit iconChanged();
}

void RoleCard::setTitle(const QString& title) {
    title_ = title;
    emit titleChanged();
}

void RoleCard::setSubtitle(const QString& subtitle) {
    subtitle_ = subtitle;
    emit subtitleChanged();
}

void RoleCard::setGradientColors(const QList<QColor>& colors) {
    gradientColors_ = colors;
    emit gradientColorsChanged();
}

QColor RoleCard::leadColor() const {
    return gradientColors_.isEmpty() ? QColor(Qt::transparent) : gradientColors_.first();
}

QColor RoleCard::trailColor() const {
    // A one-colour gradient is a plain fill.
    return gradientColors_.isEmpty() ? QColor(Qt::transparent) : gradientColors_.last();
}

void RoleCard::setIsPressed(bool pressed) {
    if (isPressed_ == pressed) return;
    isPressed_ = pressed;
    emit isPressedChanged();
}

}  // namespace norvanta::app
