// A held list that changes by itself keeps its rows and says how many of them the waiting
// replacement would change; the person can bring it in at once, and the list then goes on holding.

#include "parent/shared/KeyedListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using Arrival = KeyedListModel::Arrival;
using ValuesWhileHeld = KeyedListModel::ValuesWhileHeld;

// Rows named "key=value": the key, and one value.
std::vector<KeyedRow> rows(const std::vector<std::string>& keyedValues) {
    std::vector<KeyedRow> made;
    for (const auto& keyedValue : keyedValues) {
        const auto at = keyedValue.find('=');
        made.push_back(KeyedRow{keyedValue.substr(0, at), {QString::fromStdString(keyedValue.substr(at + 1))}});
    }
    return made;
}

std::vector<std::string> keysOf(const KeyedListModel& model) {
    std::vector<std::string> keys;
    for (const auto& row : model.rows()) keys.push_back(row.key);
    return keys;
}

struct Waiting {
    const char* name;
    ValuesWhileHeld values;
    std::vector<std::string> shown;
    std::vector<std::string> arrived;
    int changes;
};
void PrintTo(const Waiting& w, std::ostream* os) { *os << w.name; }

const Waiting waitings[] = {
    {"OneNewRowOnTop", ValuesWhileHeld::wait, {"a=1", "b=1"}, {"n=1", "a=1", "b=1"}, 1},
    // A capped list: the new row pushes the oldest out, one change.
    {"ANewRowPushesTheLastOut", ValuesWhileHeld::showAtOnce, {"a=1", "b=1"}, {"n=1", "a=1"}, 1},
    {"TwoRowsGo", ValuesWhileHeld::wait, {"a=1", "b=1", "c=1"}, {"b=1"}, 2},
    {"ARowReadsDifferently", ValuesWhileHeld::wait, {"a=1", "b=1"}, {"a=1", "b=2"}, 1},
    {"ANewRowAndAnotherReadsDifferently", ValuesWhileHeld::wait, {"a=1", "b=1"}, {"n=1", "a=2", "b=1"}, 2},
    // Rows of one line show their new values at once: only the new row waits.
    {"OneLineRowsCountOnlyTheNewRow", ValuesWhileHeld::showAtOnce, {"a=1", "b=1"}, {"n=1", "a=2", "b=2"}, 1},
    {"TheSameRowsReordered", ValuesWhileHeld::wait, {"a=1", "b=1"}, {"b=1", "a=1"}, 1},
    {"RepeatedKeys", ValuesWhileHeld::wait, {"a=1", "a=2"}, {"a=1", "a=2", "a=3"}, 1},
};

class WaitingTest : public ::testing::TestWithParam<Waiting> {};

TEST_P(WaitingTest, AHeldListKeepsItsRowsSaysHowManyChangesWaitAndBringsThemInWhenAsked) {
    const Waiting& w = GetParam();
    KeyedListModel model({"value"}, nullptr, w.values);
    model.replace(rows(w.shown));
    model.setHeld(true);
    QSignalSpy announced(&model, &KeyedListModel::waitingChangesChanged);

    model.replace(rows(w.arrived));
    EXPECT_EQ(model.rows(), rows(w.shown)) << "the held rows changed";
    EXPECT_EQ(model.waitingChanges(), w.changes);
    EXPECT_EQ(announced.count(), 1);

    model.showWaiting();
    EXPECT_EQ(model.rows(), rows(w.arrived));
    EXPECT_EQ(model.waitingChanges(), 0);
    EXPECT_TRUE(model.held()) << "bringing the changes in let the hold go";
    // What arrives next waits again.
    model.replace(rows(w.shown));
    EXPECT_EQ(model.rows(), rows(w.arrived)) << "the hold ended with the changes brought in";
    EXPECT_EQ(model.waitingChanges(), w.changes);
}

INSTANTIATE_TEST_SUITE_P(Replacements, WaitingTest, ::testing::ValuesIn(waitings),
                         [](const auto& info) { return std::string(info.param.name); });

// A refresh that brings what is shown changes nothing: nothing waits, and the rows count as
// brought by it (a screen that times its rows by their fetch takes the new time).
TEST(KeyedListWaiting, RowsThatReadAsShownWaitForNothing) {
    KeyedListModel model({"value"});
    model.replace(rows({"a=1", "b=1"}));
    model.replace(rows({"n=1", "a=1", "b=1"}));
    model.setHeld(true);
    model.replace(rows({"a=1", "b=1"}));
    ASSERT_EQ(model.waitingChanges(), 1);
    QSignalSpy shown(&model, &KeyedListModel::rowsShown);
    model.replace(rows({"n=1", "a=1", "b=1"}));
    EXPECT_EQ(model.waitingChanges(), 0) << "the older waiting rows still count";
    EXPECT_FALSE(model.hasWaiting());
    EXPECT_EQ(shown.count(), 1);
    model.setHeld(false);
    EXPECT_EQ(keysOf(model), (std::vector<std::string>{"n", "a", "b"}));
}

// The lists of a screen hold each on its own: a change waits only in the list that holds, the cue
// counts and names the lists it speaks for in which changes wait, and bringing them in leaves the
// others as they are.
TEST(HeldListsTest, EachListHoldsOnItsOwnAndTheCueNamesWhereChangesWait) {
    KeyedListModel devices({"value"});
    KeyedListModel activity({"value"});
    KeyedListModel otherTab({"value"});
    HeldLists lists;
    lists.add(&devices, QStringLiteral("Devices"));
    lists.add(&activity, QStringLiteral("Recent Activity"));
    lists.add(&otherTab, QStringLiteral("Blocked Sites"));
    lists.speakFor({&devices, &activity});
    for (auto* list : {&devices, &activity, &otherTab}) list->replace(rows({"a=1"}), Arrival::asked);

    lists.setHeld({true, false});
    EXPECT_EQ(lists.held(), (QList<bool>{true, false, false}));
    EXPECT_TRUE(lists.anyHeld());
    activity.replace(rows({"n=1", "a=1"}));
    EXPECT_EQ(keysOf(activity), (std::vector<std::string>{"n", "a"})) << "a list nobody aims at held";
    EXPECT_EQ(lists.waitingChanges(), 0);
    EXPECT_EQ(lists.waitingIn(), QString());

    devices.replace(rows({"n=1", "a=1"}));
    EXPECT_EQ(lists.waitingIn(), QStringLiteral("Devices"));
    lists.setHeld({true, true, true});
    activity.replace(rows({"m=1", "n=1", "a=1"}));
    otherTab.replace(rows({"n=1", "a=1"}));
    EXPECT_EQ(lists.waitingChanges(), 2) << "the list of another tab was counted";
    EXPECT_EQ(lists.waitingIn(), QStringLiteral("Devices and Recent Activity"));

    lists.showWaiting();
    EXPECT_EQ(keysOf(devices), (std::vector<std::string>{"n", "a"}));
    EXPECT_EQ(keysOf(activity), (std::vector<std::string>{"m", "n", "a"}));
    EXPECT_TRUE(otherTab.hasWaiting()) << "a list the cue does not speak for came in";
    EXPECT_TRUE(devices.held()) << "bringing the changes in let the lists go";

    lists.setHeld({});
    EXPECT_FALSE(lists.anyHeld());
    EXPECT_EQ(keysOf(otherTab), (std::vector<std::string>{"n", "a"})) << "what waited stayed once the hold ended";
}

}  // namespace
}  // namespace norvanta::parent::test
