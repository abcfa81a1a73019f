// The rules every record shares: what reads, what fails and how the failure is described, how
// values are written. Account and log records stand in for all records here; each family's own
// table pins its keys, presence rules and defaults.

#include <string>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "records/Records.h"

namespace norvanta::records {
namespace {

using testing::expectFailure;
using testing::expectFailureStartingWith;
using testing::readOk;
using testing::RecordCase;

// A valid DNSLog with an integer id; it is also the list element in the repeated-key and index
// cases.
constexpr const char* kLog = R"({"id":7,"device_id":"d1","parent_id":"p1","domain":"a.example","query_type":"A",)"
                             R"("was_blocked":false,"timestamp":"2024-01-01T00:00:00Z"})";

// The same log with the id token replaced by raw JSON text, so each integer case changes only that
// token.
std::string logWithId(const std::string& id) {
    return R"({"id":)" + id +
           R"(,"device_id":"d1","parent_id":"p1","domain":"a.example","query_type":"A",)"
           R"("was_blocked":false,"timestamp":"2024-01-01T00:00:00Z"})";
}

// Repeats open depth times and then close depth times. For example, nested("[", "]", 2) gives
// "[[]]".
std::string nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Rows on what reads and what fails, and on the path and wording of each failure.
const RecordCase kReadingCases[] = {
    {"EmptyTextFails", [] { expectFailure<ErrorResponse>("", "not valid JSON (the text is empty)"); }},
    {"TruncatedTextFails", [] { expectFailureStartingWith<ErrorResponse>(R"({"error":)", "error: not valid JSON"); }},
    // A fault inside a key the table does not hold is reported where it is, not under the last
    // key the table knows.
    {"FaultInsideAnUnknownKeyNamesThatKey",
     [] { expectFailureStartingWith<ErrorResponse>(R"({"error":"x","detail":tru})", "detail: not valid JSON"); }},
    {"FaultDeepInsideAnUnknownKeyNamesItsPath",
     [] {
         // The path joins object keys with dots and puts list indexes in brackets: detail, then
         // trace, then element 1, then at.
         expectFailureStartingWith<ErrorResponse>(R"({"error":"x","detail":{"trace":[1,{"at":}]}})",
                                                  "detail.trace[1].at: not valid JSON");
     }},
    {"FaultInsideAnUnknownKeyOfANestedRecordNamesTheWholePath",
     [] {
         // The path starts at the outer record's key and index and runs on into the unknown key's
         // own nesting.
         expectFailureStartingWith<ChildrenResponse>(R"({"children":[{"id":"c","extra":[[1],[2,}]}]})",
                                                     "children[0].extra[1][0]: not valid JSON");
     }},
    {"FaultAfterAnUnknownKeyNamesThatKey",
     [] {
         // The comma is missing after the unknown key's value, and the fault is charged to that
         // key.
         expectFailureStartingWith<ErrorResponse>(R"({"error":"x","detail":1 "more":2})", "detail: not valid JSON");
     }},
    {"KnownKeyAfterAnUnknownOneIsNamedAgain",
     [] {
         // After an unknown key is skipped, a later fault is reported under the known key, not the
         // skipped one.
         expectFailure<ErrorResponse>(R"({"detail":{"a":[1]},"error":7})", "error: expected a text, found a number");
     }},
    {"TrailingTextFails", [] { expectFailureStartingWith<ErrorResponse>(R"({"error":"x"} x)", "not valid JSON"); }},
    {"SecondObjectFails", [] { expectFailureStartingWith<ErrorResponse>(R"({"error":"x"}{})", "not valid JSON"); }},
    {"SurroundingWhiteSpaceReads", [] { EXPECT_EQ(readOk<ErrorResponse>(" \n\t{\"error\":\"x\"}\r\n ").error, "x"); }},
    {"TopLevelArrayFails",
     [] { expectFailure<ErrorResponse>(R"([{"error":"x"}])", "expected an object, found a list"); }},
    {"TopLevelStringFails", [] { expectFailure<ErrorResponse>(R"("error")", "expected an object, found a text"); }},
    {"TopLevelNullFails", [] { expectFailure<ErrorResponse>("null", "expected an object, found null"); }},
    {"TopLevelNumberFails", [] { expectFailure<ErrorResponse>("12", "expected an object, found a number"); }},
    {"TopLevelBooleanFails", [] { expectFailure<ErrorResponse>("true", "expected an object, found a Boolean"); }},
    {"ParseErrorDoesNotQuoteTheText",
     [] {
         // The input is cut off inside the token's text.
         auto result = read<AuthResponse>(R"({"token":"secret-token-value)");
         ASSERT_FALSE(result.has_value());
         // The description must carry none of the input, so the check searches it for part of the
         // token text.
         EXPECT_EQ(result.error().description().find("secret"), std::string::npos) << result.error().description();
     }},
    {"RequiredKeyMissingNamesTheKey", [] { expectFailure<ErrorResponse>("{}", "error: required key is missing"); }},
    {"RequiredNullNamesTheKey",
     [] { expectFailure<ErrorResponse>(R"({"error":null})", "error: expected a text, found null"); }},
    {"TextFromNumberFails",
     [] { expectFailure<ErrorResponse>(R"({"error":404})", "error: expected a text, found a number"); }},
    {"TextFromObjectFails",
     [] { expectFailure<ErrorResponse>(R"({"error":{"m":"x"}})", "error: expected a text, found an object"); }},
    {"TextFromListFails",
     [] { expectFailure<ErrorResponse>(R"({"error":["x"]})", "error: expected a text, found a list"); }},
    {"BooleanFromOneFails",
     [] {
         // 1 is not read as true.
         expectFailure<UpdatePolicyRequest>(R"({"is_blocked":1,"block_mode":"x"})",
                                            "is_blocked: expected a Boolean, found a number");
     }},
    {"BooleanFromZeroFails",
     [] {
         // 0 is not read as false.
         expectFailure<UpdatePolicyRequest>(R"({"is_blocked":0,"block_mode":"x"})",
                                            "is_blocked: expected a Boolean, found a number");
     }},
    {"BooleanFromTextFails",
     [] {
         // The text "true" is not read as a Boolean either.
         expectFailure<UpdatePolicyRequest>(R"({"is_blocked":"true","block_mode":"x"})",
                                            "is_blocked: expected a Boolean, found a text");
     }},
    {"IntegerFromTextFails",
     [] { expectFailure<DNSLog>(logWithId(R"("7")"), "id: expected an integer, found a text"); }},
    {"IntegerFromFractionFails",
     [] { expectFailure<DNSLog>(logWithId("1.5"), "id: expected an integer, found a number that is not whole"); }},
    {"IntegerFromTinyFractionFails",
     [] {
         // As a double this rounds to exactly 1. The whole-number check must therefore not rest on
         // the double value alone.
         expectFailure<DNSLog>(logWithId("1.0000000000000000001"),
                               "id: expected an integer, found a number that is not whole");
     }},
    {"IntegerFromNegativeExponentFails",
     [] { expectFailure<DNSLog>(logWithId("15e-1"), "id: expected an integer, found a number that is not whole"); }},
    {"IntegerFromBooleanFails",
     [] { expectFailure<DNSLog>(logWithId("true"), "id: expected an integer, found a Boolean"); }},
    {"IntegerWrittenWithZeroFractionReads", [] { EXPECT_EQ(readOk<DNSLog>(logWithId("3.0")).id, 3); }},
    {"IntegerWrittenWithExponentReads", [] { EXPECT_EQ(readOk<DNSLog>(logWithId("12.30e1")).id, 123); }},
    {"NegativeZeroReadsAsZero", [] { EXPECT_EQ(readOk<DNSLog>(logWithId("-0.0")).id, 0); }},
    {"LargestIntegerReads", [] { EXPECT_EQ(readOk<DNSLog>(logWithId("9223372036854775807")).id, INT64_MAX); }},
    {"SmallestIntegerReads", [] { EXPECT_EQ(readOk<DNSLog>(logWithId("-9223372036854775808")).id, INT64_MIN); }},
    {"SmallestIntegerWithExponentReads",
     [] { EXPECT_EQ(readOk<DNSLog>(logWithId("-9.223372036854775808e18")).id, INT64_MIN); }},
    {"IntegerAboveInt64Fails",
     [] {
         // This is INT64_MAX plus one.
         expectFailure<DNSLog>(logWithId("9223372036854775808"),
                               "id: expected an integer, found a number out of range");
     }},
    {"IntegerBelowInt64Fails",
     [] {
         // This is INT64_MIN minus one.
         expectFailure<DNSLog>(logWithId("-9223372036854775809"),
                               "id: expected an integer, found a number out of range");
     }},
    {"IntegerAboveUint64Fails",
     [] {
         // This is far above even the unsigned 64-bit range, and it is still reported as out of
         // range.
         expectFailure<DNSLog>(logWithId("123456789012345678901234567890"),
                               "id: expected an integer, found a number out of range");
     }},
    // Beyond a double's range the parser itself refuses the number.
    {"IntegerWithHugeExponentFails",
     [] { expectFailureStartingWith<DNSLog>(logWithId("1e400"), "id: not valid JSON"); }},
    {"IntegerWithLargeExponentFails",
     [] { expectFailure<DNSLog>(logWithId("1e300"), "id: expected an integer, found a number out of range"); }},
    {"ZeroWithHugeExponentReads", [] { EXPECT_EQ(readOk<DNSLog>(logWithId("0e999999999999")).id, 0); }},
    {"KeysAreCaseSensitive",
     [] {
         // "Token" does not match the key token, so the required key counts as missing.
         expectFailure<AuthResponse>(R"({"Token":"t","parent_id":"p","email":"e","name":"n"})",
                                     "token: required key is missing");
     }},
    {"UnknownKeysOfEveryFormAreIgnored",
     [] {
         // Unknown keys of every JSON kind are skipped. Among them is a nested object with its own
         // "error" key, which must not be taken for the top-level one.
         auto r =
             readOk<ErrorResponse>(R"({"a":1,"b":[1,{"c":[null,true]}],"error":"x","d":{"error":5},"e":null,"f":"s"})");
         EXPECT_EQ(r.error, "x");
     }},
    {"RepeatedKeyKeepsTheLastValue",
     [] { EXPECT_EQ(readOk<ErrorResponse>(R"({"error":"first","error":"last"})").error, "last"); }},
    {"RepeatedListKeyKeepsOnlyTheLastList",
     [] {
         // The second logs list replaces the first rather than adding to it.
         auto r = readOk<DNSLogsResponse>(std::string(R"({"logs":[)") + kLog + R"(],"logs":[]})");
         EXPECT_TRUE(r.logs.empty());
     }},
    {"RepeatedKeyEndingInNullLeavesOptionalAbsent",
     [] {
         // The null given last wins, leaving the optional empty.
         auto r = readOk<CheckinResponse>(R"({"status":"ok","doh_endpoint":"x","doh_endpoint":null})");
         EXPECT_FALSE(r.dohEndpoint.has_value());
     }},
    {"ErrorInListElementNamesItsIndex",
     [] {
         std::string bad = kLog;
         // This replaces the first "false" in the text, which is was_blocked, with 0. The bad copy
         // is the second element, hence index 1.
         bad.replace(bad.find("false"), 5, "0");
         expectFailure<DNSLogsResponse>(std::string(R"({"logs":[)") + kLog + "," + bad + "]}",
                                        "logs[1].was_blocked: expected a Boolean, found a number");
     }},
    {"MissingKeyInListElementNamesItsIndex",
     [] {
         // The second element has only an id, so its first missing required key is named.
         expectFailure<DNSLogsResponse>(std::string(R"({"logs":[)") + kLog + R"(,{"id":2}]})",
                                        "logs[1].device_id: required key is missing");
     }},
    {"NullListElementFails",
     [] { expectFailure<DNSLogsResponse>(R"({"logs":[null]})", "logs[0]: expected an object, found null"); }},
    {"WrongFormListElementFails",
     [] {
         // A wrong kind inside a list of texts is reported by index.
         expectFailure<SetupInstructions>(R"({"platform":"p","dns_server_ip":"1","steps":["a",2]})",
                                          "steps[1]: expected a text, found a number");
     }},
    {"EscapesReadAsUtf8",
     [] {
         auto r = readOk<ErrorResponse>(R"({"error":"caf\u00e9 \ud83d\ude00 \"q\" \\ \n"})");
         EXPECT_EQ(r.error, "caf\xC3\xA9 \xF0\x9F\x98\x80 \"q\" \\ \n");
     }},
    {"EscapedNulReadsIntoText",
     [] { EXPECT_EQ(readOk<ErrorResponse>(R"({"error":"a\u0000b"})").error, std::string("a\0b", 3)); }},
    {"LoneSurrogateEscapeFails",
     [] { expectFailureStartingWith<ErrorResponse>(R"({"error":"\ud800"})", "error: not valid JSON"); }},
    {"InvalidUtf8Fails",
     [] { expectFailureStartingWith<ErrorResponse>("{\"error\":\"\xff\"}", "error: not valid JSON"); }},
    {"DeepListsUnderUnknownKeyAreSkipped",
     [] {
         // Lists nested 200,000 deep under an unknown key are skipped, and the known key after
         // them still reads.
         auto r = readOk<ErrorResponse>(R"({"x":)" + nested("[", "]", 200000) + R"(,"error":"e"})");
         EXPECT_EQ(r.error, "e");
     }},
    {"DeepObjectsUnderUnknownKeyAreSkipped",
     [] {
         std::string deep;
         // Builds 100,000 nested objects; the closing braces below match them one for one.
         for (int i = 0; i < 100000; ++i) deep += R"({"x":)";
         deep += "1" + std::string(100000, '}');
         // The extra closing brace ends the outer record.
         auto r = readOk<ErrorResponse>(R"({"error":"e","x":)" + deep + "}");
         EXPECT_EQ(r.error, "e");
     }},
    {"DeepUnclosedNestingFails",
     [] {
         // The path names the unknown key and its outer levels, not all 200,000.
         auto result = read<ErrorResponse>(R"({"x":)" + std::string(200000, '['));
         // The failure's description is checked piece by piece because its full text is too long
         // to pin.
         ASSERT_FALSE(result.has_value());
         const std::string text = result.error().description();
         // The path starts with the unknown key and its first levels of lists.
         EXPECT_TRUE(text.starts_with("x[0][0][0]")) << text.substr(0, 80);
         EXPECT_NE(text.find("\u2026: not valid JSON"), std::string::npos) << text.substr(0, 200);
         // The ellipsis stands for the levels left out, which keeps the description under 200
         // characters.
         EXPECT_LT(text.size(), 200u);
     }},
    {"DeepTopLevelNestingFails",
     [] { expectFailure<ErrorResponse>(std::string(200000, '['), "expected an object, found a list"); }},
};
// Turns the reading rows into tests under the RecordReading name.
NORVANTA_RECORD_TABLE(RecordReading, kReadingCases);

// Rows on how values are written.
const RecordCase kWritingCases[] = {
    {"TextsAreEscapedAndUtf8KeptAsIs",
     [] {
         // Quote, backslash, newline, tab and the control byte are escaped. The slash and the
         // multi-byte UTF-8 sequences are written as they are.
         EXPECT_EQ(write(ErrorResponse{"q\"b\\s/\n\t\x01 caf\xC3\xA9 \xF0\x9F\x98\x80"}),
                   "{\"error\":\"q\\\"b\\\\s/\\n\\t\\u0001 caf\xC3\xA9 \xF0\x9F\x98\x80\"}");
     }},
    {"NulIsEscaped", [] { EXPECT_EQ(write(ErrorResponse{std::string("a\0b", 3)}), R"({"error":"a\u0000b"})"); }},
    {"InvalidUtf8IsReplacedNotThrown",
     [] {
         // Writing does not throw on invalid bytes. Each of the two bad bytes is replaced by the
         // same three-byte sequence.
         const std::string written = write(ErrorResponse{"a\xff\xC3"});
         EXPECT_EQ(written, "{\"error\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\"}");
         // The replaced output is valid JSON, so reading it back succeeds.
         EXPECT_TRUE(read<ErrorResponse>(written).has_value());
     }},
    {"IntegerExtremesAreExact",
     [] {
         DNSLog log;
         log.id = INT64_MIN;
         // The smallest int64 is written digit for digit, with no exponent and no rounding.
         EXPECT_TRUE(write(log).starts_with(R"({"id":-9223372036854775808,"device_id":"")"));
         log.id = INT64_MAX;
         // The largest int64 survives a write followed by a read.
         EXPECT_EQ(read<DNSLog>(write(log))->id, INT64_MAX);
     }},
    {"EmptyRequestWritesEmptyObject", [] { EXPECT_EQ(write(UpdateDeviceRequest{}), "{}"); }},
    {"FalseIsWrittenNotOmitted",
     [] {
         // A false Boolean is written, not omitted.
         EXPECT_EQ(write(UpdatePolicyRequest{false, "blacklist"}), R"({"is_blocked":false,"block_mode":"blacklist"})");
     }},
    {"EmptyTextIsPresent",
     [] {
         // Empty strings are written as "", not left out.
         EXPECT_EQ(write(RegisterRequest{"e", "p", "", "n", ""}),
                   R"({"email":"e","password":"p","phone":"","name":"n","region":""})");
     }},
};
// Turns the writing rows into tests under the RecordWriting name.
NORVANTA_RECORD_TABLE(RecordWriting, kWritingCases);

}  // namespace
}  // namespace norvanta::records
