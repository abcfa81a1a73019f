#pragma once

#include "records/ChildrenRecords.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace norvanta::parent {

// The list of the family's children that a screen for one child is opened from (the dashboard):
// the child selected there, and the list's reload, which that screen runs once it changed the
// child. The child's screens know the list only through this, not the screen that shows it.
class ChildListSource : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QObject::QObject;

    virtual const std::optional<records::ChildProfileWithDevices>& selectedChild() const = 0;
    virtual void loadChildren() = 0;
};

}  // namespace norvanta::parent
