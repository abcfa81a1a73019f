#include "parent/children/SwipeRowController.h"

namespace norvanta::parent {

SwipeRowController::SwipeRowController(QObject* parent) : QObject(parent) {}

SwipeRowController::Kind SwipeRowController::kind() const { return static_cast<Kind>(logic_.kind()); }

void SwipeRowController::setKind(Kind kind) {
    if (kind == this->kind()) return;
    const bool allowed = logic_.isAlreadyAllowed();
    logic_ = SwipeRowLogic(static_cast<SwipeRowKind>(kind));
    logic_.setIsAlreadyAllowed(allowed);
    emit kindChanged();
    emit stateChanged();
}

void SwipeRowController::setIsAlreadyAllowed(bool value) {
    if (value == logic_.isAlreadyAllowed()) return;
    update([&] {
        logic_.setIsAlreadyAllowed(value);
        return false;
    });
}

void SwipeRowController::touchMoved(double dx, double dy) {
    update([&] {
        logic_.touchMoved(dx, dy);
        return false;
    });
}

void SwipeRowController::touchEnded(double dx, double dy) {
    update([&] { return logic_.touchEnded(dx, dy); });
}

void SwipeRowController::cancelDrag() {
    update([&] {
        logic_.cancelDrag();
        return false;
    });
}

void SwipeRowController::tapCard() {
    update([&] {
        logic_.tapCard();
        return false;
    });
}

void SwipeRowController::actFromStrip() {
    update([&] { return logic_.actFromStrip(); });
}

void SwipeRowController::activate() {
    update([&] {
        logic_.activate();
        return false;
    });
}

// The card is moved first and the action runs after, as one change: the callback may open a
// confirmation or replace the list, and the row is back at rest by then.
template <class Change>
void SwipeRowController::update(Change change) {
    const bool wasOpen = logic_.isSwiped();
    const bool acts = change();
    if (wasOpen && !logic_.isSwiped()) emit closing();
    emit stateChanged();
    if (acts) emit actionRequested();
}

}  // namespace norvanta::parent
