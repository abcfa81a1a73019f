// Where the keyboard focus goes when the row that held it leaves with the service's answer: a device
// unlinked after its question, a child deleted from its own screen. It goes to the row that took
// the removed one's place, else the one before it, else the list's own button ("Add Your First
// Child" when the last child went), and it shows.

#include "ChildrenTestSupport.h"
#include "ChildrenJson.h"
#include "FocusRingCheck.h"
#include "QmlHarness.h"
#include "parent/children/ChildDetailViewModel.h"

#include <chrono>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

// Fixture for the keyboard-focus checks: it adds ways to settle the event loop, put focus on a
// named item and confirm a question, all through `harness`.
class FocusAfterRemovalTest : public ChildScreenTest {
protected:
    // Pending loop work runs first, then Qt events are processed twice, so events posted while the
    // first pass is handled are delivered too.
    void settle() {
        loop.runPending();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Whether the keyboard focus rests on the item named `name` or inside it.
    bool focusIsIn(const char* name) const {
        // The walk goes up from the focused item through its parents; it gives false when no item
        // has that name or nothing has focus.
        QQuickItem* item = harness.find(name);
        for (QQuickItem* at = harness.window.activeFocusItem(); at && item; at = at->parentItem()) {
            if (at == item) return true;
        }
        return false;
    }
    // Needs a visible item. It waits until the item has width, scrolls it into view, then gives it
    // focus with Tab's reason, as a keyboard user would reach it.
    void focus(const char* name) {
        QQuickItem* item = harness.findVisible(name);
        ASSERT_TRUE(item) << name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->width() > 0; })) << name << " is never laid out";
        harness.scrollTo(item);
        item->forceActiveFocus(Qt::TabFocusReason);
    }
    // Answers the question now asked from the keyboard with its confirming answer.
    void confirmFromTheKeyboard() {
        // The question must open with focus on Cancel: one Tab moves to Confirm, Space presses it,
        // and `settle()` lets the request go out.
        ASSERT_EQ(harness.focused(), "cancelConfirmationButton");
        harness.press(Qt::Key_Tab);
        ASSERT_EQ(harness.focused(), "confirmButton");
        harness.press(Qt::Key_Space);
        settle();
    }

    app::test::QmlHarness harness;
};

// One unlink case: the devices in the order the service lists them, the id to unlink and the
// object name expected to hold focus afterwards.
struct UnlinkCase {
    const char* name;
    std::vector<std::string> devices;
    const char* unlinked;
    const char* focusAfter;
};
// Gives gtest the case's name to print instead of a dump of its bytes.
void PrintTo(const UnlinkCase& c, std::ostream* os) { *os << c.name; }

class UnlinkFocus : public FocusAfterRemovalTest, public ::testing::WithParamInterface<UnlinkCase> {};

TEST_P(UnlinkFocus, GoesToTheRowThatTookThePlaceOfTheUnlinkedDevice) {
    const UnlinkCase& c = GetParam();
    ASSERT_TRUE(harness.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false")));
    auto* view = harness.screen->property("model").value<ChildDetailViewModel*>();
    ASSERT_TRUE(view);
    std::string devices;
    // Joins the device JSON with commas: {"d-1", "d-2"} gives deviceJson("d-1", "Tablet d-1") +
    // "," + deviceJson("d-2", "Tablet d-2").
    for (const auto& id : c.devices) devices += (devices.empty() ? "" : ",") + deviceJson(id, "Tablet " + id);
    // The child is first set with no devices; the devices come only with the answer to
    // `loadChild`.
    view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
    view->loadChild();
    client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(devices)));
    settle();

    const std::string row = std::string("deviceRow_") + c.unlinked;
    focus(row.c_str());
    // Return on the row opens its strip with focus on Unlink, and Space on that asks the question.
    harness.press(Qt::Key_Return);
    ASSERT_EQ(harness.focused(), "unlinkStripButton");
    harness.press(Qt::Key_Space);
    confirmFromTheKeyboard();
    ASSERT_EQ(client.count("unlinkDeviceFromChild"), 1u);
    // While the unlink request is still unanswered the row remains, so focus goes back to it.
    ASSERT_TRUE(focusIsIn(row.c_str())) << "the question gives the focus back to its row";

    // Only the service's answer removes the row, and this is when focus has to move.
    client.done.answer({});
    settle();
    ASSERT_FALSE(harness.find(row.c_str())) << "the unlinked device's row is gone";
    EXPECT_TRUE(focusIsIn(c.focusAfter)) << "the focus is on " << harness.focused().toStdString();
    EXPECT_TRUE(focusRingShowsWhole(harness.window));
    // Stops the view's timers so none of them fires after the test ends.
    view->stopAllTimers();
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnlinkFocus,
    ::testing::Values(UnlinkCase{"FirstOfTwoGivesItToTheNext", {"d-1", "d-2"}, "d-1", "deviceRow_d-2"},
                      UnlinkCase{"LastOfTwoGivesItToThePrevious", {"d-1", "d-2"}, "d-2", "deviceRow_d-1"},
                      UnlinkCase{"OnlyOneGivesItToLinkDevice", {"d-1"}, "d-1", "linkDeviceButton"}),
    [](const auto& info) { return std::string(info.param.name); });

// One delete case: `left` is the list the reload returns, in the service's order, which can differ
// from `children`.
struct DeleteCase {
    const char* name;
    std::vector<std::string> children;
    const char* deleted;
    std::vector<std::string> left;
    const char* focusAfter;
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteChildFocus : public FocusAfterRemovalTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteChildFocus, GoesToTheCardThatTookThePlaceOfTheDeletedChild) {
    const DeleteCase& c = GetParam();
    ASSERT_TRUE(harness.show(QStringLiteral("DeviceListView"), QStringLiteral("animated: false")));
    client.children.answer(readJson<records::ChildrenResponse>(childrenJson(c.children)));
    settle();
    const std::string card = std::string("childCard_") + c.deleted;
    // Space on the card's child area opens the child's screen.
    focus((card + "/childArea").c_str());
    harness.press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(harness.isShown("childDetailView"));
    client.child.answer(readJson<records::ChildProfileWithDevices>(childJson("")));
    settle();

    focus("deleteChildButton");
    harness.press(Qt::Key_Space);
    confirmFromTheKeyboard();
    ASSERT_EQ(client.count("deleteChild"), 1u);
    client.done.answer({});
    settle();
    ASSERT_FALSE(harness.isShown("childDetailView")) << "a deleted child's screen closes";
    // Exactly one new children request shows that the dashboard reloaded after the screen closed.
    ASSERT_EQ(client.children.size(), 1u) << "the dashboard reloads";
    client.children.answer(readJson<records::ChildrenResponse>(childrenJson(c.left)));
    settle();
    ASSERT_FALSE(harness.find(card.c_str())) << "the deleted child's card is gone";
    EXPECT_TRUE(focusIsIn(c.focusAfter)) << "the focus is on " << harness.focused().toStdString();
    EXPECT_TRUE(focusRingShowsWhole(harness.window));
}

// In the reorder case c-2 is deleted from c-1, c-2, c-3 and the reload returns c-3, c-1. Focus is
// still expected on c-3, the card that followed c-2 before the reload, even though the reload puts
// c-3 first.
INSTANTIATE_TEST_SUITE_P(
    Table, DeleteChildFocus,
    ::testing::Values(
        DeleteCase{"FirstOfTwoGivesItToTheNext", {"c-1", "c-2"}, "c-1", {"c-2"}, "childCard_c-2/childArea"},
        DeleteCase{"LastOfTwoGivesItToThePrevious", {"c-1", "c-2"}, "c-2", {"c-1"}, "childCard_c-1/childArea"},
        DeleteCase{"ReloadThatAlsoReordersGivesItToTheNext",
                   {"c-1", "c-2", "c-3"},
                   "c-2",
                   {"c-3", "c-1"},
                   "childCard_c-3/childArea"},
        DeleteCase{"OnlyOneGivesItToAddYourFirstChild", {"c-1"}, "c-1", {}, "addFirstChildButton"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
