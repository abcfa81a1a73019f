#pragma once

#include "client/NetworkService.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace norvanta::app {

// The device's role (parent or child, chosen once for good) and the parent's region, kept in the
// defaults store and published to the screens that show them.
class RoleManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("RoleManager is owned by the application entry")
    Q_PROPERTY(DeviceRole currentRole READ currentRole NOTIFY currentRoleChanged)
    // The region's stored text ("australia", ...), or empty while no region is chosen.
    Q_PROPERTY(QString selectedRegion READ selectedRegionText NOTIFY selectedRegionChanged)
    Q_PROPERTY(bool pendingParentSelection READ pendingParentSelection WRITE setPendingParentSelection NOTIFY
                   pendingParentSelectionChanged)

public:
    enum class DeviceRole { Parent, Child, Unset };
    Q_ENUM(DeviceRole)
    enum class Region { Australia, NewZealand, Singapore };
    Q_ENUM(Region)

    static constexpr const char* roleKey = "com.norvanta.deviceRole";
    // The client reads the region under the same key to find its server.
    static constexpr const char* regionKey = client::NetworkService::regionKey;

    static constexpr std::array<DeviceRole, 3> allRoles{DeviceRole::Parent, DeviceRole::Child, DeviceRole::Unset};
    // Also the order of the region list on screen.
    static constexpr std::array<Region, 3> allRegions{Region::Australia, Region::NewZealand, Region::Singapore};

    static QString rawValue(DeviceRole role);
    static QString rawValue(Region region);
    // Exact, case-sensitive match of a stored text; absent for any other text.
    static std::optional<DeviceRole> roleFromRawValue(const QString& text);
    static std::optional<Region> regionFromRawValue(const QString& text);
    static QString displayName(Region region);
    static QString flag(Region region);

    // Loads the stored role and then the stored region.
    explicit RoleManager(QObject* parent = nullptr);

    DeviceRole currentRole() const { return currentRole_; }
    std::optional<Region> selectedRegion() const { return selectedRegion_; }
    QString selectedRegionText() const;
    bool pendingParentSelection() const { return pendingParentSelection_; }

    void setSelectedRegion(std::optional<Region> region);
    void setPendingParentSelection(bool pending);

    // The only way the role changes: from unset to parent or child, once.
    Q_INVOKABLE void setRole(norvanta::app::RoleManager::DeviceRole role);
    void loadRole();
    void saveRole();
    void loadRegion();
    void saveRegion();

signals:
    void currentRoleChanged();
    void selectedRegionChanged();
    void pendingParentSelectionChanged();

private:
    void assignRole(DeviceRole role);

    DeviceRole currentRole_ = DeviceRole::Unset;
    std::optional<Region> selectedRegion_;
    bool pendingParentSelection_ = false;
};

}  // namespace norvanta::app
