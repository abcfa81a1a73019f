// Children records, the only ones with decoding defaults.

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

// The nine profile fields, without display order; `extra` is appended inside the object.
std::string child(const std::string& extra = "") {
    // Builds a child object with no display_order, photo_url or birth_year. A non-empty extra is
    // joined with a comma just before the closing brace, so an extra of "display_order":1 makes
    // the object end in "updated_at":"u","display_order":1}.
    return R"({"id":"c1","family_id":"f1","name":"Sam","is_active":true,"created_at":"c","updated_at":"u")" +
           (extra.empty() ? "" : "," + extra) + "}";
}

// Builds a policy with neither domain list unless lists is given. The lists text lands between
// block_mode and created_at, which lets each case drop, null or mistype one list on its own.
std::string policy(const std::string& lists) {
    return R"({"id":"pol","child_id":"c1","family_id":"f1","is_blocked":false,"block_mode":"blacklist")" +
           (lists.empty() ? "" : "," + lists) + R"(,"created_at":"c","updated_at":"u"})";
}

// Carries all nine profile keys. It serves as round-trip input and as the base that
// WithDevicesKeysRoundTrip extends with devices and policy.
constexpr const char* kProfileFull =
    R"({"id":"c1","family_id":"f1","name":"Sam","photo_url":"https://img/x.png","birth_year":2015,)"
    R"("display_order":2,"is_active":true,"created_at":"c","updated_at":"u"})";

// Each entry pairs a case name with a lambda of expectations; the table is handed to
// NORVANTA_RECORD_TABLE at the end of the namespace.
const RecordCase kCases[] = {
    {"ChildProfileKeysRoundTrip", [] { expectRoundTrip<ChildProfile>(kProfileFull); }},
    {"ChildProfileReadsEveryField",
     [] {
         // photo_url and birth_year come back as filled optionals, compared here against plain
         // values.
         auto c = readOk<ChildProfile>(kProfileFull);
         EXPECT_EQ(c.photoURL, "https://img/x.png");
         EXPECT_EQ(c.birthYear, 2015);
         EXPECT_EQ(c.displayOrder, 2);
         EXPECT_TRUE(c.isActive);
     }},
    {"ChildProfileWithoutDisplayOrderFails",
     [] { expectFailure<ChildProfile>(child(), "display_order: required key is missing"); }},
    {"ChildProfileWithoutBirthYearOrPhotoReads",
     [] {
         // display_order is given because ChildProfile requires it; the two absent keys read as
         // empty optionals rather than failing.
         auto c = readOk<ChildProfile>(child(R"("display_order":1)"));
         EXPECT_FALSE(c.birthYear || c.photoURL);
     }},
    {"ChildProfileWithTextBirthYearFails",
     [] {
         // A quoted year is refused, not converted, and the error names the key, the expected kind
         // and the kind found.
         expectFailure<ChildProfile>(child(R"("display_order":1,"birth_year":"2015")"),
                                     "birth_year: expected an integer, found a text");
     }},
    {"WithDevicesMissingDisplayOrderIsZero",
     [] { EXPECT_EQ(readOk<ChildProfileWithDevices>(child()).displayOrder, 0); }},
    {"WithDevicesNullDisplayOrderIsZero",
     [] { EXPECT_EQ(readOk<ChildProfileWithDevices>(child(R"("display_order":null)")).displayOrder, 0); }},
    {"WithDevicesRepeatedDisplayOrderEndingInNullIsZero",
     [] {
         // With the key repeated, the last occurrence decides: null comes after 5, so the default
         // 0 is read, not 5.
         EXPECT_EQ(readOk<ChildProfileWithDevices>(child(R"("display_order":5,"display_order":null)")).displayOrder, 0);
     }},
    {"WithDevicesTextDisplayOrderFails",
     [] {
         // The default covers only a missing or null display_order; a value of the wrong kind
         // still fails.
         expectFailure<ChildProfileWithDevices>(child(R"("display_order":"1")"),
                                                "display_order: expected an integer, found a text");
     }},
    {"WithDevicesMissingDevicesIsEmptyAndNoPolicy",
     [] {
         // Without devices or policy keys the child still reads, with an empty device list and no
         // policy.
         auto c = readOk<ChildProfileWithDevices>(child());
         EXPECT_TRUE(c.devices.empty());
         EXPECT_FALSE(c.policy.has_value());
     }},
    {"WithDevicesNullDevicesAndPolicy",
     [] {
         auto c = readOk<ChildProfileWithDevices>(child(R"("devices":null,"policy":null)"));
         EXPECT_TRUE(c.devices.empty());
         EXPECT_FALSE(c.policy.has_value());
     }},
    {"WithDevicesDevicesAsObjectFails",
     [] {
         // An object where a list belongs fails rather than reading as an empty list.
         expectFailure<ChildProfileWithDevices>(child(R"("devices":{})"), "devices: expected a list, found an object");
     }},
    {"WithDevicesReadsDevicesAndPolicy",
     [] {
         // Two devices, the full one first, so index 1 is the minimal device. The policy carries
         // only blocked_domains, so allowed_domains must read as empty.
         auto c =
             readOk<ChildProfileWithDevices>(child(std::string(R"("devices":[)") + kDeviceFull + "," + deviceMinimal() +
                                                   R"(],"policy":)" + policy(R"("blocked_domains":["x.com"])")));
         ASSERT_EQ(c.devices.size(), 2u);
         EXPECT_EQ(c.devices[1].id, "dev2");
         ASSERT_TRUE(c.policy.has_value());
         EXPECT_EQ(c.policy->blockedDomains, std::vector<std::string>{"x.com"});
         EXPECT_TRUE(c.policy->allowedDomains.empty());
     }},
    {"WithDevicesWritesDevicesAlwaysAndPolicyWhenPresent",
     [] {
         auto c = readOk<ChildProfileWithDevices>(child());
         // The writer puts display_order 0 between name and is_active even though the input had
         // none. It leaves out the empty photo_url and birth_year, always writes devices (here [])
         // after updated_at, and omits the absent policy.
         EXPECT_EQ(write(c), R"({"id":"c1","family_id":"f1","name":"Sam","display_order":0,"is_active":true,)"
                             R"("created_at":"c","updated_at":"u","devices":[]})");
     }},
    {"WithDevicesKeysRoundTrip",
     [] {
         // Inserts the devices and policy keys just before the closing brace of a copy of
         // kProfileFull, whose last character is that brace. Both temporaries have the same
         // length, so the insert position is correct.
         expectRoundTrip<ChildProfileWithDevices>(
             std::string(kProfileFull)
                 .insert(std::string(kProfileFull).size() - 1,
                         std::string(R"(,"devices":[)") + kDeviceFull + R"(],"policy":)" +
                             policy(R"("blocked_domains":["a"],"allowed_domains":["b"])")));
     }},
    {"ChildPolicyNullAndMissingListsAreEmpty",
     [] {
         // A null blocked_domains and a missing allowed_domains both read as empty lists in
         // ChildPolicy, unlike DevicePolicy, which refuses both.
         auto p = readOk<ChildPolicy>(policy(R"("blocked_domains":null)"));
         EXPECT_TRUE(p.blockedDomains.empty());
         EXPECT_TRUE(p.allowedDomains.empty());
     }},
    {"ChildPolicyTextInsteadOfListFails",
     [] {
         expectFailure<ChildPolicy>(policy(R"("blocked_domains":"a.com")"),
                                    "blocked_domains: expected a list, found a text");
     }},
    {"ChildPolicyNullElementFails",
     [] {
         // The error path gives the element's index, here 1 for the second entry.
         expectFailure<ChildPolicy>(policy(R"("allowed_domains":["a.com",null])"),
                                    "allowed_domains[1]: expected a text, found null");
     }},
    {"ChildPolicyWritesEmptyLists",
     [] {
         // With no lists in the input, both are still written as [] between block_mode and
         // created_at.
         EXPECT_EQ(write(readOk<ChildPolicy>(policy(""))),
                   R"({"id":"pol","child_id":"c1","family_id":"f1","is_blocked":false,"block_mode":"blacklist",)"
                   R"("blocked_domains":[],"allowed_domains":[],"created_at":"c","updated_at":"u"})");
     }},
    {"ChildPolicyWithoutBlockModeFails",
     [] {
         // block_mode gets no default, unlike the domain lists, so its absence fails.
         expectFailure<ChildPolicy>(
             R"({"id":"p","child_id":"c","family_id":"f","is_blocked":true,"created_at":"c","updated_at":"u"})",
             "block_mode: required key is missing");
     }},
    {"ChildrenResponseFromEmptyObjectIsEmpty",
     [] {
         // Both lists default to empty for a bare object, and writing gives both keys back as [].
         auto r = readOk<ChildrenResponse>("{}");
         EXPECT_TRUE(r.children.empty());
         EXPECT_TRUE(r.unassignedDevices.empty());
         EXPECT_EQ(write(r), R"({"children":[],"unassigned_devices":[]})");
     }},
    {"ChildrenResponseNullListsAreEmpty",
     [] {
         auto r = readOk<ChildrenResponse>(R"({"children":null,"unassigned_devices":null})");
         EXPECT_TRUE(r.children.empty() && r.unassignedDevices.empty());
     }},
    {"ChildrenResponseReadsChildrenAndUnassigned",
     [] {
         // The first child has no display_order and reads as 0; the second gives 3, checked at
         // index 1.
         auto r = readOk<ChildrenResponse>(R"({"children":[)" + child() + "," + child(R"("display_order":3)") +
                                           R"(],"unassigned_devices":[)" + deviceMinimal("u1") + "]}");
         ASSERT_EQ(r.children.size(), 2u);
         EXPECT_EQ(r.children[1].displayOrder, 3);
         ASSERT_EQ(r.unassignedDevices.size(), 1u);
         EXPECT_EQ(r.unassignedDevices[0].id, "u1");
     }},
    {"ChildrenResponseOneBadDeviceFailsAll",
     [] {
         // Cuts the 19-character text "doh_endpoint":"e", from the minimal device. This relies on
         // deviceMinimal containing exactly that text; otherwise find returns npos and replace
         // throws.
         std::string bad = deviceMinimal("bad");
         bad.replace(bad.find(R"("doh_endpoint":"e",)"), 19, "");
         // The bad device sits at index 1 of the second child's devices, so the whole response
         // fails. The error path joins every level: children[1].devices[1].doh_endpoint.
         expectFailure<ChildrenResponse>(
             R"({"children":[)" + child() + "," + child(R"("devices":[)" + deviceMinimal() + "," + bad + "]") + "]}",
             "children[1].devices[1].doh_endpoint: required key is missing");
     }},
    {"ChildrenResponseChildAsTextFails",
     [] {
         // A list element of the wrong kind fails with its index in the path.
         expectFailure<ChildrenResponse>(R"({"children":["c1"]})", "children[0]: expected an object, found a text");
     }},
    {"CreateChildRequestWithoutBirthYearOmitsKey",
     [] {
         // With both optional fields empty, only name is written.
         EXPECT_EQ(write(CreateChildRequest{"Sam", std::nullopt, std::nullopt}), R"({"name":"Sam"})");
     }},
    {"CreateChildRequestKeysRoundTrip",
     [] { expectRoundTrip<CreateChildRequest>(R"({"name":"Sam","photo_url":"p","birth_year":2016})"); }},
    {"UpdateChildRequestWithNameOnlyWritesOneKey",
     [] {
         // A default-built request with only name set writes just that key; unset fields are left
         // out.
         UpdateChildRequest request;
         request.name = "Sam";
         EXPECT_EQ(write(request), R"({"name":"Sam"})");
     }},
    {"UpdateChildRequestKeysRoundTrip",
     [] {
         // is_active false is written and read back, so a present false is kept rather than
         // treated as absent.
         expectRoundTrip<UpdateChildRequest>(
             R"({"name":"n","photo_url":"p","birth_year":2014,"display_order":1,"is_active":false})");
     }},
    {"LinkAndPolicyRequestsWrite",
     [] {
         // Both requests write each field they hold, including a true is_blocked.
         EXPECT_EQ(write(LinkDeviceRequest{"dev1"}), R"({"device_id":"dev1"})");
         EXPECT_EQ(write(UpdateChildPolicyRequest{true, "whitelist"}),
                   R"({"is_blocked":true,"block_mode":"whitelist"})");
     }},
};
NORVANTA_RECORD_TABLE(ChildrenRecords, kCases);

}  // namespace
}  // namespace norvanta::records
