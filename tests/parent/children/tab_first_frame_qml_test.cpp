// A tab of the child's screen chosen after another was read down the scroll view: it shows from its
// top, where nothing is cut off above the view, and the keyboard focus coming to its first control
// moves nothing. (The scroll view kept the place read in the other tab, cut to the new tab's
// length, so a tab a little taller than the view opened at its end, its time picker out of sight
// until the focus brought it in and moved everything below it.)

#include "ChildrenTestSupport.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "parent/children/ChildDetailViewModel.h"

#include <QQuickItem>
#include <QWindow>

#include <chrono>
#include <ostream>
#include <string>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

class TabFirstFrameTest : public ChildScreenTest, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override {
        ASSERT_TRUE(harness.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false"), {}, GetParam(),
                                 768));
        view = harness.screen->property("model").value<ChildDetailViewModel*>();
        ASSERT_TRUE(view);
        QTest::mouseMove(&harness.window, QPoint(int(harness.window.width()) / 2, 10));
        view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view->loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(deviceJson("d-1"), policyJson(false, "blacklist", R"("blocked-1.com")", R"("a.com")"))));
        settle();
    }
    void TearDown() override { view->stopAllTimers(); }
    // Runs what is due and lets the window lay out and draw a frame.
    void settle() {
        loop.runPending();
        QCoreApplication::processEvents();
        harness.window.grabWindow();
    }
    // The tab button `name` chosen from the keyboard: the focus on it, then Space.
    void choose(const char* name) {
        QQuickItem* button = harness.findVisible(name);
        ASSERT_TRUE(button) << name;
        button->forceActiveFocus(Qt::TabFocusReason);
        harness.press(Qt::Key_Space);
        settle();
    }
    // Where `name` stands in the window, and how big it is.
    QRectF placeOf(const char* name) {
        QQuickItem* item = harness.find(name);
        if (!item) return {};
        return QRectF(item->mapToScene({0, 0}), item->size());
    }

    app::test::QmlHarness harness;
    ChildDetailViewModel* view = nullptr;
};

// Sites Allowed seen once, the Real-Time tab then read to its end, and Sites Allowed chosen again
// from the keyboard: the tab shows from its top, its time picker in view, and the focus coming to
// the picker moves nothing.
TEST_P(TabFirstFrameTest, ATabChosenAfterAnotherWasScrolledShowsItsTopAndMovesNothingLater) {
    QQuickItem* scroller = harness.find("tabScroller");
    ASSERT_TRUE(scroller);
    choose("tab2");
    ASSERT_GT(client.logs.size(), 0u) << "choosing the tab fetched nothing";
    // Enough sites that the tab is taller than its view.
    std::string visits;
    for (int i = 0; i < 8; ++i) visits += (i ? "," : "") + logJson(i + 1, "site-" + std::to_string(i) + ".com", false);
    client.logs.answer(logs(visits), client.logs.size() - 1);
    settle();
    ASSERT_GT(scroller->property("contentHeight").toReal(), scroller->height() + 100);

    choose("tab0");
    QQuickItem* end = harness.findVisible("deleteChildButton");
    ASSERT_TRUE(end);
    harness.scrollTo(end);
    settle();
    ASSERT_GT(scroller->property("contentY").toReal(), 100) << "the Real-Time tab did not scroll";

    choose("tab2");
    const QRectF viewport(scroller->mapToScene({0, 0}), scroller->size());
    const QRectF picker = placeOf("allowedFilterPicker");
    EXPECT_TRUE(viewport.contains(picker)) << "the picker stands at " << picker.y() << " outside the view from "
                                           << viewport.top() << " to " << viewport.bottom();
    const QRectF caption = placeOf("sitesVisitedCaption");

    harness.press(Qt::Key_Tab);
    settle();
    ASSERT_EQ(harness.focused(), QStringLiteral("allowedFilter0"));
    EXPECT_EQ(placeOf("allowedFilterPicker").y(), picker.y()) << "the picker moved when the focus came to it";
    EXPECT_EQ(placeOf("sitesVisitedCaption").y(), caption.y()) << "the content moved when the focus came to it";
}

INSTANTIATE_TEST_SUITE_P(Widths, TabFirstFrameTest, ::testing::Values(390, 1024));

}  // namespace
}  // namespace norvanta::parent::test
