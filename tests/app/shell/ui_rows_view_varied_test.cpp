// The rows of a list among other content in a scroll view (RowsView), when the rows differ in
// height: the list guesses the height of the rows it has not made from those it has, and every key
// that scrolls far makes and lets go of rows, which changes the guess and so the list's height.
// With real key events in a real window, End, Home, Page Down and Page Up must bring the focus to
// the row they name, whole in view, without a QML warning (a binding loop on the list's height, a
// layout that asks for another layout) and without the window's layout going round for ever.

#include "Patience.h"
#include "app/QmlModule.h"
#include "doubles/QtWarningCapture.h"
#include "qt/RowsScene.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace norvanta::app {
namespace {

constexpr int windowWidth = 390;
constexpr int windowHeight = 560;
constexpr int rowCount = 1000;

// A thousand rows from 28 px up to 28 + 12 × `step` px in no order, among a control above them and
// one below them in the scroll view.
std::string screen(int step) {
    return test::rowsInScrollView(windowWidth, windowHeight, "spacing: 2",
                                  "Pressable { objectName: 'row_' + index; width: scroller.width; height: 28 + (index * 37 % 13) * " +
                                      std::to_string(step) + "; accessibleName: 'Row ' + index }",
                                  rowCount);
}

struct Press {
    Qt::Key key;
    // The row that has the focus once the key has done its work; -1: a row after the one before.
    int to;
};

struct Tour {
    const char* name;
    // Rows 28..76 px high (4) or 28..388 px (30).
    int step;
    std::vector<Press> presses;
};
void PrintTo(const Tour& tour, std::ostream* os) { *os << tour.name; }

const Tour tours[] = {
    {"EndAndHomeShortRows", 4, {{Qt::Key_End, rowCount - 1}, {Qt::Key_Home, 0}}},
    {"EndAndHomeTallRows", 30, {{Qt::Key_End, rowCount - 1}, {Qt::Key_Home, 0}, {Qt::Key_End, rowCount - 1}}},
    {"PageDownTallRows", 30, {{Qt::Key_PageDown, -1}, {Qt::Key_PageDown, -1}, {Qt::Key_PageDown, -1}}},
    {"PageUpFromEndTallRows", 30, {{Qt::Key_End, rowCount - 1}, {Qt::Key_PageUp, -2}, {Qt::Key_PageUp, -2}}},
};

class RowsViewVariedTest : public ::testing::TestWithParam<Tour> {
protected:
    void SetUp() override {
        addModuleImportPath(engine);
        QQmlComponent component(&engine);
        component.setData(QByteArray::fromStdString(screen(GetParam().step)),
                          moduleFileUrl(QStringLiteral("rows-view-varied-test.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        window.resize(windowWidth, windowHeight);
        window.show();
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }
    void TearDown() override { root.reset(); }
    void settle() {
        for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
        window.grabWindow();
    }
    QQuickItem* find(const QString& name) const {
        std::vector<QQuickItem*> open{window.contentItem()};
        while (!open.empty()) {
            QQuickItem* item = open.back();
            open.pop_back();
            if (item->objectName() == name) return item;
            for (QQuickItem* child : item->childItems()) open.push_back(child);
        }
        return nullptr;
    }
    // The place of the focused row in the list, -1 when the focus is on no row.
    int focusedRow() const {
        const QQuickItem* const item = window.activeFocusItem();
        const QString name = item ? item->objectName() : QString();
        return name.startsWith(QLatin1String("row_")) ? name.mid(4).toInt() : -1;
    }
    // Whether the focused control stands whole in the scroll view.
    bool focusedInView() const {
        QQuickItem* const view = find(QStringLiteral("view"));
        QQuickItem* const control = window.activeFocusItem();
        if (!view || !control) return false;
        const qreal top = control->mapToItem(view, QPointF(0, 0)).y();
        return top >= -0.5 && top + control->height() <= view->height() + 0.5;
    }
    std::string where() const {
        QQuickItem* const view = find(QStringLiteral("view"));
        QQuickItem* const control = window.activeFocusItem();
        if (!view || !control) return "no view or no focus";
        std::ostringstream text;
        text << "row " << focusedRow() << " at y " << control->mapToItem(view, QPointF(0, 0)).y() << " ("
             << control->height() << " high) in a view " << view->height() << " high, content scrolled to "
             << view->property("contentY").toReal() << " of " << view->property("contentHeight").toReal();
        return text.str();
    }

    platform::QtWarningCapture warnings;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
};

TEST_P(RowsViewVariedTest, KeysReachTheirRowWithoutALayoutLoop) {
    QQuickItem* const first = find(QStringLiteral("row_0"));
    ASSERT_TRUE(first);
    ASSERT_EQ(find(QStringLiteral("row_%1").arg(rowCount - 1)), nullptr)
        << "the list made its last row while scrolled to the top";
    first->forceActiveFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(focusedRow(), 0);

    for (const Press& press : GetParam().presses) {
        const int before = focusedRow();
        QTest::keyClick(&window, press.key);
        const auto arrived = [&] {
            const int now = focusedRow();
            const bool right = press.to >= 0 ? now == press.to : press.to == -1 ? now > before : now >= 0 && now < before;
            return right && focusedInView();
        };
        // Each turn lays out and draws; a list that keeps laying itself out never gets there.
        const bool done = QTest::qWaitFor(
            [&] {
                settle();
                return !warnings.lines().isEmpty() || arrived();
            },
            norvanta::testing::patienceMs);
        ASSERT_TRUE(warnings.lines().isEmpty())
            << "after key " << press.key << " from row " << before << ": " << warnings.lines().size()
            << " warnings, the first: " << warnings.lines().constFirst().toStdString();
        ASSERT_TRUE(done) << "after key " << press.key << " from row " << before << ": " << where();
    }
    settle();
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tours, RowsViewVariedTest, ::testing::ValuesIn(tours),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::app
