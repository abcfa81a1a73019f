#pragma once

#include "app/RoleManager.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// A card that stands for one region on the region screen: flag, name and selection mark.
class RegionCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The region's stored text, e.g. "newzealand".
    Q_PROPERTY(QString region READ regionText WRITE setRegionText NOTIFY regionChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY regionChanged)
    Q_PROPERTY(QString flag READ flag NOTIFY regionChanged)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(bool isPressed READ isPressed WRITE setIsPressed NOTIFY isPressedChanged)

public:
    using QObject::QObject;

    RoleManager::Region region() const { return region_; }
    void setRegion(RoleManager::Region region);
    QString regionText() const { return RoleManager::rawValue(region_); }
    // A text that names no region leaves the card as it was.
    void setRegionText(const QString& text);
    QString displayName() const { return RoleManager::displayName(region_); }
    QString flag() const { return RoleManager::flag(region_); }
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);
    bool isPressed() const { return isPressed_; }
    void setIsPressed(bool pressed);

    Q_INVOKABLE void tap() { emit action(); }

signals:
    void action();
    void regionChanged();
    void isSelectedChanged();
    void isPressedChanged();

private:
    RoleManager::Region region_ = RoleManager::Region::Australia;
    bool isSelected_ = false;
    bool isPressed_ = false;
};

}  // namespace norvanta::app
