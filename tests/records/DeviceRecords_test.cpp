// Devices, device policies and DNS logs.

#include <string>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "records/Records.h"

namespace norvanta::records {
namespace {

using testing::deviceMinimal;
using testing::expectFailure;
using testing::expectRoundTrip;
using testing::kDeviceFull;
using testing::readOk;
using testing::RecordCase;

// Appends a key to an object by inserting a comma and the field before its last character. That
// character must be the closing brace of an object that already holds a key. Used to add keys
// deviceMinimal leaves out, or to repeat one.
std::string withField(std::string object, const std::string& field) {
    object.insert(object.size() - 1, "," + field);
    return object;
}

// Builds a device policy with the given list keys placed verbatim between block_mode and
// created_at. lists must hold at least one key, since commas are written on both sides of it.
std::string devicePolicy(const std::string& lists) {
    return R"({"id":"pol","device_id":"d","parent_id":"p","is_blocked":true,"block_mode":"whitelist",)" + lists +
           R"(,"created_at":"c","updated_at":"u"})";
}

// id is inserted raw, so the caller picks its JSON kind: 42 is an integer, a quoted 42 is text and
// 1.5 is a fraction. Odd n sets was_blocked true, and n % 10 is the timestamp's last seconds
// digit, so log(id, 3) is blocked at 10:00:03Z.
std::string log(const std::string& id, int n = 1) {
    return R"({"id":)" + id +
           R"(,"device_id":"d","parent_id":"p","domain":"www.example.com.au","query_type":"AAAA",)"
           R"("was_blocked":)" +
           (n % 2 ? "true" : "false") + R"(,"timestamp":"2024-05-01T10:00:0)" + std::to_string(n % 10) + R"(Z"})";
}

// Each entry pairs a case name with a lambda of expectations and is handed to
// NORVANTA_RECORD_TABLE below.
const RecordCase kCases[] = {
    {"DeviceKeysRoundTrip", [] { expectRoundTrip<Device>(kDeviceFull); }},
    {"DeviceReadsEveryField",
     [] {
         auto d = readOk<Device>(kDeviceFull);
         EXPECT_EQ(d.id, "dev1");
         EXPECT_EQ(d.parentId, "p1");
         EXPECT_EQ(d.childId, "c1");
         EXPECT_EQ(d.deviceName, "Sam's iPhone");
         EXPECT_EQ(d.deviceType, "ios");
         EXPECT_EQ(d.dohEndpoint, "https://doh.example/d/abc");
         EXPECT_TRUE(d.isActive);
         EXPECT_EQ(d.createdAt, "2024-01-01T00:00:00Z");
         EXPECT_EQ(d.updatedAt, "2024-01-02T00:00:00Z");
         EXPECT_EQ(d.friendlyName, "Sam");
         EXPECT_EQ(d.isOnline, false);
         EXPECT_EQ(d.lastSeenAt, "2024-01-03T00:00:00Z");
     }},
    {"DeviceWithoutOptionalsReadsAndWritesWithoutThem",
     [] {
         // Optional keys left out of the input read as empty and are left out again on writing.
         // The written text therefore equals deviceMinimal() exactly, key order included.
         auto d = readOk<Device>(deviceMinimal());
         EXPECT_FALSE(d.childId || d.friendlyName || d.isOnline || d.lastSeenAt);
         EXPECT_EQ(write(d), deviceMinimal());
     }},
    {"DeviceWithoutIsOnlineFollowsIsActive",
     [] {
         // deviceMinimal already holds is_active false, so this appends a second is_active and the
         // later true is read. With is_online absent, isOnlineNow follows is_active.
         auto active = readOk<Device>(withField(deviceMinimal(), R"("is_active":true)"));
         EXPECT_FALSE(active.isOnline.has_value());
         EXPECT_TRUE(active.isOnlineNow());
         EXPECT_FALSE(readOk<Device>(deviceMinimal()).isOnlineNow());
     }},
    {"DeviceIsOnlineFalseWinsOverIsActive",
     [] {
         // An explicit is_online false decides even when is_active is true.
         auto d = readOk<Device>(withField(withField(deviceMinimal(), R"("is_active":true)"), R"("is_online":false)"));
         EXPECT_FALSE(d.isOnlineNow());
     }},
    {"DeviceWithNullChildIsUnassigned",
     [] { EXPECT_FALSE(readOk<Device>(withField(deviceMinimal(), R"("child_id":null)")).childId.has_value()); }},
    {"DeviceKeepsEmptyFriendlyName",
     [] { EXPECT_EQ(readOk<Device>(withField(deviceMinimal(), R"("friendly_name":"")")).friendlyName, ""); }},
    {"DeviceWithTextIsActiveFails",
     [] {
         std::string d = deviceMinimal();
         // The first false in the minimal device is its is_active value; quoting it turns it into
         // text.
         d.replace(d.find("false"), 5, R"("false")");
         expectFailure<Device>(d, "is_active: expected a Boolean, found a text");
     }},
    {"DeviceWithNumericIsOnlineFails",
     [] {
         // A number is not taken as a Boolean, not even 1.
         expectFailure<Device>(withField(deviceMinimal(), R"("is_online":1)"),
                               "is_online: expected a Boolean, found a number");
     }},
    {"UpdateDeviceRequestWithNameOnlyWritesOneKey",
     [] {
         // The empty optional is left out, so only friendly_name is written.
         EXPECT_EQ(write(UpdateDeviceRequest{"Sam", std::nullopt}), R"({"friendly_name":"Sam"})");
     }},
    {"UpdateDeviceRequestKeysRoundTrip",
     [] { expectRoundTrip<UpdateDeviceRequest>(R"({"friendly_name":"f","device_name":"d"})"); }},
    {"UpdateDeviceRequestEmptyWritesEmptyObject", [] { EXPECT_EQ(write(UpdateDeviceRequest{}), "{}"); }},
    {"DevicePolicyKeysRoundTrip",
     [] {
         // An empty allowed_domains list survives the round trip as [].
         expectRoundTrip<DevicePolicy>(devicePolicy(R"("blocked_domains":["a.com","b.com"],"allowed_domains":[])"));
     }},
    {"DevicePolicyEmptyAllowedListReads",
     [] {
         auto p = readOk<DevicePolicy>(devicePolicy(R"("blocked_domains":["a.com"],"allowed_domains":[])"));
         EXPECT_TRUE(p.allowedDomains.empty());
         EXPECT_EQ(p.blockedDomains, std::vector<std::string>{"a.com"});
     }},
    {"DevicePolicyWithoutAllowedListFails",
     [] {
         // Unlike ChildPolicy, a DevicePolicy needs allowed_domains and refuses a null list
         // instead of reading it as empty.
         expectFailure<DevicePolicy>(devicePolicy(R"("blocked_domains":[])"),
                                     "allowed_domains: required key is missing");
     }},
    {"DevicePolicyWithNullBlockedListFails",
     [] {
         expectFailure<DevicePolicy>(devicePolicy(R"("blocked_domains":null,"allowed_domains":[])"),
                                     "blocked_domains: expected a list, found null");
     }},
    {"UpdatePolicyRequestWritesFalse",
     [] {
         // A false is_blocked is written, not omitted.
         EXPECT_EQ(write(UpdatePolicyRequest{false, "blacklist"}), R"({"is_blocked":false,"block_mode":"blacklist"})");
     }},
    {"AddDomainRequestKeepsDomainAsGiven",
     [] { EXPECT_EQ(write(AddDomainRequest{" Example.COM "}), R"({"domain":" Example.COM "})"); }},
    {"DNSLogKeysRoundTrip", [] { expectRoundTrip<DNSLog>(log("12345")); }},
    {"DNSLogIntegerIdReads", [] { EXPECT_EQ(readOk<DNSLog>(log("42")).id, 42); }},
    {"DNSLogStringIdFails", [] { expectFailure<DNSLog>(log(R"("42")"), "id: expected an integer, found a text"); }},
    {"DNSLogFractionalIdFails",
     [] { expectFailure<DNSLog>(log("1.5"), "id: expected an integer, found a number that is not whole"); }},
    {"DNSLogWithoutWasBlockedFails",
     [] {
         std::string l = log("1");
         // Cuts the 19-character text "was_blocked":true, which log("1") holds because 1 is odd.
         l.replace(l.find(R"("was_blocked":true,)"), 19, "");
         expectFailure<DNSLog>(l, "was_blocked: required key is missing");
     }},
    {"DNSLogsResponseKeepsOrder",
     [] {
         // Entries keep their input order, not id order. was_blocked follows each entry's n, so n
         // = 3 is blocked and n = 2 is not.
         auto r = readOk<DNSLogsResponse>(R"({"logs":[)" + log("3", 3) + "," + log("1", 1) + "," + log("2", 2) + "]}");
         ASSERT_EQ(r.logs.size(), 3u);
         EXPECT_EQ(r.logs[0].id, 3);
         EXPECT_EQ(r.logs[1].id, 1);
         EXPECT_EQ(r.logs[2].id, 2);
         EXPECT_TRUE(r.logs[0].wasBlocked);
         EXPECT_FALSE(r.logs[2].wasBlocked);
     }},
    {"DNSLogsResponseKeysRoundTrip", [] { expectRoundTrip<DNSLogsResponse>(R"({"logs":[)" + log("1") + "]}"); }},
    {"DNSLogsResponseEmptyListReads", [] { EXPECT_TRUE(readOk<DNSLogsResponse>(R"({"logs":[]})").logs.empty()); }},
    {"DNSLogsResponseWithoutLogsFails", [] { expectFailure<DNSLogsResponse>("{}", "logs: required key is missing"); }},
    {"DNSLogsResponseWithNullLogsFails",
     [] { expectFailure<DNSLogsResponse>(R"({"logs":null})", "logs: expected a list, found null"); }},
    {"DNSLogsResponseOneBadEntryFailsAll",
     [] {
         // One text id in the second entry fails the whole response, with the path logs[1].id.
         expectFailure<DNSLogsResponse>(R"({"logs":[)" + log("1") + "," + log(R"("2")") + "]}",
                                        "logs[1].id: expected an integer, found a text");
     }},
};
NORVANTA_RECORD_TABLE(DeviceRecords, kCases);

}  // namespace
}  // namespace norvanta::records

namespace norvanta::records {
namespace {

// The derived values are computed elsewhere; these pin that each record hands over the right field.
TEST(DeviceRecordsDerived, DeviceAndLogForwardTheirFields) {
    // kDeviceFull is edited field by field to check each derived value against the field it reads.
    Device device = testing::readOk<Device>(testing::kDeviceFull);
    device.deviceType = "ANDROID";
    // The upper-case ANDROID type still gives the Android icon and platform name.
    EXPECT_EQ(device.iconName(), "candybarphone");
    EXPECT_EQ(device.platformName(), "Android");
    device.isOnline = true;
    EXPECT_EQ(device.presenceText(), "Online now");
    device.isOnline = false;
    // Offline with an empty lastSeenAt, the text is the prefix with nothing after it: the empty
    // value is used as is, not replaced.
    device.lastSeenAt = "";
    EXPECT_EQ(device.presenceText(), "Last seen ");
    device.lastSeenAt.reset();
    // With lastSeenAt absent, updatedAt is used, and text that is not a date is shown unchanged.
    device.updatedAt = "not a date";
    EXPECT_EQ(device.presenceText(), "Last seen not a date");

    // The domain is mixed-case, with three labels before co.uk.
    DNSLog log = testing::readOk<DNSLog>(
        R"({"id":1,"device_id":"d","parent_id":"p","domain":"Img.News.BBC.co.uk","query_type":"A","was_blocked":true,"timestamp":"t"})");
    // The expected base domain is lower-cased and keeps only bbc in front of the co.uk suffix.
    EXPECT_EQ(log.baseDomain(), "bbc.co.uk");
}

}  // namespace
}  // namespace norvanta::records
