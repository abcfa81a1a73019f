// The waiting cue in a real window of a phone's width and of a desktop's: its bar says which lists
// the changes wait in wherever a form of that fits on one line, and its strip keeps one height
// whatever the bar says, and whether or not it shows.

#include "app/QmlModule.h"
#include "qt/ItemWindow.h"

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace norvanta::app {
namespace {

struct Label {
    const char* name;
    int width;
    int changes;
    const char* where;
    const char* shown;
};
void PrintTo(const Label& l, std::ostream* os) { *os << l.name; }

const Label labels[] = {
    {"WideWindowSaysItWhole", 1024, 2, "Devices and Blocked Sites",
     "2 changes waiting in Devices and Blocked Sites · Show"},
    {"LargePhoneNamesBothListsWithTheBareNumber", 430, 2, "Devices and Blocked Sites",
     "2 waiting in Devices and Blocked Sites · Show"},
    {"PhoneNamesBothListsWithoutTheShow", 390, 2, "Devices and Blocked Sites",
     "2 waiting in Devices and Blocked Sites"},
    {"PhoneGivesTheCountWhereNoNamingFits", 390, 3, "Devices, Recent Activity and Blocked Sites",
     "3 changes waiting · Show"},
    {"PhoneSaysOneListWhole", 390, 1, "Devices", "1 change waiting in Devices · Show"},
    {"PhoneNamesALongListWithTheBareNumber", 390, 12, "Recent Activity", "12 waiting in Recent Activity · Show"},
    {"OneListScreenSaysTheCount", 390, 3, "", "3 changes waiting · Show"},
};

class WaitingCueLabelTest : public ::testing::TestWithParam<Label>, protected test::ItemWindow {
protected:
    void SetUp() override {
        // The application's own fonts, which the label is measured in.
        addModuleFonts();
        ASSERT_TRUE(show("import QtQuick\nimport Norvanta\nWaitingCue { width: parent ? parent.width : 0 }\n",
                         QStringLiteral("waiting-cue-test.qml"), {GetParam().width, 200}, Until::exposed));
        cue = root.get();
        settle();
    }
    static QRectF sceneRect(const QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    QQuickItem* cue = nullptr;
};

// Nothing waits: no bar is made, and the strip keeps its room. Then the changes come: the bar reads
// the form that fits, stands whole inside the strip, and the strip has not grown or shrunk; the
// accessible name says it whole. Once they have come in, the bar goes again, and the room stays.
TEST_P(WaitingCueLabelTest, SaysWhichListsWhereItFitsAndKeepsItsRoom) {
    const Label& label = GetParam();
    ASSERT_EQ(qRound(cue->width()), label.width) << "the cue is not as wide as the window";
    EXPECT_EQ(cue->property("bar").value<QQuickItem*>(), nullptr) << "the bar is made while nothing waits";
    EXPECT_FALSE(find("waitingChangesBar")) << "the bar stands in the window while nothing waits";
    const qreal room = cue->height();
    ASSERT_GT(room, 0);

    cue->setProperty("where", QString::fromUtf8(label.where));
    cue->setProperty("changes", label.changes);
    settle();
    QPointer<QQuickItem> bar = cue->property("bar").value<QQuickItem*>();
    ASSERT_TRUE(bar && bar->isVisible()) << "nothing says that changes wait";
    EXPECT_EQ(bar->property("text").toString().toStdString(), label.shown);
    const QString where = QString::fromUtf8(label.where);
    EXPECT_EQ(bar->property("accessibleName").toString(),
              QStringLiteral("Show %1 %2 waiting").arg(label.changes).arg(label.changes == 1 ? "change" : "changes") +
                  (where.isEmpty() ? QString() : QStringLiteral(" in ") + where));
    EXPECT_EQ(cue->height(), room) << "the strip changed its height to show the bar";
    EXPECT_EQ(bar->height() + 2 * cue->property("padding").toReal(), room) << "the bar does not fill its strip";
    EXPECT_TRUE(sceneRect(cue).contains(sceneRect(bar))) << "the bar stands outside its strip";

    cue->setProperty("changes", 0);
    settle();
    EXPECT_EQ(cue->property("bar").value<QQuickItem*>(), nullptr) << "the bar stays with nothing waiting";
    EXPECT_FALSE(find("waitingChangesBar")) << "the bar stands in the window with nothing waiting";
    EXPECT_EQ(cue->height(), room) << "the strip changed its height as the bar went";
}

INSTANTIATE_TEST_SUITE_P(Widths, WaitingCueLabelTest, ::testing::ValuesIn(labels),
                         [](const auto& info) { return std::string(info.param.name); });


// A bar that comes while the focus rests on a control above it, and that Tab reaches from there at
// once: once what waited has come in, the bar goes and the focus is back on that control, not on
// the first control of the window.
class WaitingCueFocusTest : public ::testing::Test, protected test::ItemWindow {
protected:
    void SetUp() override {
        ASSERT_TRUE(show("import QtQuick\nimport Norvanta\n"
                         "Column {\n"
                         "    width: parent ? parent.width : 0\n"
                         "    property alias cue: cue\n"
                         "    TintedButton { objectName: \"first\"; text: \"First\" }\n"
                         "    TintedButton { objectName: \"second\"; text: \"Second\" }\n"
                         "    WaitingCue { id: cue; width: parent.width }\n"
                         "}\n",
                         QStringLiteral("waiting-cue-focus-test.qml"), {390, 300}));
        cue = root->property("cue").value<QQuickItem*>();
        ASSERT_TRUE(cue);
        settle();
    }
    std::string focused() const {
        const QQuickItem* item = window.activeFocusItem();
        return item ? item->objectName().toStdString() : std::string();
    }

    QQuickItem* cue = nullptr;
};

TEST_F(WaitingCueFocusTest, TheFocusGoesBackToTheControlTabCameFromOnceTheBarGoes) {
    QQuickItem* second = find(QStringLiteral("second"));
    ASSERT_TRUE(second);
    second->forceActiveFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(focused(), "second");

    cue->setProperty("changes", 1);
    settle();
    QTest::keyClick(&window, Qt::Key_Tab);
    settle();
    ASSERT_EQ(focused(), "waitingChangesBar") << "Tab did not reach the bar";

    cue->setProperty("changes", 0);
    settle();
    EXPECT_FALSE(find(QStringLiteral("waitingChangesBar"))) << "the bar stays with nothing waiting";
    EXPECT_EQ(focused(), "second");
}

}  // namespace
}  // namespace norvanta::app
