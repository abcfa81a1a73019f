#pragma once

#include "app/RoleManager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The parent's choice of region, shown in place of the role choice after the parent card.
// Continue stores the region and makes the device a parent device; Back stores nothing.
class CountrySelectionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::RoleManager* roleManager READ roleManager WRITE setRoleManager NOTIFY roleManagerChanged)
    // The stored texts of the regions, in the order of the list on screen.
    Q_PROPERTY(QStringList regions READ regions CONSTANT)
    // The highlighted region's stored text; starts at Australia whatever the stored region is.
    Q_PROPERTY(QString selectedRegion READ selectedRegionText NOTIFY selectedRegionChanged)
    Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY contentOpacityChanged)
    Q_PROPERTY(double contentOffset READ contentOffset NOTIFY contentOffsetChanged)

public:
    explicit CountrySelectionViewModel(QObject* parent = nullptr);

    RoleManager* roleManager() const { return roleManager_; }
    void setRoleManager(RoleManager* roleManager);
    QStringList regions() const;
    RoleManager::Region selectedRegion() const { return selectedRegion_; }
    QString selectedRegionText() const { return RoleManager::rawValue(selectedRegion_); }
    double contentOpacity() const { return contentOpacity_; }
    double contentOffset() const { return contentOffset_; }

    void selectRegion(RoleManager::Region region);
    // A region card's action; a text that names no region changes nothing.
    Q_INVOKABLE void selectRegion(const QString& region);
    Q_INVOKABLE void appear();
    // Stores the highlighted region, then the parent role, in that order.
    Q_INVOKABLE void confirm();
    // Returns to the role choice; nothing is stored.
    Q_INVOKABLE void back();

signals:
    void roleManagerChanged();
    void selectedRegionChanged();
    void contentOpacityChanged();
    void contentOffsetChanged();

private:
    QPointer<RoleManager> roleManager_;
    RoleManager::Region selectedRegion_ = RoleManager::Region::Australia;
    double contentOpacity_ = 0;
    double contentOffset_ = 30;
};

}  // namespace norvanta::app
