/*
 * Keeps the shown name following the current name until the person edits it, tracked by edited_,
 * which appear resets each time the form is shown.
 */
#include "parent/children/EditChildNameViewModel.h"

#include "platform/PropertyAssign.h"
#include "records/DisplayValues.h"

namespace norvanta::parent {

void EditChildNameViewModel::setCurrentName(const QString& value) {
    if (!platform::assignProperty(this, currentName_, value, &EditChildNameViewModel::currentNameChanged)) return;
    if (!edited_) showName(currentName_);
}

void EditChildNameViewModel::appear() {
    edited_ = false;
    showName(currentName_);
}

void EditChildNameViewModel::setName(const QString& value) {
    // An unchanged value is not counted as an edit, so the form keeps following the current name.
    if (value == name_) return;
    edited_ = true;
    showName(value);
}

void EditChildNameViewModel::showName(const QString& value) {
    platform::assignProperty(this, name_, value, &EditChildNameViewModel::nameChanged);
}

bool EditChildNameViewModel::canSave() const { return records::hasVisibleCharacter(name_.toStdString()); }

void EditChildNameViewModel::save() {
    if (!canSave()) return;
    // canSave has just passed, so the trimmed name keeps at least one visible character; name_
    // itself stays as typed.
    const QString sent = QString::fromStdString(records::trimmedName(name_.toStdString()));
    if (onSave_) onSave_(sent);
    emit saved(sent);
    emit dismissRequested();
}

}  // namespace norvanta::parent
