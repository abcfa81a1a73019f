// The swipe rules of the five rows as a table of drags: distances, direction and steepness tests,
// thresholds (strict), the last accepted offset deciding a site row's release, the device row's
// open and closed states, and the keyboard's way to the same actions.

#include "parent/children/SwipeRowController.h"
#include "parent/children/SwipeRowLogic.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace norvanta::parent::test {
namespace {

using Kind = SwipeRowKind;
using Move = std::pair<double, double>;

// One row of the drag table: the row kind and its allowed flag set before the drag, the reports
// fed to touchMoved in order, the translation passed to touchEnded, and what must hold just before
// and just after that release.
struct DragCase {
    const char* name;
    Kind kind;
    bool alreadyAllowed;
    std::vector<Move> moves;  // reports while the finger moves
    Move release;
    // A move the row rejects (too short, wrong direction, too steep) leaves the offset where the
    // last accepted move put it, so a first move of 29 on a site row expects 0 here.
    double offsetBeforeRelease;
    // The expected return of touchEnded, that is, whether the release performs the row's action.
    bool acts;
    // Only the device row ever ends away from 0; an opened device row rests at exactly -80.
    double offsetAfter;
    bool swipedAfter;
};

// Thresholds are strict in both directions: 80 and -80 do nothing, while 80.5 and -80.5 act. In
// the steep case the move to (121, 200) is rejected, so the offset stays 120 and the release acts
// on it. In the last device case the release at +30 closes the row even though the offset still
// holds -120.
const DragCase dragCases[] = {
    {"release at exactly 80 does nothing", Kind::recentActivity, false, {{80, 0}}, {80, 0}, 80, false, 0, false},
    {"release at 80.5 acts once", Kind::blockedSite, false, {{80.5, 0}}, {80.5, 0}, 80.5, true, 0, false},
    {"a steep pull before the lift keeps the last accepted offset",
     Kind::allowedSite,
     false,
     {{120, 10}, {121, 200}},
     {121, 200},
     120,
     true,
     0,
     false},
    {"a right-swipe row dragged left does not move",
     Kind::recentActivity,
     false,
     {{-120, 0}},
     {-120, 0},
     0,
     false,
     0,
     false},
    {"shorter than 30 points reports nothing", Kind::allowedSite, false, {{29, 0}}, {29, 0}, 0, false, 0, false},
    {"dx 50 dy 30 is too steep for a right-swipe row",
     Kind::recentActivity,
     false,
     {{50, 30}},
     {50, 30},
     0,
     false,
     0,
     false},
    {"dx -50 dy 30 is accepted by the permanent row",
     Kind::permanentAllowedSite,
     false,
     {{-50, 30}},
     {-50, 30},
     -50,
     false,
     0,
     false},
    {"permanent row at exactly -80 does nothing",
     Kind::permanentAllowedSite,
     false,
     {{-80, 0}},
     {-80, 0},
     -80,
     false,
     0,
     false},
    {"permanent row at -80.5 acts", Kind::permanentAllowedSite, false, {{-80.5, 0}}, {-80.5, 0}, -80.5, true, 0, false},
    {"permanent row dragged right does not move",
     Kind::permanentAllowedSite,
     false,
     {{90, 0}},
     {90, 0},
     0,
     false,
     0,
     false},
    {"shorter than 10 points on the permanent row",
     Kind::permanentAllowedSite,
     false,
     {{-9, 0}},
     {-9, 0},
     0,
     false,
     0,
     false},
    {"already allowed rows ignore every drag", Kind::recentActivity, true, {{200, 0}}, {200, 0}, 0, false, 0, false},
    {"already allowed blocked-site row too", Kind::blockedSite, true, {{200, 0}}, {200, 0}, 0, false, 0, false},
    {"the allowed-site row has no allowed guard", Kind::allowedSite, true, {{90, 0}}, {90, 0}, 90, true, 0, false},
    {"device row released at -50 closes", Kind::device, false, {{-50, 0}}, {-50, 0}, -50, false, 0, false},
    {"device row released at -200 opens at exactly -80",
     Kind::device,
     false,
     {{-200, 0}},
     {-200, 0},
     -200,
     false,
     -80,
     true},
    {"device row ignores vertical movement while dragging",
     Kind::device,
     false,
     {{-20, 200}},
     {-20, 200},
     -20,
     false,
     0,
     false},
    {"device row decides on the release translation",
     Kind::device,
     false,
     {{-120, 0}, {30, 0}},
     {30, 0},
     -120,
     false,
     0,
     false},
};

// Each case builds a fresh row, so no state carries from one case to the next; SCOPED_TRACE tags
// any failure with the case's name.
TEST(SwipeRowLogicTest, DragTable) {
    for (const auto& c : dragCases) {
        SCOPED_TRACE(c.name);
        SwipeRowLogic row(c.kind);
        row.setIsAlreadyAllowed(c.alreadyAllowed);
        for (const auto& [dx, dy] : c.moves) row.touchMoved(dx, dy);
        EXPECT_DOUBLE_EQ(row.offset(), c.offsetBeforeRelease);
        // While the finger moves, the offset is set directly rather than animated; only a release
        // may animate.
        EXPECT_FALSE(row.animates()) << "the card follows the finger";
        EXPECT_EQ(row.touchEnded(c.release.first, c.release.second), c.acts);
        EXPECT_DOUBLE_EQ(row.offset(), c.offsetAfter);
        EXPECT_EQ(row.isSwiped(), c.swipedAfter);
    }
}

// Thresholds carry their direction as a sign: +80 for the rows swiped right, -80 for the permanent
// and device rows. The minimum distance is 30 for site rows and 10 for the device row.
TEST(SwipeRowLogicTest, ThresholdsDistancesAndSpring) {
    EXPECT_EQ(SwipeRowLogic(Kind::recentActivity).swipeThreshold(), 80);
    EXPECT_EQ(SwipeRowLogic(Kind::permanentAllowedSite).swipeThreshold(), -80);
    EXPECT_EQ(SwipeRowLogic(Kind::device).swipeThreshold(), -80);
    EXPECT_EQ(SwipeRowLogic(Kind::blockedSite).minimumDistance(), 30);
    EXPECT_EQ(SwipeRowLogic(Kind::device).minimumDistance(), 10);
    EXPECT_EQ(SwipeRowLogic::springResponse, 0.5);
    EXPECT_EQ(SwipeRowLogic::springDampingFraction, 1.0);
    SwipeRowLogic row(Kind::allowedSite);
    // A drag of 100 on an allowed-site row acts, and the card then springs back to 0, so
    // animates() turns true.
    row.touchMoved(100, 0);
    row.touchEnded(100, 0);
    EXPECT_TRUE(row.animates()) << "the release springs back";
}

// The first drag acts at 100. The second drag of 40 must be judged on 40 alone; if it were judged
// on 100 plus 40, it would cross 80 and act again.
TEST(SwipeRowLogicTest, EveryDragStartsAgainFromRest) {
    SwipeRowLogic row(Kind::recentActivity);
    row.touchMoved(100, 0);
    EXPECT_TRUE(row.touchEnded(100, 0));
    // A second drag that never passes the threshold must not inherit the first one's offset.
    row.touchMoved(40, 0);
    EXPECT_FALSE(row.touchEnded(40, 0));
}

// Drives the device row through dragEnded and dragChanged directly. A release at -200 opens it at
// -80.
TEST(SwipeRowLogicTest, AnOpenDeviceRowClosesByTapByUnlinkOrByADrag) {
    SwipeRowLogic row(Kind::device);
    row.tapCard();
    EXPECT_FALSE(row.isSwiped()) << "a tap on a closed row changes nothing";
    row.dragEnded(-200, 0);
    ASSERT_TRUE(row.isSwiped());
    row.tapCard();
    EXPECT_FALSE(row.isSwiped());
    EXPECT_EQ(row.offset(), 0);

    // On an open row, actFromStrip reports that it acted and closes the row in the same step.
    row.dragEnded(-200, 0);
    EXPECT_TRUE(row.actFromStrip());
    EXPECT_FALSE(row.isSwiped());

    row.dragEnded(-200, 0);
    // A new drag follows its own translation, not -80 plus it.
    row.dragChanged(-30, 0);
    EXPECT_EQ(row.offset(), -30);
    row.dragEnded(-30, 0);
    EXPECT_FALSE(row.isSwiped());
}

// The key opens every row by its threshold and never acts itself; only the strip's button acts,
// and only on an open row.
TEST(SwipeRowLogicTest, TheKeyOpensTheStripAndOnlyItsButtonActs) {
    // Each kind paired with its open offset: +80 for the three rows swiped right, -80 for the
    // permanent and device rows.
    const struct {
        Kind kind;
        double openAt;
    } rows[] = {{Kind::recentActivity, 80},      {Kind::blockedSite, 80}, {Kind::allowedSite, 80},
                {Kind::permanentAllowedSite, -80}, {Kind::device, -80}};
    for (const auto& r : rows) {
        // The kind is cast to int so the trace can print it.
        SCOPED_TRACE(int(r.kind));
        SwipeRowLogic row(r.kind);
        EXPECT_FALSE(row.actFromStrip()) << "a closed row's strip acts on nothing";
        row.activate();
        EXPECT_TRUE(row.isSwiped());
        EXPECT_EQ(row.offset(), r.openAt);
        EXPECT_TRUE(row.actFromStrip());
        EXPECT_FALSE(row.isSwiped()) << "the row closes as it acts";
        EXPECT_EQ(row.offset(), 0);
        // activate toggles: the first call reopens the closed row and the second closes it,
        // leaving nothing for the strip to act on.
        row.activate();
        row.activate();
        EXPECT_FALSE(row.isSwiped()) << "the key closes the row it opened";
        EXPECT_FALSE(row.actFromStrip());
    }
}

// Marking a blocked-site row as allowed closes its open strip and stops both actFromStrip and
// activate from doing anything.
TEST(SwipeRowLogicTest, AnAllowedSiteHasNoStripToOpenAndItsOpenStripCloses) {
    SwipeRowLogic site(Kind::blockedSite);
    site.activate();
    ASSERT_TRUE(site.isSwiped());
    site.setIsAlreadyAllowed(true);
    EXPECT_FALSE(site.isSwiped()) << "the strip stayed open over an action that is gone";
    EXPECT_FALSE(site.actFromStrip());
    site.activate();
    EXPECT_FALSE(site.isSwiped()) << "an allowed site has no action, by drag or by key";

    // A site blocked from the Sites Visited list has no allowed state to lose its action by.
    SwipeRowLogic visited(Kind::allowedSite);
    visited.activate();
    visited.setIsAlreadyAllowed(true);
    EXPECT_TRUE(visited.isSwiped());
}

// A strip opened by the key closes with a tap on the card. Once reopened, a touch move clears
// openedByKey, and a release at 40, short of 80, returns false and leaves the row closed at 0.
TEST(SwipeRowLogicTest, AStripTheKeyOpenedClosesByTapOrByADragThatEndsShort) {
    SwipeRowLogic site(Kind::allowedSite);
    site.activate();
    site.tapCard();
    EXPECT_FALSE(site.isSwiped());
    site.activate();
    EXPECT_TRUE(site.openedByKey());
    site.touchMoved(40, 0);
    EXPECT_FALSE(site.openedByKey()) << "a finger's drag moves what the card shows with it";
    EXPECT_FALSE(site.touchEnded(40, 0));
    EXPECT_FALSE(site.isSwiped()) << "a drag back to rest left the strip open";
    EXPECT_EQ(site.offset(), 0);
}

// Drives the Qt-facing controller with the same kinds of input and counts its actionRequested and
// closing signals.
TEST(SwipeRowControllerTest, ActionFollowsTheCardBackToRest) {
    SwipeRowController controller;
    controller.setKind(SwipeRowController::Kind::AllowedSite);
    double offsetAtAction = -1;
    // Records the offset at the moment actionRequested fires. The expected 0 shows the card is
    // already reset when the signal is sent.
    QObject::connect(&controller, &SwipeRowController::actionRequested, [&] { offsetAtAction = controller.offset(); });
    QSignalSpy actions(&controller, &SwipeRowController::actionRequested);
    controller.touchMoved(90, 0);
    EXPECT_EQ(controller.offset(), 90);
    controller.touchEnded(90, 0);
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(offsetAtAction, 0);
    // activate only opens the strip; the action comes from the later actFromStrip.
    controller.activate();
    EXPECT_EQ(actions.count(), 1) << "the key acted without the strip's button";
    // Created after the drag's action, so it counts only the closing caused by actFromStrip.
    QSignalSpy closings(&controller, &SwipeRowController::closing);
    controller.actFromStrip();
    EXPECT_EQ(actions.count(), 2);
    EXPECT_EQ(closings.count(), 1);

    // The same controller switched to Device kind: activate opens it, and actFromStrip sends a
    // third action and leaves it closed.
    controller.setKind(SwipeRowController::Kind::Device);
    controller.activate();
    EXPECT_TRUE(controller.isSwiped());
    controller.actFromStrip();
    EXPECT_EQ(actions.count(), 3);
    EXPECT_FALSE(controller.isSwiped());
}

}  // namespace
}  // namespace norvanta::parent::test
