// The child card's content: counts, online chip, the first three devices and the overflow line,
// and the child's colour and initial.

#include "parent/shared/ChildAvatar.h"
#include "parent/shared/ChildDashboardCard.h"
#include "records/Coding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace norvanta::parent::test {
namespace {

// Builds one child's JSON around the given device fragment and parses it with records::read. A
// parse failure is recorded as a test failure carrying the error description, but a
// default-constructed child is still returned, so the calling test goes on and fails on its own
// expectations.
records::ChildProfileWithDevices childFrom(const std::string& devicesJson, const std::string& name = "Mia") {
    const std::string body = R"({"id":"c-1","family_id":"f-1","name":")" + name +
                             R"(","is_active":true,"created_at":"x","updated_at":"x","devices":[)" + devicesJson + "]}";
    auto child = records::read<records::ChildProfileWithDevices>(body);
    EXPECT_TRUE(child.has_value()) << (child ? "" : child.error().description());
    return child.value_or(records::ChildProfileWithDevices{});
}

// Gives the device the id "d-n" and device_name "Device n". The extra fragment is spliced after a
// trailing comma, so it must be a non-empty member list: device(2, "\"is_active\":true") ends
// …"updated_at":"x","is_active":true}.
std::string device(int n, const std::string& extra) {
    return R"({"id":"d-)" + std::to_string(n) + R"(","parent_id":"p","device_name":"Device )" + std::to_string(n) +
           R"(","device_type":"android","doh_endpoint":"e","created_at":"x","updated_at":"x",)" + extra + "}";
}

// Joins count devices with commas, numbered from 1, all using the same extra. A count of 0 gives
// an empty string, so the child's "devices" array is empty.
std::string devices(int count, const std::string& extra = R"("is_active":true)") {
    std::string list;
    for (int i = 1; i <= count; ++i) list += (i > 1 ? "," : "") + device(i, extra);
    return list;
}

TEST(ChildDashboardCardTest, ShowsAtMostThreeDevicesAndCountsTheRest) {
    struct Case {
        int devices;
        int rows;
        const char* overflow;
    };
    // The overflow line is the count minus the three rows shown: 4 devices gives "+ 1 more", 10
    // gives "+ 7 more". With 0 devices there are no rows, no overflow text and no online chip.
    for (const Case c : {Case{0, 0, ""}, Case{3, 3, ""}, Case{4, 3, "+ 1 more"}, Case{10, 3, "+ 7 more"}}) {
        SCOPED_TRACE(c.devices);
        const QVariantMap card = ChildDashboardCard::content(childFrom(devices(c.devices)));
        EXPECT_EQ(card.value("deviceCount").toInt(), c.devices);
        EXPECT_EQ(card.value("devices").toList().size(), c.rows);
        EXPECT_EQ(card.value("overflowText").toString(), c.overflow);
        EXPECT_EQ(card.value("showsOnlineChip").toBool(), c.devices > 0);
    }
}

TEST(ChildDashboardCardTest, OnlineTestPrefersIsOnlineOverIsActive) {
    // d-2's is_online false outweighs is_active true, and d-3's true outweighs false. d-4's null
    // is not counted as online, so onlineCount is 2, from d-1 and d-3. Only the first three rows
    // exist to check.
    const auto child = childFrom(
        device(1, R"("is_active":true)") + "," + device(2, R"("is_active":true,"is_online":false)") + "," +
        device(3, R"("is_active":false,"is_online":true)") + "," + device(4, R"("is_active":false,"is_online":null)"));
    const QVariantMap card = ChildDashboardCard::content(child);
    EXPECT_EQ(card.value("onlineCount").toInt(), 2);
    EXPECT_EQ(card.value("onlineText").toString(), "2 online");
    const QVariantList rows = card.value("devices").toList();
    EXPECT_TRUE(rows.at(0).toMap().value("isOnline").toBool());
    EXPECT_FALSE(rows.at(1).toMap().value("isOnline").toBool());
    EXPECT_TRUE(rows.at(2).toMap().value("isOnline").toBool());
}

TEST(ChildDashboardCardTest, NoDeviceOnlineStillShowsTheChipWithZero) {
    // The chip depends only on there being any device, so two inactive devices still show it,
    // reading zero.
    const QVariantMap card = ChildDashboardCard::content(childFrom(devices(2, R"("is_active":false)")));
    EXPECT_TRUE(card.value("showsOnlineChip").toBool());
    EXPECT_EQ(card.value("onlineText").toString(), "0 online");
}

TEST(ChildDashboardCardTest, LabelIsTheFriendlyNameUnlessEmpty) {
    // An empty friendly_name falls back to the device_name "Device 2". The android device_type
    // gives the "candybarphone" icon.
    const auto child = childFrom(device(1, R"("is_active":true,"friendly_name":"Mia's Phone")") + "," +
                                 device(2, R"("is_active":true,"friendly_name":"")"));
    const QVariantList rows = ChildDashboardCard::content(child).value("devices").toList();
    EXPECT_EQ(rows.at(0).toMap().value("label").toString(), "Mia's Phone");
    EXPECT_EQ(rows.at(1).toMap().value("label").toString(), "Device 2");
    EXPECT_EQ(rows.at(0).toMap().value("iconName").toString(), "candybarphone");
}

TEST(ChildAvatarTest, ColourIsStableForANameWithinARunAndInThePalette) {
    const auto& palette = avatarPalette();
    // The empty name must also map to a palette colour, and repeated calls must agree within the
    // run.
    for (const char* name : {"Mia", "Leo", "", "Zoë", "A very long name indeed"}) {
        const QColor color = avatarColor(std::string(name));
        EXPECT_EQ(color, avatarColor(std::string(name)));
        EXPECT_NE(std::find(palette.begin(), palette.end(), color), palette.end()) << name;
    }
    EXPECT_EQ(palette.size(), 6u);
    // Six entries with slots 3 and 5 equal, so only five distinct colours can result.
    EXPECT_EQ(palette[3], palette[5]) << "orange twice: the shared one and the platform's";
}

TEST(ChildAvatarTest, InitialIsTheFirstCharacterUpperCased) {
    EXPECT_EQ(avatarInitial("mia"), "M");
    EXPECT_EQ(avatarInitial(""), "");
    EXPECT_EQ(avatarInitial("élodie"), "É");
    // The combining accent stays with its base letter, so the initial is the whole two-code-point
    // character.
    EXPECT_EQ(avatarInitial("e\u0301lise"), "E\u0301") << "a whole character, accent included";
}

}  // namespace
}  // namespace norvanta::parent::test
