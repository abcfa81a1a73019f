// A control that takes the focus where a long list has not yet placed it, with real key events in a
// real window: the last of a thousand rows of very different heights (End) and back (Home), the
// control after or before the list (Tab wrapping round), the row below an open row that closes as
// the focus leaves it (Down). A list places the rows it has not made by a guess at their height and
// lays its rows out again at its next layout; after a single turn of the event loop the control must
// already stand whole in its view, with the margin a revealed control keeps from the view's edge
// (none where the content ends there).

#include "app/QmlModule.h"
#include "qt/ItemWindow.h"
#include "qt/RowsScene.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

namespace norvanta::app {
namespace {

constexpr int windowWidth = 390;
constexpr int windowHeight = 560;

// Rows from 28 to 388 px high in no order: the list's guess at the height of a row it has not made
// is far from the truth for most rows.
// A row opens when pressed (as a row showing its actions does) and closes when it loses the focus:
// it shrinks as the next row takes the focus, and the list moves the rows below it at its next
// layout.
std::string row(int step) {
    return "Pressable { objectName: 'row_' + index; width: " + std::to_string(windowWidth) +
           "; property bool open: false; onClicked: open = true; onActiveFocusChanged: if (!activeFocus) open = false;"
           " height: open ? 900 : 28 + (index * 37 % 13) * " + std::to_string(step) +
           "; accessibleName: 'Row ' + index }";
}

// A list that scrolls on its own, with a control above its rows and one below them.
std::string ownList() {
    std::ostringstream qml;
    qml << R"(
import QtQuick
import Norvanta
Item {
    width: )" << windowWidth << "; height: " << windowHeight << R"(
    ListView {
        id: list
        objectName: "view"
        anchors.fill: parent
        model: 1000
        header: Pressable { objectName: "first"; width: list.width; height: 40; accessibleName: "First" }
        footer: Pressable { objectName: "last"; width: list.width; height: 40; accessibleName: "Last" }
        delegate: )" << row(30) << R"(
    }
    ListKeys { view: list }
}
)";
    return qml.str();
}

// The rows of a list among other content in a screen's scroll view, which makes only the rows near
// what the scroll view shows.
std::string rowsInScrollView() { return test::rowsInScrollView(windowWidth, windowHeight, "", row(0)); }

struct Jump {
    const char* name;
    std::string (*screen)();
    const char* from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* to;
    // Whether the row the focus leaves is opened first (with Space).
    bool open = false;
};
void PrintTo(const Jump& jump, std::ostream* os) { *os << jump.name; }
const Jump jumps[] = {
    {"ListViewDownFromOpenRow", ownList, "row_3", Qt::Key_Down, Qt::NoModifier, "row_4", true},
    {"ListViewEnd", ownList, "row_0", Qt::Key_End, Qt::NoModifier, "row_999"},
    {"ListViewHomeFromEnd", ownList, "row_999", Qt::Key_Home, Qt::NoModifier, "row_0"},
    {"ListViewWrapToFooter", ownList, "first", Qt::Key_Tab, Qt::ShiftModifier, "last"},
    {"ListViewWrapToHeader", ownList, "last", Qt::Key_Tab, Qt::NoModifier, "first"},
    {"RowsViewDownFromOpenRow", rowsInScrollView, "row_3", Qt::Key_Down, Qt::NoModifier, "row_4", true},
    {"RowsViewEnd", rowsInScrollView, "row_0", Qt::Key_End, Qt::NoModifier, "row_999"},
    {"RowsViewHomeFromEnd", rowsInScrollView, "row_999", Qt::Key_Home, Qt::NoModifier, "row_0"},
    {"RowsViewWrapToControlAfter", rowsInScrollView, "first", Qt::Key_Tab, Qt::ShiftModifier, "last"},
    {"RowsViewWrapToControlBefore", rowsInScrollView, "last", Qt::Key_Tab, Qt::NoModifier, "first"},
};

class FocusRevealTest : public ::testing::TestWithParam<Jump>, protected test::ItemWindow {
protected:
    void SetUp() override {
        ASSERT_TRUE(show(QByteArray::fromStdString(GetParam().screen()), QStringLiteral("focus-reveal-test.qml"),
                         {windowWidth, windowHeight}));
        settle();
    }
    std::string focused() const {
        return window.activeFocusItem() ? window.activeFocusItem()->objectName().toStdString() : "(nothing)";
    }
    // Whether the focused control stands whole in the view, `margin` from its edges unless the
    // view is scrolled to the content's end on that side.
    ::testing::AssertionResult focusedInView(qreal margin) const {
        QQuickItem* const view = find("view");
        QQuickItem* const control = window.activeFocusItem();
        if (!view || !control) return ::testing::AssertionFailure() << "no view or no focus";
        const qreal top = control->mapToItem(view, QPointF(0, 0)).y();
        const qreal bottom = top + control->height();
        const qreal contentY = view->property("contentY").toReal();
        const qreal lowest = view->property("originY").toReal();
        const qreal highest = lowest + std::max(0.0, view->property("contentHeight").toReal() - view->height());
        const qreal above = contentY <= lowest + 0.5 ? 0 : margin;
        const qreal below = contentY >= highest - 0.5 ? 0 : margin;
        if (top < above - 0.5 || bottom > view->height() - below + 0.5) {
            return ::testing::AssertionFailure() << focused() << " stands at y " << top << ".." << bottom
                                                 << " of a view " << view->height() << " high (content scrolled to "
                                                 << contentY << " of " << lowest << ".." << highest << ")";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_P(FocusRevealTest, AFarControlStandsInViewAfterOneTurn) {
    const Jump& jump = GetParam();
    QObject* const theme = app::theme(engine);
    ASSERT_TRUE(theme);
    const qreal margin = theme->property("standardPadding").toReal();
    ASSERT_GT(margin, 0);
    if (std::string(jump.from) == "row_999") {
        // Brought there with the keys first: the list makes its last row only near it.
        find("row_0")->forceActiveFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(&window, Qt::Key_End);
        settle();
    } else if (std::string(jump.to) == "row_999") {
        ASSERT_EQ(find("row_999"), nullptr) << "the list made its last row while scrolled to the top";
    }
    QQuickItem* const from = find(jump.from);
    ASSERT_TRUE(from) << jump.from << " is not made";
    from->forceActiveFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(focused(), jump.from);
    if (jump.open) {
        QTest::keyClick(&window, Qt::Key_Space);
        settle();
    }

    QTest::keyClick(&window, jump.key, jump.modifiers);
    // One turn: what the key set off runs, then the frame is drawn.
    QCoreApplication::processEvents();
    window.grabWindow();
    ASSERT_EQ(focused(), jump.to);
    EXPECT_TRUE(focusedInView(margin)) << "after one turn";
    settle();
    EXPECT_TRUE(focusedInView(margin)) << "once settled";
}

INSTANTIATE_TEST_SUITE_P(Jumps, FocusRevealTest, ::testing::ValuesIn(jumps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::app
