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
    logic_.setIsAlreadyAllowed(value);
    emit stateChanged();
}

void SwipeRowController::touchMoved(double dx, double dy) {
    logic_.touchMoved(dx, dy);
    emit stateChanged();
}

void SwipeRowController::touchEnded(double dx, double dy) { settle(logic_.touchEnded(dx, dy)); }

void SwipeRowController::cancelDrag() {
    logic_.cancelDrag();
    emit stateChanged();
}

void SwipeRowController::tapCard() {
    logic_.tapCard();
    emit stateChanged();
}

void SwipeRowController::unlinkFromStrip() { settle(logic_.unlinkFromStrip()); }

void SwipeRowController::activate() { settle(logic_.activate()); }

// The card is moved first and the action runs after, as one change: the callback may open a
// confirmation or replace the list, and the row is back at rest by then.
void SwipeRowController::settle(bool acts) {
    emit stateChanged();
    if (acts) emit actionRequested();
}

}  // namespace norvanta::parent
