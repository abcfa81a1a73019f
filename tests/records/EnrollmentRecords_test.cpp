// Enrolment and check-in records, the enrolment QR payload and ManualDeviceType.

#include <string>
#include <unordered_set>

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

// This setup-instructions object is nested inside manualResponse. Its step order and DNS address
// are checked after it is read back.
const std::string kSetup =
    R"({"platform":"PlayStation","dns_server_ip":"203.0.113.5","steps":["Open Settings","Set DNS"]})";

// Builds a complete manual-enrollment response in a fixed key order, leaving out the key named by
// withoutKey so that a test can show that key is required. The default empty name matches none of
// the five keys, so every key is written.
std::string manualResponse(const std::string& withoutKey = "") {
    std::string text = "{";
    auto add = [&](const std::string& key, const std::string& value) {
        if (key == withoutKey) return;
        // A comma goes in only once text holds more than the opening brace. Leaving out the first
        // key therefore still yields valid JSON with no leading comma.
        if (text.size() > 1) text += ",";
        // Each value is raw JSON text, so quoted strings and the nested objects are spliced in
        // unchanged.
        text += "\"" + key + "\":" + value;
    };
    add("message", R"("Device enrolled")");
    add("device", kDeviceFull);
    add("dns_server", R"("203.0.113.5")");
    add("setup_instructions", kSetup);
    add("note", R"("Restart the console")");
    return text + "}";
}

// Each row pairs a name with a lambda that runs its checks; NORVANTA_RECORD_TABLE below registers
// the rows.
const RecordCase kCases[] = {
    {"QRCodeDataIsExactCompactJson",
     [] {
         EXPECT_EQ(write(QRCodeData{"ABC123", "dev-9", "Sam's iPad \xE2\x80\x94 2", "ios"}),
                   "{\"enrollment_code\":\"ABC123\",\"device_id\":\"dev-9\","
                   "\"device_name\":\"Sam's iPad \xE2\x80\x94 2\",\"device_type\":\"ios\"}");
     }},
    {"QRCodeDataReadsKeysInAnyOrder",
     [] {
         // Keys given in reverse order still land in the right fields, so reading matches by key,
         // not by position.
         auto r =
             readOk<QRCodeData>(R"({"device_type":"ios","device_name":"n","device_id":"d","enrollment_code":"c"})");
         EXPECT_EQ(r.enrollmentCode, "c");
         EXPECT_EQ(r.deviceId, "d");
         EXPECT_EQ(r.deviceName, "n");
         EXPECT_EQ(r.deviceType, "ios");
     }},
    {"QRCodeDataIgnoresAFifthKey",
     [] {
         // The payload carries a fifth key, "v", that the record does not hold, and the read still
         // succeeds with the other fields intact.
         EXPECT_EQ(readOk<QRCodeData>(
                       R"({"enrollment_code":"c","device_id":"d","device_name":"n","device_type":"ios","v":2})")
                       .deviceId,
                   "d");
     }},
    {"QRCodeDataWithoutDeviceTypeFails",
     [] {
         // The failure description names the key first, then says what was wrong with it.
         expectFailure<QRCodeData>(R"({"enrollment_code":"c","device_id":"d","device_name":"n"})",
                                   "device_type: required key is missing");
     }},
    {"QRCodeDataWithNumericDeviceIdFails",
     [] {
         // A number where the record holds text is a type failure, not a conversion; the message
         // names both the expected and the found kind.
         expectFailure<QRCodeData>(R"({"enrollment_code":"c","device_id":17,"device_name":"n","device_type":"ios"})",
                                   "device_id: expected a text, found a number");
     }},
    {"QRCodeDataFromPlainTextFails", [] { EXPECT_FALSE(read<QRCodeData>("ABC123").has_value()); }},
    {"InitEnrollmentKeysRoundTrip",
     [] {
         // A request and its response are each checked here, which pins the snake-case spelling of
         // every key on both sides.
         expectRoundTrip<InitEnrollmentRequest>(R"({"device_id":"u-1","device_name":"n","device_type":"ios"})");
         expectRoundTrip<InitEnrollmentResponse>(
             R"({"enrollment_code":"c","device_id":"d","expires_at":"2024-01-01T00:10:00Z"})");
     }},
    {"InitEnrollmentResponseWithoutExpiryFails",
     [] {
         // expires_at is required on the response, unlike the optional URLs on the status response
         // below.
         expectFailure<InitEnrollmentResponse>(R"({"enrollment_code":"c","device_id":"d"})",
                                               "expires_at: required key is missing");
     }},
    {"EnrollmentStatusKeysRoundTrip",
     [] {
         // Every key of the status response is present here, including the three optional URL
         // keys.
         expectRoundTrip<EnrollmentStatusResponse>(
             R"({"status":"completed","device_id":"d","doh_endpoint":"e","doh_base_url":"b","api_base_url":"https://api.example"})");
     }},
    {"EnrollmentStatusWithStatusAndDeviceOnlyReads",
     [] {
         // Only status and device_id are required. The three optional URL fields stay empty when
         // their keys are absent.
         auto r = readOk<EnrollmentStatusResponse>(R"({"status":"pending","device_id":"d"})");
         EXPECT_EQ(r.status, "pending");
         EXPECT_FALSE(r.dohEndpoint || r.dohBaseUrl || r.apiBaseUrl);
     }},
    {"CompleteEnrollmentRequestKeysRoundTrip",
     [] { expectRoundTrip<CompleteEnrollmentRequest>(R"({"enrollment_code":"c","device_name":"n","child_id":"k"})"); }},
    {"CompleteEnrollmentRequestWithoutChildWritesTwoKeys",
     [] {
         // A nullopt child id is left out of the output, not written as null.
         EXPECT_EQ(write(CompleteEnrollmentRequest{"c", "n", std::nullopt}),
                   R"({"enrollment_code":"c","device_name":"n"})");
     }},
    {"CompleteEnrollmentResponseKeysRoundTrip",
     [] {
         // kDeviceFull comes from the shared test support header, so this also checks that a
         // nested device record writes back in full.
         expectRoundTrip<CompleteEnrollmentResponse>(std::string(R"({"message":"ok","device":)") + kDeviceFull +
                                                     R"(,"doh_endpoint":"e"})");
     }},
    {"CompleteEnrollmentResponseWithBadDeviceFails",
     [] {
         std::string device = deviceMinimal();
         // The count of 19 is the length of the removed text, trailing comma included, so the rest
         // of the object stays valid JSON.
         device.replace(device.find(R"("doh_endpoint":"e",)"), 19, "");
         // The nested record's error is reported under the path "device.", followed by the missing
         // key.
         expectFailure<CompleteEnrollmentResponse>(R"({"message":"ok","device":)" + device + R"(,"doh_endpoint":"e"})",
                                                   "device.doh_endpoint: required key is missing");
     }},
    {"CheckinKeysRoundTrip",
     [] {
         // Both check-in records are covered; the response carries every optional key.
         expectRoundTrip<CheckinRequest>(R"({"device_id":"d","device_type":"ios"})");
         expectRoundTrip<CheckinResponse>(R"({"status":"ok","doh_endpoint":"e","doh_base_url":"b","server_time":"t"})");
     }},
    {"CheckinResponseNullEndpointIsAbsent",
     [] {
         // An explicit null for an optional key reads the same as an absent key.
         auto r = readOk<CheckinResponse>(R"({"status":"ok","doh_endpoint":null})");
         EXPECT_FALSE(r.dohEndpoint.has_value());
     }},
    {"CheckinResponseWithoutStatusFails",
     [] { expectFailure<CheckinResponse>(R"({"doh_endpoint":"e"})", "status: required key is missing"); }},
    {"ManualEnrollmentRequestKeysRoundTrip",
     [] {
         // Every key of the manual-enrollment request is present here, including the optional
         // device_ip and child_id.
         expectRoundTrip<ManualEnrollmentRequest>(
             R"({"device_name":"Lounge TV","device_type":"smarttv","device_ip":"192.168.1.20","child_id":"k"})");
     }},
    {"ManualEnrollmentRequestWithoutIpAndChildWritesTwoKeys",
     [] {
         // The request's device type is a plain string, filled from the enum's raw value. Both
         // optionals are nullopt, so only two keys are written.
         ManualEnrollmentRequest request{"PS5", std::string(rawValue(ManualDeviceType::playstation)), std::nullopt,
                                         std::nullopt};
         EXPECT_EQ(write(request), R"({"device_name":"PS5","device_type":"playstation"})");
     }},
    {"ManualEnrollmentResponseKeysRoundTrip", [] { expectRoundTrip<ManualEnrollmentResponse>(manualResponse()); }},
    {"ManualEnrollmentResponseKeepsStepOrder",
     [] {
         auto r = readOk<ManualEnrollmentResponse>(manualResponse());
         // An ASSERT is used here so that a short list stops the test before steps[0] is indexed.
         ASSERT_EQ(r.setupInstructions.steps.size(), 2u);
         EXPECT_EQ(r.setupInstructions.steps[0], "Open Settings");
         EXPECT_EQ(r.setupInstructions.dnsServerIP, "203.0.113.5");
         // friendlyName here comes from kDeviceFull in the support header.
         EXPECT_EQ(r.device.friendlyName, "Sam");
     }},
    {"ManualEnrollmentResponseWithoutNoteFails",
     [] { expectFailure<ManualEnrollmentResponse>(manualResponse("note"), "note: required key is missing"); }},
    {"SetupInstructionsWithNullStepsFails",
     [] {
         // A null for a required list fails; it is not taken as an empty list.
         expectFailure<SetupInstructions>(R"({"platform":"p","dns_server_ip":"i","steps":null})",
                                          "steps: expected a list, found null");
     }},
};
// Turns the rows of kCases into tests under the EnrollmentRecords name.
NORVANTA_RECORD_TABLE(EnrollmentRecords, kCases);

TEST(ManualDeviceTypeTest, CasesAndRawValuesInOrder) {
    std::vector<std::string_view> raw;
    // Collects raw values in the order allManualDeviceTypes yields them, so the comparison pins
    // both the cases and their order.
    for (ManualDeviceType type : allManualDeviceTypes) raw.push_back(rawValue(type));
    EXPECT_EQ(raw, (std::vector<std::string_view>{"playstation", "xbox", "nintendo", "smarttv", "other"}));
}

// The lookup is exact. A different letter case, a trailing blank or empty text all give nullopt.
// The loop checks that rawValue and manualDeviceTypeFromRawValue invert each other for every case.
TEST(ManualDeviceTypeTest, FromRawValueIsExact) {
    EXPECT_EQ(manualDeviceTypeFromRawValue("smarttv"), ManualDeviceType::smarttv);
    EXPECT_EQ(manualDeviceTypeFromRawValue("SmartTV"), std::nullopt);
    EXPECT_EQ(manualDeviceTypeFromRawValue("xbox "), std::nullopt);
    EXPECT_EQ(manualDeviceTypeFromRawValue(""), std::nullopt);
    for (ManualDeviceType type : allManualDeviceTypes) {
        EXPECT_EQ(manualDeviceTypeFromRawValue(rawValue(type)), type);
    }
}

TEST(ManualDeviceTypeTest, HashesAsItsRawValue) {
    // The enum's hash equals the hash of its raw value's text.
    EXPECT_EQ(std::hash<ManualDeviceType>{}(ManualDeviceType::xbox), std::hash<std::string_view>{}("xbox"));
    // Building the set needs the std::hash specialisation; a size of 5 shows no two cases compare
    // equal.
    std::unordered_set<ManualDeviceType> set(allManualDeviceTypes.begin(), allManualDeviceTypes.end());
    EXPECT_EQ(set.size(), 5u);
}

}  // namespace
}  // namespace norvanta::records
