/*
 * Declares a QML element holding one card's display data, which QML reads and writes through the
 * properties and which each setter announces through its matching signal. The lead and trail
 * colours are computed from gradientColors and share its change signal, so a new gradient
 * refreshes all three bindings. tap() turns a finished tap into the action signal; isPressed only
 * carries the pressed state for display.
 */
#pragma once

#include "app/RoleManager.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// A card that stands for one role on the role screen: icon, title, subtitle, gradient.
class RoleCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::RoleManager::DeviceRole role READ role WRITE setRole NOTIFY roleChanged)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QList<QColor> gradientColors READ gradientColors WRITE setGradientColors NOTIFY gradientColorsChanged)
    // The first gradient colour: the icon's shadow and the trailing chevron.
    Q_PROPERTY(QColor leadColor READ leadColor NOTIFY gradientColorsChanged)
    Q_PROPERTY(QColor trailColor READ trailColor NOTIFY gradientColorsChanged)
    Q_PROPERTY(bool isPressed READ isPressed WRITE setIsPressed NOTIFY isPressedChanged)

public:
    using QObject::QObject;

    RoleManager::DeviceRole role() const { return role_; }
    void setRole(RoleManager::DeviceRole role);
    QString icon() const { return icon_; }
    void setIcon(const QString& icon);
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString subtitle() const { return subtitle_; }
    void setSubtitle(const QString& subtitle);
    QList<QColor> gradientColors() const { return gradientColors_; }
    void setGradientColors(const QList<QColor>& colors);
    // Read on demand from gradientColors_, never stored.
    QColor leadColor() const;
    QColor trailColor() const;
    bool isPressed() const { return isPressed_; }
    void setIsPressed(bool pressed);

    // A completed tap.
    Q_INVOKABLE void tap() { emit action(); }

signals:
    // Emitted only by tap(); listeners decide what choosing this card does.
    void action();
    void roleChanged();
    void iconChanged();
    void titleChanged();
    void subtitleChanged();
    void gradientColorsChanged();
    void isPressedChanged();

private:
    // Unset until the screen assigns a role.
    RoleManager::DeviceRole role_ = RoleManager::DeviceRole::Unset;
    QString icon_;
    QString title_;
    QString subtitle_;
    // Empty by default, so both derived colours start transparent.
    QList<QColor> gradientColors_;
    bool isPressed_ = false;
};

}  // namespace norvanta::app
