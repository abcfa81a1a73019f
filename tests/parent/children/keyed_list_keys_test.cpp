// Rows keyed by texts from outside: domains and device identifiers may repeat, and a repeat may
// look like the key another row was given. Every list keeps one row per entry, in order, each
// with a key of its own, through the screens that show such lists and through the model itself.

#include "ChildrenTestSupport.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/children/LinkDeviceViewModel.h"
#include "parent/shared/KeyedListModel.h"

#include <set>

namespace norvanta::parent::test {
namespace {

using Texts = std::vector<std::string>;

// A list shown first, then the list that replaces it.
struct Change {
    const char* name;
    Texts before;
    Texts after;
};

const Change changes[] = {
    {"a repeat whose counted key is already a text", {"a#1", "a"}, {"a#1", "a", "a"}},
    {"a counted key that a later text is", {}, {"a", "a", "a#1"}},
    {"texts that are each other's counted keys", {"a", "a#1"}, {"a#1", "a", "a", "a#1"}},
    {"a later count already in use", {"a#2", "a", "a", "a"}, {"a", "a#2", "a", "a"}},
    {"counted keys of counted keys", {"x", "x#1", "x#1#1", "x", "x#1"}, {"x#1", "x", "x#1#1", "x#1", "x"}},
    {"everything goes", {"a", "a#1", "a"}, {}},
};

std::string quotedList(const Texts& texts) {
    std::string list;
    for (const auto& text : texts) list += (list.empty() ? "\"" : ",\"") + text + "\"";
    return list;
}

// One device object per identifier, as a JSON list's items.
std::string devicesJson(const Texts& ids) {
    std::string json;
    for (const auto& id : ids) json += (json.empty() ? "" : ",") + deviceJson(id);
    return json;
}

// The model shows `expected` in order, one row per entry, under keys that are all different.
void expectRows(const KeyedListModel& model, const QByteArray& role, const Texts& expected, const char* name) {
    ASSERT_EQ(model.count(), static_cast<int>(expected.size())) << name;
    std::set<std::string> keys;
    for (int row = 0; row < model.count(); ++row) {
        EXPECT_EQ(model.data(model.index(row), model.role(role)).toString().toStdString(), expected[row])
            << name << ", row " << row;
        keys.insert(model.data(model.index(row), model.role("key")).toString().toStdString());
    }
    EXPECT_EQ(keys.size(), expected.size()) << name << ": two rows share a key";
}

class KeyedRowsTest : public ChildScreenTest {};

TEST_F(KeyedRowsTest, UniqueKeysAreDistinctAndAFirstTextKeepsItsOwnKey) {
    for (const auto& change : changes) {
        for (const Texts* texts : {&change.before, &change.after}) {
            const auto keys = KeyedListModel::uniqueKeys(*texts);
            ASSERT_EQ(keys.size(), texts->size()) << change.name;
            EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << change.name;
            std::set<std::string> seen;
            for (std::size_t i = 0; i < texts->size(); ++i) {
                if (seen.insert((*texts)[i]).second) {
                    EXPECT_EQ(keys[i], (*texts)[i]) << change.name << ", entry " << i;
                }
            }
        }
    }
}

TEST_F(KeyedRowsTest, AllowedDomainsThatCollideAfterAddingADomain) {
    for (const auto& change : changes) {
        ChildDetailViewModel view;
        view.setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view.loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(deviceJson("d-1"), policyJson(false, "blacklist", "", quotedList(change.before)))));
        loop.runPending();
        expectRows(*view.allowedDomainRows(), "domain", change.before, change.name);

        view.setNewDomain(QStringLiteral("a"));
        view.addAllowedDomain();
        client.policy.answer(
            readJson<records::ChildPolicy>(policyJson(false, "blacklist", "", quotedList(change.after))));
        loop.runPending();
        expectRows(*view.allowedDomainRows(), "domain", change.after, change.name);
        view.stopAllTimers();
    }
}

TEST_F(KeyedRowsTest, AChildsDevicesWhoseIdentifiersCollideOnReload) {
    for (const auto& change : changes) {
        ChildDetailViewModel view;
        view.setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view.loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(devicesJson(change.before))));
        loop.runPending();
        expectRows(*view.deviceRows(), "id", change.before, change.name);

        view.reloadAfterLink();
        client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(devicesJson(change.after))));
        loop.runPending();
        expectRows(*view.deviceRows(), "id", change.after, change.name);
        view.stopAllTimers();
    }
}

TEST_F(KeyedRowsTest, UnassignedDevicesWhoseIdentifiersCollideOnReload) {
    const auto answer = [](const Texts& ids) {
        return readJson<records::ChildrenResponse>(R"({"children":[],"unassigned_devices":[)" + devicesJson(ids) +
                                                   "]}");
    };
    for (const auto& change : changes) {
        LinkDeviceViewModel sheet;
        sheet.setChildId(QStringLiteral("c-1"));
        sheet.loadUnassignedDevices();
        client.children.answer(answer(change.before));
        loop.runPending();
        expectRows(*sheet.unassignedDeviceRows(), "id", change.before, change.name);

        sheet.loadUnassignedDevices();
        client.children.answer(answer(change.after));
        loop.runPending();
        expectRows(*sheet.unassignedDeviceRows(), "id", change.after, change.name);
    }
}

// A caller that hands the model repeated keys still gets every row shown, and nothing reads
// past the rows the model holds.
TEST_F(KeyedRowsTest, RepeatedKeysHandedToTheModelKeepEveryRow) {
    // Each row's value is its key and its place, so rows of one key can be told apart.
    const auto values = [](const Texts& keys) {
        Texts made;
        for (std::size_t i = 0; i < keys.size(); ++i) made.push_back(keys[i] + "/" + std::to_string(i));
        return made;
    };
    const auto rows = [&](const Texts& keys) {
        std::vector<KeyedRow> made;
        const Texts shown = values(keys);
        for (std::size_t i = 0; i < keys.size(); ++i)
            made.push_back(KeyedRow{keys[i], {QString::fromStdString(shown[i])}});
        return made;
    };
    const auto shown = [](const KeyedListModel& model) {
        Texts texts;
        for (int row = 0; row < model.count(); ++row) {
            texts.push_back(model.data(model.index(row), model.role("value")).toString().toStdString());
        }
        return texts;
    };
    for (const auto& change : changes) {
        KeyedListModel model({"value"});
        model.replace(rows(change.before));
        model.replace(rows(change.after));
        EXPECT_EQ(shown(model), values(change.after)) << change.name;
        // And back again, from a model that holds repeated keys.
        model.replace(rows(change.before));
        EXPECT_EQ(shown(model), values(change.before)) << change.name;
    }
}

}  // namespace
}  // namespace norvanta::parent::test
