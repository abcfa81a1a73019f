// The swipe rows of the child detail screen and of the link sheet operated with the mouse, by real
// press, move and release events on the offscreen window: a plain click still reaches what the row
// offers under its drag (linking a device, the device row's buttons and card, an open strip's
// button), a drag still swipes, whatever a drag moves stays inside the rounded card that holds the
// row, and a row makes its strip only once it is uncovered.

#include "ChildrenTestSupport.h"
#include "FocusRingCheck.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "app/ui/Theme.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/children/LinkDeviceViewModel.h"

#include <QImage>

#include <chrono>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The rounded surface of the card that holds `item`: the nearest ancestor that has one.
QQuickItem* cardSurfaceAround(QQuickItem* item) {
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        for (QQuickItem* child : up->childItems()) {
            if (child->objectName() == QLatin1String("cardSurface")) return child;
        }
    }
    return nullptr;
}

class SwipeRowsPointerTest : public ChildScreenTest {
public:
    using ChildScreenTest::client;
    using ChildScreenTest::loop;
    void SetUp() override {
        ASSERT_TRUE(harness.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false")));
        view = harness.screen->property("model").value<ChildDetailViewModel*>();
        ASSERT_TRUE(view);
        view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view->loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(deviceJson("d-1", "iPad"), policyJson(false, "blacklist", "", R"("a.com")"))));
        settle();
        loop.advance(2s);
        client.logs.answer(logs(logJson(1, "www.tiktok.com", true)));
        settle();
    }
    void TearDown() override { view->stopAllTimers(); }
    void settle() {
        loop.runPending();
        QCoreApplication::processEvents();
    }

    QQuickItem* reach(const char* name) { return test::reach(harness, name); }

    // The link sheet, opened from the devices card, listing one unassigned device "d-9".
    void openLinkSheet() {
        harness.tap("linkDeviceButton");
        settle();
        ASSERT_TRUE(harness.isShown("linkDeviceView"));
        client.children.answer(
            readJson<records::ChildrenResponse>(R"({"unassigned_devices":[)" + deviceJson("d-9", "Living Room TV") + "]}"));
        settle();
        ASSERT_TRUE(reach("unassignedRow_d-9"));
    }
    LinkDeviceViewModel* linkSheet() const {
        QQuickItem* sheet = harness.find("linkDeviceView");
        return sheet ? sheet->property("model").value<LinkDeviceViewModel*>() : nullptr;
    }

    void click(const QPointF& at) {
        QTest::mousePress(&harness.window, Qt::LeftButton, {}, at.toPoint());
        QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, at.toPoint());
        settle();
    }
    // Presses at `from`, moves by `by` in steps of a few points, and releases there unless `hold`.
    void drag(const QPointF& from, const QPointF& by, bool hold = false) {
        const QPoint start = from.toPoint();
        QTest::mousePress(&harness.window, Qt::LeftButton, {}, start);
        movePressed(harness.window, from, by);
        if (!hold) QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, (from + by).toPoint());
        settle();
    }
    // `row` opened by its key, Space.
    void openByKey(const char* row) {
        QQuickItem* item = reach(row);
        ASSERT_TRUE(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        harness.press(Qt::Key_Space);
        settle();
        ASSERT_EQ(harness.focused(), "stripButton") << row << " did not open by its key";
    }
    void openDeviceRow() {
        QQuickItem* card = reach("deviceRow_d-1/deviceCard");
        ASSERT_TRUE(card);
        drag(sceneCentre(card), {-120, 0});
        ASSERT_EQ(card->x(), -80) << "the row opens";
    }

    app::test::QmlHarness harness;
    ChildDetailViewModel* view = nullptr;
};

// Where the row offers something to a click, a press and release without movement does it; where
// it offers nothing (the activity rows act on a swipe only), a click sends nothing.
struct ClickCase {
    const char* name;
    void (*prepare)(SwipeRowsPointerTest&);
    // Where to click: the centre of the named item, or `offset` from its top left when given.
    const char* target;
    QPointF offset;
    void (*expect)(SwipeRowsPointerTest&);
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class PlainClickTest : public SwipeRowsPointerTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PlainClickTest, ReachesWhatTheRowOffersBeneathItsDrag) {
    const ClickCase& c = GetParam();
    c.prepare(*this);
    if (HasFatalFailure()) return;
    QQuickItem* target = reach(c.target);
    ASSERT_TRUE(target);
    click(c.offset.isNull() ? sceneCentre(target) : target->mapToScene(c.offset));
    c.expect(*this);
}

const ClickCase clickCases[] = {
    {"UnassignedDeviceIsLinked", [](SwipeRowsPointerTest& t) { t.openLinkSheet(); }, "unassignedRow_d-9", {},
     [](SwipeRowsPointerTest& t) {
         ASSERT_EQ(t.client.count("linkDeviceToChild"), 1u);
         EXPECT_EQ(t.client.last("linkDeviceToChild").arguments, (std::vector<std::string>{"c-1", "d-9"}));
     }},
    {"LinkSheetsFirstChoiceOpensTheScanner", [](SwipeRowsPointerTest& t) { t.openLinkSheet(); }, "phoneOrTabletRow", {},
     [](SwipeRowsPointerTest& t) {
         ASSERT_TRUE(t.linkSheet());
         EXPECT_TRUE(t.linkSheet()->showScanner());
     }},
    {"DeviceRowsRemoveButtonAsksToUnlink", [](SwipeRowsPointerTest&) {}, "deviceRow_d-1/removeDeviceButton", {},
     [](SwipeRowsPointerTest& t) {
         EXPECT_TRUE(t.view->showUnlinkConfirmation());
         EXPECT_EQ(t.harness.find("deviceRow_d-1/deviceCard")->x(), 0) << "the row stays as it was";
     }},
    {"OpenDeviceRowsCardClosesIt", [](SwipeRowsPointerTest& t) { t.openDeviceRow(); }, "deviceRow_d-1", {20, 20},
     [](SwipeRowsPointerTest& t) {
         EXPECT_EQ(t.harness.find("deviceRow_d-1/deviceCard")->x(), 0);
         EXPECT_FALSE(t.view->showUnlinkConfirmation());
     }},
    {"OpenDeviceRowsUnlinkButtonAsksToUnlink", [](SwipeRowsPointerTest& t) { t.openDeviceRow(); },
     "deviceRow_d-1/unlinkStripButton", {},
     [](SwipeRowsPointerTest& t) {
         EXPECT_TRUE(t.view->showUnlinkConfirmation());
         EXPECT_EQ(t.harness.find("deviceRow_d-1/deviceCard")->x(), 0) << "the row closes as it asks";
     }},
    {"ActivityRowDoesNothing", [](SwipeRowsPointerTest&) {}, "recentRow_tiktok.com", {},
     [](SwipeRowsPointerTest& t) { EXPECT_EQ(t.client.count("allowChildDomain"), 0u); }},
    // An activity row its key opened: the strip's button allows, a click on the card closes.
    {"OpenActivityRowsAllowButtonAllows", [](SwipeRowsPointerTest& t) { t.openByKey("recentRow_tiktok.com"); },
     "recentRow_tiktok.com/stripButton", {},
     [](SwipeRowsPointerTest& t) {
         ASSERT_EQ(t.client.count("allowChildDomain"), 1u);
         EXPECT_EQ(t.client.last("allowChildDomain").arguments[1], "tiktok.com");
         EXPECT_EQ(t.harness.find("recentRow_tiktok.com/rowCard")->x(), 0) << "the row closes as it acts";
     }},
    {"OpenActivityRowsCardClosesIt", [](SwipeRowsPointerTest& t) { t.openByKey("recentRow_tiktok.com"); },
     "recentRow_tiktok.com/rowCard", {},
     [](SwipeRowsPointerTest& t) {
         EXPECT_EQ(t.harness.find("recentRow_tiktok.com/rowCard")->x(), 0);
         EXPECT_EQ(t.client.count("allowChildDomain"), 0u);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, PlainClickTest, ::testing::ValuesIn(clickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// A drag made of real mouse moves still swipes every row, and a swipe is never taken for a click.
struct DragCase {
    const char* name;
    void (*prepare)(SwipeRowsPointerTest&);
    const char* row;
    QPointF by;
    void (*expect)(SwipeRowsPointerTest&);
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class RealDragTest : public SwipeRowsPointerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(RealDragTest, SwipesTheRowAndIsNoClick) {
    const DragCase& c = GetParam();
    c.prepare(*this);
    if (HasFatalFailure()) return;
    QQuickItem* row = reach(c.row);
    ASSERT_TRUE(row);
    drag(sceneCentre(row), c.by);
    c.expect(*this);
}

const DragCase dragCases[] = {
    {"UnassignedDeviceAsksForItsDeletion", [](SwipeRowsPointerTest& t) { t.openLinkSheet(); }, "unassignedRow_d-9",
     {-120, 0},
     [](SwipeRowsPointerTest& t) {
         ASSERT_TRUE(t.linkSheet());
         EXPECT_TRUE(t.linkSheet()->showDeleteConfirmation());
         EXPECT_EQ(t.client.count("linkDeviceToChild"), 0u) << "the swipe also linked the device";
     }},
    {"ShortDragOfAnUnassignedDeviceDoesNothing", [](SwipeRowsPointerTest& t) { t.openLinkSheet(); },
     "unassignedRow_d-9", {-50, 0},
     [](SwipeRowsPointerTest& t) {
         ASSERT_TRUE(t.linkSheet());
         EXPECT_FALSE(t.linkSheet()->showDeleteConfirmation());
         EXPECT_EQ(t.client.count("linkDeviceToChild"), 0u) << "the drag linked the device";
     }},
    {"DeviceRowOpens", [](SwipeRowsPointerTest&) {}, "deviceRow_d-1/deviceCard", {-150, 0},
     [](SwipeRowsPointerTest& t) {
         EXPECT_EQ(t.harness.find("deviceRow_d-1/deviceCard")->x(), -80);
         EXPECT_FALSE(t.view->showUnlinkConfirmation());
     }},
    {"AllowedDomainAsksForItsRemoval",
     [](SwipeRowsPointerTest& t) {
         t.harness.tap("tab2");
         t.settle();
     },
     "permanentRow_a.com", {-120, 0},
     [](SwipeRowsPointerTest& t) {
         ASSERT_EQ(t.client.count("removeChildAllowedDomain"), 1u);
         EXPECT_EQ(t.client.last("removeChildAllowedDomain").arguments[1], "a.com");
     }},
    {"ActivityRowAllowsItsSite", [](SwipeRowsPointerTest&) {}, "recentRow_tiktok.com", {120, 0},
     [](SwipeRowsPointerTest& t) {
         ASSERT_EQ(t.client.count("allowChildDomain"), 1u);
         EXPECT_EQ(t.client.last("allowChildDomain").arguments[1], "tiktok.com");
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, RealDragTest, ::testing::ValuesIn(dragCases),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Escape while a row is still dragged gives the drag up: the card goes back, the sheet around it
// stays, and the lift that follows, past the threshold, does nothing.
class SheetRowDragEscapeTest : public SwipeRowsPointerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SheetRowDragEscapeTest, EscapeGivesTheDragUpAndTheLiftDoesNothing) {
    const DragCase& c = GetParam();
    c.prepare(*this);
    if (HasFatalFailure()) return;
    QQuickItem* card = reach((std::string(c.row) + "/rowCard").c_str());
    ASSERT_TRUE(card);
    const QPointF from = sceneCentre(card);
    drag(from, c.by, true);
    ASSERT_NE(card->x(), 0) << "the drag did not move the card";

    harness.press(Qt::Key_Escape);
    settle();
    EXPECT_EQ(card->x(), 0) << "Escape during the drag left the card where it was dragged to";
    movePressed(harness.window, from + c.by, c.by / 2);
    QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, (from + c.by * 1.5).toPoint());
    settle();
    EXPECT_EQ(card->x(), 0) << "the card follows a drag given up";
    c.expect(*this);
}

const DragCase givenUpDrags[] = {
    {"UnassignedDevice", [](SwipeRowsPointerTest& t) { t.openLinkSheet(); }, "unassignedRow_d-9", {-120, 0},
     [](SwipeRowsPointerTest& t) {
         EXPECT_TRUE(t.harness.isShown("linkDeviceView")) << "Escape during a drag closed the link sheet";
         ASSERT_TRUE(t.linkSheet());
         EXPECT_FALSE(t.linkSheet()->showDeleteConfirmation()) << "the lift of a drag given up asked to delete";
         EXPECT_EQ(t.client.count("linkDeviceToChild"), 0u);
     }},
    {"AllowedDomain",
     [](SwipeRowsPointerTest& t) {
         t.harness.tap("tab2");
         t.settle();
     },
     "permanentRow_a.com", {-120, 0},
     [](SwipeRowsPointerTest& t) {
         EXPECT_EQ(t.client.count("removeChildAllowedDomain"), 0u) << "the lift of a drag given up removed the site";
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, SheetRowDragEscapeTest, ::testing::ValuesIn(givenUpDrags),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// A row at rest shows no strip, and so makes none: the screen opens without them; the first drag
// of a row, or its key, makes that row's strip alone.
TEST_F(SwipeRowsPointerTest, ARowMakesItsStripOnlyOnceSwipedOrOpened) {
    const std::function<int(const QQuickItem*)> stripsIn = [&](const QQuickItem* item) {
        const QString name = item->objectName();
        int made = name == QLatin1String("actionStrip") ? 1 : 0;
        for (const QQuickItem* child : item->childItems()) made += stripsIn(child);
        return made;
    };
    const auto strips = [&] { return stripsIn(harness.window.contentItem()); };
    ASSERT_TRUE(reach("deviceRow_d-1") && reach("recentRow_tiktok.com"));
    EXPECT_EQ(strips(), 0) << "the screen made strips that no row shows";
    EXPECT_FALSE(harness.find("unlinkStripButton")) << "the screen made a strip's button that no row shows";

    QQuickItem* card = reach("deviceRow_d-1/deviceCard");
    ASSERT_TRUE(card);
    const QPointF from = sceneCentre(card);
    drag(from, {-40, 0}, true);
    EXPECT_EQ(strips(), 1) << "the dragged row has no strip to uncover";
    EXPECT_TRUE(harness.find("deviceRow_d-1/unlinkStripButton"));
    QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, (from + QPointF(-40, 0)).toPoint());
    settle();
    openByKey("recentRow_tiktok.com");
    EXPECT_EQ(strips(), 2);
    EXPECT_TRUE(harness.find("recentRow_tiktok.com/actionStrip"));
}

TEST_F(SwipeRowsPointerTest, ASheetDraggedDownByItsBarCloses) {
    openLinkSheet();
    QQuickItem* bar = reach("linkDeviceView/sheetLeadingButton");
    ASSERT_TRUE(bar);
    // Beside "Cancel", on the bar's empty part.
    drag(bar->mapToScene({bar->width() + 60, bar->height() / 2}), {0, 200});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !harness.isShown("linkDeviceView"); })) << "the sheet stays up";
}

// While a device row is dragged open and once it is open, nothing of it is drawn outside its
// place in the card: the devices card's own surface shows beside the row and in its corners.
TEST_F(SwipeRowsPointerTest, ASwipedDeviceRowStaysInsideItsCard) {
    QQuickItem* row = reach("deviceRow_d-1");
    ASSERT_TRUE(row);
    QQuickItem* surface = cardSurfaceAround(row);
    ASSERT_TRUE(surface);
    const QColor card = surface->property("color").value<QColor>();
    const auto expectNothingOutside = [&](const char* when) {
        SCOPED_TRACE(when);
        const QImage shot = harness.window.grabWindow();
        const QRectF area = sceneRect(row);
        const QPointF beside[] = {{area.left() - 4, area.center().y()}, {area.left() - 12, area.top() + 4}};
        for (const QPointF& at : beside) {
            EXPECT_LE(colourDistance(shot.pixelColor(at.toPoint()), card), 6)
                << "the row is drawn beside itself at " << at.x() << "," << at.y();
        }
        // The row's rounded corners: the card's surface shows in the corner's outer pixel.
        const QPointF corners[] = {area.topLeft() + QPointF(0.5, 0.5), area.bottomLeft() + QPointF(0.5, -1.5)};
        for (const QPointF& at : corners) {
            EXPECT_LE(colourDistance(shot.pixelColor(at.toPoint()), card), 24)
                << "a square corner shows at " << at.x() << "," << at.y();
        }
    };
    expectNothingOutside("at rest");
    const QPointF start = sceneCentre(row);
    drag(start, {-200, 0}, true);
    ASSERT_LT(harness.find("deviceRow_d-1/deviceCard")->x(), -150) << "the card follows the drag";
    expectNothingOutside("while dragged");
    QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, (start + QPointF(-200, 0)).toPoint());
    settle();
    ASSERT_EQ(harness.find("deviceRow_d-1/deviceCard")->x(), -80);
    expectNothingOutside("open");
}

// The link sheet's device rows stand in a rounded card: swiped, the row's strip keeps inside the
// card's corners, and the focus ring of a row follows them.
TEST_F(SwipeRowsPointerTest, TheLinkSheetsDeviceRowKeepsToItsCardsRoundedCorners) {
    openLinkSheet();
    QQuickItem* row = reach("unassignedRow_d-9");
    ASSERT_TRUE(row);
    QQuickItem* surface = cardSurfaceAround(row);
    ASSERT_TRUE(surface);
    const QRectF card = sceneRect(surface);
    const qreal radius = surface->property("radius").toReal();
    ASSERT_GT(radius, 4);

    // Swiped part of the way, the red strip shows; the sheet's background stays outside the corners.
    const QColor background = harness.window.grabWindow().pixelColor((card.topLeft() + QPointF(-4, 4)).toPoint());
    drag(sceneCentre(row), {-50, 0}, true);
    const QImage shot = harness.window.grabWindow();
    EXPECT_GT(colourDistance(shot.pixelColor((sceneRect(row).center() + QPointF(sceneRect(row).width() / 2 - 3, 0)).toPoint()),
                             background),
              60)
        << "the strip shows";
    const QPointF corners[] = {card.topLeft() + QPointF(0.5, 0.5), card.topRight() + QPointF(-1.5, 0.5),
                               card.bottomLeft() + QPointF(0.5, -1.5), card.bottomRight() + QPointF(-1.5, -1.5)};
    for (const QPointF& at : corners) {
        EXPECT_LE(colourDistance(shot.pixelColor(at.toPoint()), background), 24)
            << "the swiped row shows past the card's corner at " << at.x() << "," << at.y();
    }
    QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, (sceneCentre(row) + QPointF(-50, 0)).toPoint());
    settle();

    row->forceActiveFocus(Qt::TabFocusReason);
    harness.press(Qt::Key_Shift);
    QQuickItem* ring = nullptr;
    for (QQuickItem* child : row->childItems()) {
        if (child->objectName() == QLatin1String("focusRing") && child->isVisible()) ring = child;
    }
    ASSERT_TRUE(ring) << "the focused row shows its ring";
    EXPECT_TRUE(outlineInside(sceneRect(ring), ring->property("radius").toReal(), card, radius));
}

}  // namespace
}  // namespace norvanta::parent::test
