#pragma once

// Helpers for the record tables: each case names what would be broken if it failed.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "records/Records.h"

namespace norvanta::records::testing {

struct RecordCase {
    const char* name;
    std::function<void()> run;
};

inline void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

inline std::string caseName(const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; }

// Reads `json` as Record, expecting success.
template <class Record>
Record readOk(std::string_view json) {
    auto result = read<Record>(json);
    EXPECT_TRUE(result.has_value()) << "unexpected failure: "
                                    << (result ? std::string() : result.error().description());
    return result.value_or(Record{});
}

// Reads `json` as Record, expecting exactly this error description.
template <class Record>
void expectFailure(std::string_view json, std::string_view description) {
    auto result = read<Record>(json);
    ASSERT_FALSE(result.has_value()) << "read succeeded but should fail with: " << description;
    EXPECT_EQ(result.error().description(), description);
}

// The literal holds every field in declaration order under its key; reading it and writing the
// record back gives the same text, so every key of the table is pinned by a literal.
template <class Record>
void expectRoundTrip(std::string_view json) {
    auto result = read<Record>(json);
    ASSERT_TRUE(result.has_value()) << result.error().description();
    EXPECT_EQ(write(*result), json);
}

}  // namespace norvanta::records::testing

#define NORVANTA_RECORD_TABLE(Suite, cases)                                                   \
    class Suite : public ::testing::TestWithParam<norvanta::records::testing::RecordCase> {}; \
    TEST_P(Suite, Case) { GetParam().run(); }                                                 \
    INSTANTIATE_TEST_SUITE_P(Records, Suite, ::testing::ValuesIn(cases), norvanta::records::testing::caseName)

namespace norvanta::records::testing {

// Reads `json` as Record, expecting an error whose description starts with `prefix`.
template <class Record>
void expectFailureStartingWith(std::string_view json, std::string_view prefix) {
    auto result = read<Record>(json);
    ASSERT_FALSE(result.has_value()) << "read succeeded but should fail with: " << prefix;
    EXPECT_TRUE(result.error().description().starts_with(prefix)) << result.error().description();
}

}  // namespace norvanta::records::testing

namespace norvanta::records::testing {

// A device with every field, keys in declaration order.
inline constexpr const char* kDeviceFull =
    R"({"id":"dev1","parent_id":"p1","child_id":"c1","device_name":"Sam's iPhone","device_type":"ios",)"
    R"("doh_endpoint":"https://doh.example/d/abc","is_active":true,"created_at":"2024-01-01T00:00:00Z",)"
    R"("updated_at":"2024-01-02T00:00:00Z","friendly_name":"Sam","is_online":false,)"
    R"("last_seen_at":"2024-01-03T00:00:00Z"})";

// A device with only its required fields.
inline std::string deviceMinimal(const std::string& id = "dev2") {
    return R"({"id":")" + id +
           R"(","parent_id":"p1","device_name":"TV","device_type":"smarttv","doh_endpoint":"e",)"
           R"("is_active":false,"created_at":"c","updated_at":"u"})";
}

}  // namespace norvanta::records::testing
