#pragma once

#include "app/RoleManager.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The first screen of a new installation: who will use this device. The parent card opens the
// region choice in its place; the child card makes the device a child device at once.
class RoleSelectionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::RoleManager* roleManager READ roleManager WRITE setRoleManager NOTIFY roleManagerChanged)
    // True while the region screen replaces the role choice.
    Q_PROPERTY(bool showsRegionSelection READ showsRegionSelection NOTIFY showsRegionSelectionChanged)
    Q_PROPERTY(double logoScale READ logoScale NOTIFY logoScaleChanged)
    Q_PROPERTY(double logoOpacity READ logoOpacity NOTIFY logoOpacityChanged)
    Q_PROPERTY(double cardsOpacity READ cardsOpacity NOTIFY cardsOpacityChanged)
    Q_PROPERTY(double cardsOffset READ cardsOffset NOTIFY cardsOffsetChanged)

public:
    explicit RoleSelectionViewModel(QObject* parent = nullptr);

    RoleManager* roleManager() const { return roleManager_; }
    void setRoleManager(RoleManager* roleManager);
    bool showsRegionSelection() const;
    double logoScale() const { return logoScale_; }
    double logoOpacity() const { return logoOpacity_; }
    double cardsOpacity() const { return cardsOpacity_; }
    double cardsOffset() const { return cardsOffset_; }

    // The screen appeared: header and cards move to their resting state (the layout animates it).
    Q_INVOKABLE void appear();
    // Parent card: show the region choice; nothing is stored yet.
    Q_INVOKABLE void chooseParent();
    // Child card: the role is stored and the device becomes a child device.
    Q_INVOKABLE void chooseChild();

signals:
    void roleManagerChanged();
    void showsRegionSelectionChanged();
    void logoScaleChanged();
    void logoOpacityChanged();
    void cardsOpacityChanged();
    void cardsOffsetChanged();

private:
    QPointer<RoleManager> roleManager_;
    QMetaObject::Connection pendingConnection_;
    double logoScale_ = 0.5;
    double logoOpacity_ = 0;
    double cardsOpacity_ = 0;
    double cardsOffset_ = 50;
};

}  // namespace norvanta::app
