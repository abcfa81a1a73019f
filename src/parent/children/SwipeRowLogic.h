#pragma once

namespace norvanta::parent {

// The five swipe rows of the child detail screen: which way each swipes and what its release does.
enum class SwipeRowKind { recentActivity, blockedSite, allowedSite, permanentAllowedSite, device };

// The drag rules of one swipe row, fed by the row's drag handler with translations from the point
// where the touch went down (dx > 0 is to the right). The row draws its card at `offset()`; when
// `animates()` holds, the card travels to it on the release spring, otherwise it follows the
// finger at once.
//
// The site rows act on release: dragged past their threshold they ask for their one action and
// spring back to rest. The device row opens instead (the card stays 80 points to the left over its
// "Unlink" button) until it is tapped, dragged closed or unlinked. The keyboard opens every row the
// device row's way: its action then runs only from the button of the uncovered strip.
class SwipeRowLogic {
public:
    // The release spring: critically damped, no overshoot, no blending.
    static constexpr double springResponse = 0.5;
    static constexpr double springDampingFraction = 1.0;
    static constexpr double springBlendDuration = 0.0;

    explicit SwipeRowLogic(SwipeRowKind kind) : kind_(kind) {}

    SwipeRowKind kind() const { return kind_; }
    // 80 for the right-swipe rows, -80 for the left-swipe rows.
    double swipeThreshold() const;
    // How far the touch moves before the drag reports anything: 30 points, or 10 for the two
    // left-swipe rows.
    double minimumDistance() const;

    // A site row whose domain is already allowed ignores every drag and key; its strip, open when
    // the answer came, closes.
    bool isAlreadyAllowed() const { return isAlreadyAllowed_; }
    void setIsAlreadyAllowed(bool value);

    double offset() const { return offset_; }
    bool isSwiped() const { return isSwiped_; }
    // Whether the last opening was a key's, not a finger's: until the next drag, the row may keep
    // what its card shows in view while the card travels (a card whose content starts at the edge
    // it uncovers would otherwise hide what the row is).
    bool openedByKey() const { return openedByKey_; }
    bool animates() const { return animates_; }

    // Every movement and the lift of a touch on the card, before the minimum distance is applied.
    void touchMoved(double dx, double dy);
    // Returns whether the row's action is to run.
    bool touchEnded(double dx, double dy);
    // The drag under way is given up (Escape while the touch is still down): the card springs back
    // to where it stood when the drag began (a device row open before it stays open) and nothing
    // acts. The touch's own lift is then not reported.
    void cancelDrag();

    // The drag's reports once it is recognised.
    void dragChanged(double dx, double dy);
    bool dragEnded(double dx, double dy);

    // A tap on the card (or Escape) closes an open row.
    void tapCard();
    // The button of the open strip ("Unlink", "Allow", "Block", "Remove"): the row closes, then
    // its action runs (true), unless the action is gone meanwhile (a site allowed elsewhere).
    bool actFromStrip();
    void closeSwipe();

    // The keyboard's way to the action while the row has focus: it opens the row by the threshold,
    // uncovering the strip's button, or closes it again. It never acts itself: a key meant for
    // another row (the list reordered between two presses) only opens a strip that says what it
    // would do. A site already allowed has no strip to open.
    void activate();

private:
    bool ignoresDrags() const;
    bool accepts(double dx, double dy) const;

    SwipeRowKind kind_;
    bool isAlreadyAllowed_ = false;
    double offset_ = 0;
    bool isSwiped_ = false;
    bool openedByKey_ = false;
    bool animates_ = false;
    bool recognised_ = false;
    // Where the card stood when the drag under way began.
    double offsetBefore_ = 0;
    bool isSwipedBefore_ = false;
};

}  // namespace norvanta::parent
