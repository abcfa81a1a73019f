// Account records, and the rules that hold for every record type alike.

#include <string>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "records/Records.h"

namespace norvanta::records {
namespace {

using testing::expectFailure;
using testing::expectRoundTrip;
using testing::readOk;
using testing::RecordCase;

// A body with every key, required and optional.
constexpr const char* kAuthFull = R"({"token":"tok","parent_id":"p1","email":"a@b.c","phone":"+61","name":"Ann",)"
                                  R"("region":"australia","doh_server_id":"s1","doh_base_url":"https://doh.example"})";
constexpr const char* kAuthMinimal = R"({"token":"tok","parent_id":"p1","email":"a@b.c","name":"Ann"})";

// Named cases, each a lambda, registered as tests by NORVANTA_RECORD_TABLE below.
const RecordCase kCases[] = {
    {"AuthResponseKeysRoundTrip", [] { expectRoundTrip<AuthResponse>(kAuthFull); }},
    {"AuthResponseReadsEveryField",
     [] {
         auto r = readOk<AuthResponse>(kAuthFull);
         EXPECT_EQ(r.token, "tok");
         EXPECT_EQ(r.parentId, "p1");
         EXPECT_EQ(r.email, "a@b.c");
         EXPECT_EQ(r.phone, "+61");
         EXPECT_EQ(r.name, "Ann");
         EXPECT_EQ(r.region, "australia");
         EXPECT_EQ(r.dohServerId, "s1");
         EXPECT_EQ(r.dohBaseURL, "https://doh.example");
     }},
    {"AuthResponseMissingOptionalsAreAbsent",
     [] {
         auto r = readOk<AuthResponse>(kAuthMinimal);
         EXPECT_FALSE(r.phone || r.region || r.dohServerId || r.dohBaseURL);
         // Absent optionals are left out, and the remaining keys keep their order.
         EXPECT_EQ(write(r), kAuthMinimal);
     }},
    {"AuthResponseNullOptionalsAreAbsent",
     [] {
         auto r = readOk<AuthResponse>(
             R"({"token":"tok","parent_id":"p1","email":"e","name":"n","phone":null,"region":null,)"
             R"("doh_server_id":null,"doh_base_url":null})");
         // null on an optional key reads as absent. On a required key, null fails instead, as the
         // token case below shows.
         EXPECT_FALSE(r.phone || r.region || r.dohServerId || r.dohBaseURL);
     }},
    {"AuthResponseWithoutTokenFails",
     [] {
         expectFailure<AuthResponse>(R"({"parent_id":"p1","email":"e","name":"n"})", "token: required key is missing");
     }},
    {"AuthResponseWithNullTokenFails",
     [] {
         expectFailure<AuthResponse>(R"({"token":null,"parent_id":"p1","email":"e","name":"n"})",
                                     "token: expected a text, found null");
     }},
    {"AuthResponseWithNumericParentIdFails",
     [] {
         expectFailure<AuthResponse>(R"({"token":"t","parent_id":42,"email":"e","name":"n"})",
                                     "parent_id: expected a text, found a number");
     }},
    {"AuthResponseWithWrongFormOptionalFails",
     [] {
         // An optional that is present with the wrong type fails the whole read rather than being
         // dropped.
         expectFailure<AuthResponse>(R"({"token":"t","parent_id":"p","email":"e","name":"n","phone":61})",
                                     "phone: expected a text, found a number");
     }},
    {"AuthResponseIgnoresExtraKeys",
     [] {
         auto r = readOk<AuthResponse>(
             R"({"expires_in":3600,"token":"tok","parent_id":"p1","email":"e","name":"n","family":{"id":"f"}})");
         EXPECT_EQ(r.token, "tok");
     }},
    {"AuthResponseCaseDifferentKeyIsAnotherKey",
     [] {
         expectFailure<AuthResponse>(R"({"Token":"tok","parent_id":"p1","email":"e","name":"n"})",
                                     "token: required key is missing");
         // Inserting at index 1 puts a "Phone" key right after the opening brace. It is an unknown
         // key, so it is ignored and phone stays absent.
         auto r = readOk<AuthResponse>(std::string(kAuthMinimal).insert(1, R"("Phone":"x",)"));
         EXPECT_FALSE(r.phone.has_value());
     }},
    {"AuthResponseKeysInAnyOrder",
     [] {
         auto r = readOk<AuthResponse>(R"({"name":"n","doh_base_url":"u","email":"e","parent_id":"p","token":"t"})");
         EXPECT_EQ(r.parentId, "p");
         EXPECT_EQ(r.dohBaseURL, "u");
     }},
    {"RegisterRequestKeysRoundTrip",
     [] {
         expectRoundTrip<RegisterRequest>(
             R"({"email":"e","password":"pw","phone":"1","name":"n","region":"singapore"})");
     }},
    {"RegisterRequestWithoutRegionWritesFourKeys",
     [] {
         // A missing region is omitted rather than written as null.
         EXPECT_EQ(write(RegisterRequest{"e", "pw", "1", "n", std::nullopt}),
                   R"({"email":"e","password":"pw","phone":"1","name":"n"})");
     }},
    {"LoginRequestWritesEmailAndPassword",
     [] {
         EXPECT_EQ(write(LoginRequest{"a@b.c", "secret"}), R"({"email":"a@b.c","password":"secret"})");
     }},
    {"DeleteAccountRequestWritesOnlyThePassword",
     [] {
         // The embedded quotes come out escaped, and the written form reads back the same.
         EXPECT_EQ(write(DeleteAccountRequest{"s3cret \"q\""}), R"({"password":"s3cret \"q\""})");
         expectRoundTrip<DeleteAccountRequest>(R"({"password":"pw"})");
     }},
    {"ExactWritingRefusesATextThatIsNotUTF8",
     [] {
         // writeExact returns nullopt when a text is not valid UTF-8. Valid multi-byte text passes
         // through unchanged.
         EXPECT_EQ(writeExact(DeleteAccountRequest{"p\xC3\xA4ss"}), "{\"password\":\"p\xC3\xA4ss\"}");
         EXPECT_EQ(writeExact(DeleteAccountRequest{"bad\xFF"}), std::nullopt);
         // The lenient writer replaces the byte instead.
         EXPECT_EQ(write(DeleteAccountRequest{"bad\xFF"}), "{\"password\":\"bad\xEF\xBF\xBD\"}");
     }},
    {"DeleteAccountRequestWithoutPasswordFails",
     [] { expectFailure<DeleteAccountRequest>(R"({"pass":"pw"})", "password: required key is missing"); }},
    {"ErrorResponseReadsItsMessage",
     [] { EXPECT_EQ(readOk<ErrorResponse>(R"({"error":"Invalid credentials"})").error, "Invalid credentials"); }},
    {"ErrorResponseWithoutErrorFails",
     [] { expectFailure<ErrorResponse>(R"({"message":"x"})", "error: required key is missing"); }},
};
// Registers each entry of kCases as a test under AccountRecords.
NORVANTA_RECORD_TABLE(AccountRecords, kCases);

// Whatever the record, a body that is not a JSON object never reads.
template <class Record>
void expectNonObjectsFail() {
    // Covers arrays, a string, an empty body, null, a number, a boolean, an unclosed object, a
    // trailing brace and whitespace only.
    for (const char* body : {"[]", "[{}]", R"("text")", "", "null", "0", "true", "{", "{}}", "   "}) {
        EXPECT_FALSE(read<Record>(body).has_value()) << "body: " << body;
    }
}

// What any record writes, it reads back to the same text.
template <class Record>
void expectWrittenDefaultReadsBack() {
    // A default-constructed record is written, read back and written again; the two texts must
    // match exactly.
    const std::string written = write(Record{});
    auto back = read<Record>(written);
    ASSERT_TRUE(back.has_value()) << written << ": " << back.error().description();
    EXPECT_EQ(write(*back), written);
}

TEST(EveryRecord, RejectsBodiesThatAreNotObjects) {
// NORVANTA_RECORD_TYPES applies this macro to each record type, so a type added to that list gets
// both checks.
#define NORVANTA_CHECK(Type) expectNonObjectsFail<Type>();
    NORVANTA_RECORD_TYPES(NORVANTA_CHECK)
#undef NORVANTA_CHECK
}

TEST(EveryRecord, ReadsBackWhatItWrites) {
#define NORVANTA_CHECK(Type) expectWrittenDefaultReadsBack<Type>();
    NORVANTA_RECORD_TYPES(NORVANTA_CHECK)
#undef NORVANTA_CHECK
}

}  // namespace
}  // namespace norvanta::records
