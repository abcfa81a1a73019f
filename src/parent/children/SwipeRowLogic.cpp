/*
 * Implements the swipe row's state machine. touchMoved and touchEnded drop reports that are still
 * inside the minimum distance and pass recognised ones to dragChanged and dragEnded, which apply
 * each kind's direction rules through accepts and ignoresDrags. A live drag clears animates_ so
 * the card tracks the finger; every other change sets it first. closeSwipe does not touch
 * animates_, so its callers set it themselves.
 */
#include "parent/children/SwipeRowLogic.h"

#include <cmath>

namespace norvanta::parent {

double SwipeRowLogic::swipeThreshold() const {
    // The threshold is negative for the two left-swiping kinds, so dragEnded and activate compare
    // and open in the right direction; for example, a device row opens to -80.
    return kind_ == SwipeRowKind::permanentAllowedSite || kind_ == SwipeRowKind::device ? -80.0 : 80.0;
}

double SwipeRowLogic::minimumDistance() const {
    return kind_ == SwipeRowKind::permanentAllowedSite || kind_ == SwipeRowKind::device ? 10.0 : 30.0;
}

void SwipeRowLogic::setIsAlreadyAllowed(bool value) {
    isAlreadyAllowed_ = value;
    // Only a strip that is open on a row that now ignores drags is closed. An allowed-site row
    // never ignores drags, so setting the flag on it changes nothing else.
    if (!ignoresDrags() || !isSwiped_) return;
    animates_ = true;
    closeSwipe();
}

bool SwipeRowLogic::ignoresDrags() const {
    return isAlreadyAllowed_ && (kind_ == SwipeRowKind::recentActivity || kind_ == SwipeRowKind::blockedSite);
}

bool SwipeRowLogic::accepts(double dx, double dy) const {
    switch (kind_) {
    case SwipeRowKind::recentActivity:
    case SwipeRowKind::blockedSite:
    // A right swipe must be more than twice as wide as it is tall: dx 50, dy 20 passes (50 > 40),
    // while dx 50, dy 30 does not (50 < 60).
    case SwipeRowKind::allowedSite: return std::abs(dx) > 2 * std::abs(dy) && dx > 0;
    case SwipeRowKind::permanentAllowedSite: return std::abs(dx) > std::abs(dy) && dx < 0;
    // The device row accepts any leftward report, however steep.
    case SwipeRowKind::device: return dx < 0;
    }
    return false;
}

void SwipeRowLogic::touchMoved(double dx, double dy) {
    // Before recognition, a touch that has moved less than the minimum distance is dropped; for a
    // site row, (20, 10) gives about 22.4 < 30.
    if (!recognised_ && std::hypot(dx, dy) < minimumDistance()) return;
    if (!recognised_) {
        // The first recognised report snapshots the card so that cancelDrag can put it back.
        offsetBefore_ = offset_;
        isSwipedBefore_ = isSwiped_;
        openedByKey_ = false;
    }
    recognised_ = true;
    dragChanged(dx, dy);
}

bool SwipeRowLogic::touchEnded(double dx, double dy) {
    // A lift before recognition reports no action and leaves the card where it is.
    if (!recognised_ && std::hypot(dx, dy) < minimumDistance()) return false;
    recognised_ = false;
    return dragEnded(dx, dy);
}

void SwipeRowLogic::cancelDrag() {
    if (!recognised_) return;
    recognised_ = false;
    offset_ = offsetBefore_;
    isSwiped_ = isSwipedBefore_;
    animates_ = true;
}

void SwipeRowLogic::dragChanged(double dx, double dy) {
    if (ignoresDrags()) return;
    // A report that is too steep or points the wrong way freezes the card where it is.
    if (!accepts(dx, dy)) return;
    offset_ = dx;
    animates_ = false;
}

bool SwipeRowLogic::dragEnded(double dx, double) {
    if (ignoresDrags()) return false;
    animates_ = true;
    if (kind_ == SwipeRowKind::device) {
        // The device row decides on the release translation, not on the last accepted offset.
        if (dx < swipeThreshold()) {
            offset_ = swipeThreshold();
            isSwiped_ = true;
        } else {
            closeSwipe();
        }
        return false;
    }
    // The site rows decide on the last accepted offset; the card springs back either way (a strip
    // the keyboard opened closes with it).
    const bool acts = swipeThreshold() > 0 ? offset_ > swipeThreshold() : offset_ < swipeThreshold();
    closeSwipe();
    return acts;
}

void SwipeRowLogic::tapCard() {
    if (!isSwiped_) return;
    animates_ = true;
    closeSwipe();
}

bool SwipeRowLogic::actFromStrip() {
    // An open strip on a row that has since started ignoring drags reports no action and stays as
    // it is.
    if (!isSwiped_ || ignoresDrags()) return false;
    animates_ = true;
    closeSwipe();
    return true;
}

void SwipeRowLogic::closeSwipe() {
    offset_ = 0;
    isSwiped_ = false;
}

void SwipeRowLogic::activate() {
    if (ignoresDrags()) return;
    animates_ = true;
    // Each call toggles the row: an open row closes, and a closed one opens by the threshold and
    // is marked as opened by key.
    if (isSwiped_) {
        closeSwipe();
    } else {
        offset_ = swipeThreshold();
        isSwiped_ = true;
        openedByKey_ = true;
    }
}

}  // namespace norvanta::parent
