/*
 * Holds the rename form's current and typed names, each setter signalling only on a real change;
 * save hands over the typed name untrimmed, then asks to close.
 */
#include "parent/children/EditChildNameView.h"

namespace norvanta::parent {

void EditChildNameView::setCurrentName(const QString& value) {
    if (currentName_ == value) return;
    currentName_ = value;
    emit currentNameChanged();
}

void EditChildNameView::setName(const QString& value) {
    if (name_ == value) return;
    name_ = value;
    emit nameChanged();
}

void EditChildNameView::save() {
    if (onSave_) onSave_(name_);
    emit saved(name_);
    emit dismissRequested();
}

}  // namespace norvanta::parent
