#include "parent/children/EditChildNameViewModel.h"

namespace norvanta::parent {

void EditChildNameViewModel::setCurrentName(const QString& value) {
    if (currentName_ == value) return;
    currentName_ = value;
    emit currentNameChanged();
}

void EditChildNameViewModel::setName(const QString& value) {
    if (name_ == value) return;
    name_ = value;
    emit nameChanged();
}

void EditChildNameViewModel::save() {
    if (onSave_) onSave_(name_);
    emit saved(name_);
    emit dismissRequested();
}

}  // namespace norvanta::parent
