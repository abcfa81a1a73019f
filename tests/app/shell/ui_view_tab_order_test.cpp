// Rows of a RowsView in a real window, scrolled with the screen's scroll view: Tab goes through them
// in the order they stand, also after the rows above were made again (scrolled back to) after the
// rows below them. The dashboard's list, with a header and a footer, keeps its order through the
// same helper; its own screen test drives it.

#include "qt/ItemWindow.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace norvanta::app {
namespace {

// How a row knows its place: as the most rows do, by the model's roles read by name; or through an
// `index` it declares, as a delegate with required properties must.
struct RowKind {
    const char* name;
    const char* delegate;
};
void PrintTo(const RowKind& k, std::ostream* os) { *os << k.name; }
const RowKind rowKinds[] = {
    {"RolesByName", "Rectangle { objectName: 'row_' + model.name; width: 300; height: 40; activeFocusOnTab: true }"},
    {"RequiredIndex",
     "Rectangle { required property int index; required property string name; objectName: 'row_' + name;"
     " width: 300; height: 40; activeFocusOnTab: true }"},
};

// A control, a hundred rows of 40 px and a control, in a scroll view 200 px high.
QByteArray screen(const char* delegate) {
    return QByteArray(R"(
import QtQuick
import Norvanta
Flickable {
    id: scroller
    width: 300; height: 200
    contentWidth: width
    contentHeight: column.height
    Column {
        id: column
        width: scroller.width
        Rectangle { objectName: "above"; width: 300; height: 40; activeFocusOnTab: true }
        RowsView {
            width: scroller.width
            flickable: scroller
            reach: 0
            model: ListModel { id: rows }
            delegate: )") + delegate + R"(
        }
        Rectangle { objectName: "below"; width: 300; height: 40; activeFocusOnTab: true }
    }
    Component.onCompleted: { for (let i = 0; i < 100; ++i) rows.append({ name: "r" + i }) }
}
)";
}

class ViewTabOrderTest : public ::testing::TestWithParam<RowKind>, protected test::ItemWindow {
protected:
    void SetUp() override {
        ASSERT_TRUE(show(screen(GetParam().delegate), QStringLiteral("view-tab-order-test.qml"), {300, 200}));
        settle();
    }
    void scrollTo(qreal y) {
        root->setProperty("contentY", y);
        settle();
    }
    QString focused() const {
        return window.activeFocusItem() ? window.activeFocusItem()->objectName() : QStringLiteral("(nothing)");
    }
};

// Scrolled to the end and back up a row's height at a time, so that each row above is made after
// the rows below it; Tab from the control above the list then goes down the rows in their order.
TEST_P(ViewTabOrderTest, TabGoesDownTheRowsInTheirOrderAfterScrollingBack) {
    const qreal end = root->property("contentHeight").toReal() - root->height();
    ASSERT_GT(end, 3000);
    scrollTo(end);
    EXPECT_EQ(find(QStringLiteral("row_r0")), nullptr) << "a row far out of view is still made";
    for (qreal y = end; y > 0; y -= 40) scrollTo(y);
    scrollTo(0);
    ASSERT_TRUE(find(QStringLiteral("row_r3")));

    find(QStringLiteral("above"))->forceActiveFocus(Qt::TabFocusReason);
    for (int row = 0; row < 4; ++row) {
        QTest::keyClick(&window, Qt::Key_Tab);
        settle();
        ASSERT_EQ(focused().toStdString(), "row_r" + std::to_string(row)) << "Tab number " << row + 1;
    }
    for (int row = 2; row >= 0; --row) {
        QTest::keyClick(&window, Qt::Key_Backtab);
        settle();
        ASSERT_EQ(focused().toStdString(), "row_r" + std::to_string(row)) << "Backtab to row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ViewTabOrderTest, ::testing::ValuesIn(rowKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::app
