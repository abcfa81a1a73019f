#pragma once

#include "records/ChildrenRecords.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <string>

namespace norvanta::parent {

// A child's colour: one of six, picked by the hash of the child's name. The hash is seeded afresh
// for each run of the application, so a child keeps its colour on every screen for the whole run
// (and children of one name share it) but may get another one after a relaunch.
QColor avatarColor(const std::string& childName);
inline QColor avatarColor(const records::ChildProfileWithDevices& child) { return avatarColor(child.name); }
// The six colours, in palette order.
const std::array<QColor, 6>& avatarPalette();
// The first character of the name, upper-cased, invisible format characters skipped (a name
// that starts with a direction override still shows its first letter); empty for an empty name.
QString avatarInitial(const std::string& childName);

// The avatar for QML: `ChildAvatar.color(name)`, `ChildAvatar.initial(name)`.
class ChildAvatar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QColor color(const QString& childName) const { return avatarColor(childName.toStdString()); }
    Q_INVOKABLE QString initial(const QString& childName) const { return avatarInitial(childName.toStdString()); }
};

}  // namespace norvanta::parent
