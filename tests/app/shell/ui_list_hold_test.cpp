// A ListHold in a real window with a pointer that rests and does not move: a list that the screen
// moves under it (a view scrolled, an item above that shrinks, a sheet that slides, a transform)
// holds in the frame that shows it there, and lets go in the frame that shows it gone; a frame in
// which only something else changed asks nothing of the hold.

#include "app/ui/ListHold.h"
#include "qt/ItemWindow.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace norvanta::app {
namespace {

// Where the pointer rests: over the item above the list, which holds nothing.
constexpr QPoint kRest(150, 100);

// A sheet with a scrolling view whose content is an item, the list, then what follows it; and
// beside it something that changes by itself.
const QByteArray kScene = R"(
Item {
    width: 300; height: 400
    property alias slide: slide.y
    ListHold { objectName: "hold"; lists: [list] }
    Item {
        objectName: "sheet"
        width: 300; height: 400
        transform: Translate { id: slide }
        Flickable {
            objectName: "scroller"
            anchors.fill: parent
            clip: true
            contentHeight: column.height
            Column {
                id: column
                width: 300
                Rectangle { objectName: "above"; width: 300; height: 200 }
                Rectangle { id: list; width: 300; height: 100 }
                Rectangle { width: 300; height: 1000 }
            }
        }
    }
    Rectangle { objectName: "spinner"; width: 10; height: 10 }
}
)";

class ListHoldWindowTest : public ::testing::Test, public test::ItemWindow {
public:
    void SetUp() override {
        ASSERT_TRUE(show("import QtQuick\nimport Norvanta\n" + kScene, QStringLiteral("hold-test.qml"), {300, 400},
                         Until::exposed));
        hold = root->findChild<ListHold*>(QStringLiteral("hold"));
        ASSERT_TRUE(hold);
        // A move to where the pointer already is (as the last window left it) is no move at all.
        QTest::mouseMove(&window, kRest + QPoint(0, 1));
        QTest::mouseMove(&window, kRest);
        frame();
        ASSERT_EQ(held(), false) << "the list held for a pointer above it";
    }

    QQuickItem* part(const char* name) const { return root->findChild<QQuickItem*>(QLatin1String(name)); }
    // Lets the window draw its next frame.
    void frame() {
        QCoreApplication::processEvents();
        window.grabWindow();
    }
    bool held() const { return hold->held().value(0); }
    // Whether the window's next frame calls on the hold. Asking takes that call away: ask only
    // where none is expected.
    bool holdCalledAtNextFrame() { return QObject::disconnect(&window, SIGNAL(afterAnimating()), hold, nullptr); }

    ListHold* hold = nullptr;
};

// What the screen does that brings the list's top from below the pointer (at 200) to above it
// (at 50), with no event of the pointer, and what takes it back.
struct Move {
    const char* name;
    void (*bring)(ListHoldWindowTest&, bool under);
};
void PrintTo(const Move& move, std::ostream* os) { *os << move.name; }

class ListMovedTest : public ListHoldWindowTest, public ::testing::WithParamInterface<Move> {};

const Move moves[] = {
    {"AViewScrolled", [](ListHoldWindowTest& t, bool under) { t.part("scroller")->setProperty("contentY", under ? 150 : 0); }},
    {"AnItemAboveShrank", [](ListHoldWindowTest& t, bool under) { t.part("above")->setHeight(under ? 50 : 200); }},
    {"TheSheetSlid", [](ListHoldWindowTest& t, bool under) { t.part("sheet")->setY(under ? -150 : 0); }},
    {"ATransformSlidTheSheet", [](ListHoldWindowTest& t, bool under) { t.root->setProperty("slide", under ? -150 : 0); }},
};

TEST_P(ListMovedTest, AListMovedUnderTheRestingPointerHoldsAndLetsGoOnceMovedAway) {
    GetParam().bring(*this, true);
    frame();
    EXPECT_TRUE(held()) << "the list came under the resting pointer and did not hold";

    GetParam().bring(*this, false);
    frame();
    EXPECT_FALSE(held()) << "the list went from under the resting pointer and kept holding";
}

INSTANTIATE_TEST_SUITE_P(Moves, ListMovedTest, ::testing::ValuesIn(moves),
                         [](const auto& info) { return std::string(info.param.name); });

// Something beside the lists changes in every frame, as an animation does, while the list holds
// under the resting pointer: the frames call nothing of the hold, which holds on.
TEST_F(ListHoldWindowTest, AFrameThatMovesNothingOfTheListsAsksNothingOfTheHold) {
    part("scroller")->setProperty("contentY", 150);
    frame();
    ASSERT_TRUE(held());
    QSignalSpy heldChanged(hold, &ListHold::heldChanged);
    QQuickItem* spinner = part("spinner");
    for (int frames = 1; frames <= 5; ++frames) {
        spinner->setRotation(frames * 30);
        EXPECT_FALSE(holdCalledAtNextFrame()) << "frame " << frames << " looks at the hold again";
        frame();
    }
    EXPECT_TRUE(held());
    EXPECT_EQ(heldChanged.count(), 0);
}

}  // namespace
}  // namespace norvanta::app
