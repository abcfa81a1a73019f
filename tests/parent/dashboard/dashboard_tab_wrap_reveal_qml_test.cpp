// Tab past the dashboard's last control wraps to the title bar and then to the summary's refresh:
// the list, scrolled to its end, scrolls back so that the refresh shows whole below the bar, with
// its focus ring, at every window size, whatever the heights of the cards the list has not made
// while it stood at its end (a child with many devices shows three and "+ n more").

#include "ChildrenJson.h"
#include "DashboardTestSupport.h"
#include "FocusRingCheck.h"

#include <QTest>

#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

// Nine children whose cards differ in height as a real family's do: the first with eleven devices.
std::string familyJson() {
    const std::vector<int> devices{11, 1, 0, 2, 3, 0, 4, 1, 0};
    std::vector<FamilyChild> children;
    for (std::size_t n = 0; n < devices.size(); ++n) {
        const std::string id = "c-" + std::to_string(n + 1);
        children.push_back({id, "Child " + id, devices[n]});
    }
    return familyChildrenJson(children);
}

struct WindowSize {
    int width;
    int height;
};
std::ostream& operator<<(std::ostream& out, const WindowSize& size) {
    return out << size.width << " x " << size.height;
}

class DashboardTabWrapTest : public DashboardScreenTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // Presses Tab until `control` has the focus, at most `presses` times; each press is followed by
    // the frame it brings, as on a screen.
    bool tabTo(const QString& control, int presses = 40) {
        for (int i = 0; i < presses && ui.focused() != control; ++i) {
            ui.press(Qt::Key_Tab);
            frame();
        }
        return ui.focused() == control;
    }
    void frame() {
        QCoreApplication::processEvents();
        ui.window.grabWindow();
        QCoreApplication::processEvents();
    }
};

TEST_P(DashboardTabWrapTest, TheSummarysRefreshReachedAfterTheWrapShowsWholeBelowTheBar) {
    const WindowSize size = GetParam();
    service.on("GET", childrenPath, json(200, familyJson()));
    ASSERT_TRUE(showDashboardWithCard("c-1", {size.width, size.height}));

    ASSERT_TRUE(tabTo("addAnotherChildButton"));
    ASSERT_TRUE(tabTo("accountMenuButton", 1)) << "Tab past the last control wraps to the bar";
    ASSERT_TRUE(tabTo("summaryRefreshButton", 3));

    QQuickItem* refresh = ui.window.activeFocusItem();
    QQuickItem* bar = ui.find("dashboardBar");
    const qreal top = refresh->mapToScene(QPointF(0, 0)).y();
    const qreal barBottom = bar->mapToScene(QPointF(0, bar->height())).y();
    EXPECT_GE(top, barBottom - 0.5) << "the summary's refresh stands at y " << top << ", under the bar";
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DashboardTabWrapTest,
                         ::testing::Values(WindowSize{390, 560}, WindowSize{390, 844}, WindowSize{1024, 768}));

}  // namespace
}  // namespace norvanta::parent::test
