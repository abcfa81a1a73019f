#pragma once

#include "records/ChildrenRecords.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace norvanta::parent {

// The list of the family's children that a screen for one child is opened from (the dashboard):
// the child selected there, the list's reload, which that screen runs once it changed the child,
// and what the list does when that screen finds the child gone. The child's screens know the list
// only through this, not the screen that shows it.
class ChildListSource : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QObject::QObject;

    virtual const std::optional<records::ChildProfileWithDevices>& selectedChild() const = 0;
    virtual void loadChildren() = 0;
    // The service answered that the selected child is no longer in the family (deleted on another
    // device): the list says so and shows the family as it is now.
    virtual void childGone() = 0;
};

}  // namespace norvanta::parent
