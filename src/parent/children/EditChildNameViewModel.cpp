#include "parent/children/EditChildNameViewModel.h"

#include "platform/PropertyAssign.h"

namespace norvanta::parent {

void EditChildNameViewModel::setCurrentName(const QString& value) {
    platform::assignProperty(this, currentName_, value, &EditChildNameViewModel::currentNameChanged);
}

void EditChildNameViewModel::setName(const QString& value) {
    platform::assignProperty(this, name_, value, &EditChildNameViewModel::nameChanged);
}

void EditChildNameViewModel::save() {
    if (onSave_) onSave_(name_);
    emit saved(name_);
    emit dismissRequested();
}

}  // namespace norvanta::parent
