/*
 * Defines the behaviour every keychain backend must show, as a parameterized suite. A backend is a
 * name plus a factory, and SetUp calls the factory once per test, so each test starts from a fresh
 * keychain. item() derives a service name from the current test's name and records the pair, and
 * TearDown removes every recorded pair. The tests cover a save/read/replace/delete round trip,
 * duplicate adds, arbitrary byte data including empty data, and keying by service and account
 * together. A test file runs all of them for one backend by including this header and
 * instantiating KeychainContract with its backends.
 */
#pragma once

// What every keychain backend promises, run against each of them: the memory keychain in the
// ordinary test run, the Secret Service inside a private session.

#include "platform/Keychain.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// name becomes the instantiation's test-name suffix and the printed label. make is called once for
// each test.
struct KeychainBackend {
    std::string name;
    std::function<std::unique_ptr<norvanta::platform::Keychain>()> make;
};

inline void PrintTo(const KeychainBackend& backend, std::ostream* out) { *out << backend.name; }

class KeychainContract : public testing::TestWithParam<KeychainBackend> {
protected:
    // A new keychain per test, so a memory backend starts with no items.
    void SetUp() override { keychain_ = GetParam().make(); }
    // Removal results are ignored: an item the test already deleted just reports itemNotFound.
    void TearDown() override {
        // Items of these tests never outlive them, whatever the backend keeps.
        for (const auto& [service, account] : used_) {
            keychain_->remove(service, account);
        }
    }
    // Valid only between SetUp and TearDown.
    norvanta::platform::Keychain& keychain() { return *keychain_; }
    // Names unique to this test, so that runs never meet each other's items.
    std::pair<std::string, std::string> item(const std::string& account, const std::string& serviceSuffix = "") {
        // The current test's name is part of the service, so two tests never share a service even
        // when they use the same account. A test that calls item twice with the same account gets
        // the same pair again.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // serviceSuffix is appended to the service only. The ".other" case therefore keeps the
        // account but lands in a different service.
        std::pair<std::string, std::string> id{std::string("app.norvanta.test.") + info->name() + serviceSuffix,
                                               account};
        // Recorded before returning, so TearDown still cleans up when a later ASSERT ends the test
        // early.
        used_.push_back(id);
        return id;
    }

private:
    std::unique_ptr<norvanta::platform::Keychain> keychain_;
    std::vector<std::pair<std::string, std::string>> used_;
};

using norvanta::platform::Bytes;
using norvanta::platform::KeychainStatus;

// Copies only the characters, without a terminating NUL.
inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
// Takes an explicit length, so embedded NULs are kept.
inline Bytes bytesOf(const char* text, std::size_t length) { return Bytes(text, text + length); }

TEST_P(KeychainContract, SavesReadsReplacesAndDeletesAnItem) {
    const auto [service, account] = item("savedPassword");
    // Reading a missing item is itemNotFound, not failure.
    EXPECT_EQ(keychain().copyMatching(service, account).status, KeychainStatus::itemNotFound);

    ASSERT_EQ(keychain().add(service, account, bytesOf("first secret")), KeychainStatus::success);
    auto read = keychain().copyMatching(service, account);
    ASSERT_EQ(read.status, KeychainStatus::success);
    EXPECT_EQ(read.data, bytesOf("first secret"));

    // Replacing is delete, then add.
    ASSERT_EQ(keychain().remove(service, account), KeychainStatus::success);
    ASSERT_EQ(keychain().add(service, account, bytesOf("second")), KeychainStatus::success);
    read = keychain().copyMatching(service, account);
    ASSERT_EQ(read.status, KeychainStatus::success);
    EXPECT_EQ(read.data, bytesOf("second")) << "a shorter replacement must not keep the old tail";

    ASSERT_EQ(keychain().remove(service, account), KeychainStatus::success);
    EXPECT_EQ(keychain().copyMatching(service, account).status, KeychainStatus::itemNotFound);
    // A second remove reports itemNotFound rather than success.
    EXPECT_EQ(keychain().remove(service, account), KeychainStatus::itemNotFound);
}

TEST_P(KeychainContract, AddingAnExistingItemFailsAndKeepsTheOldData) {
    const auto [service, account] = item("savedEmail");
    ASSERT_EQ(keychain().add(service, account, bytesOf("parent@example.com")), KeychainStatus::success);
    // A duplicate add is rejected, not treated as a replacement.
    EXPECT_EQ(keychain().add(service, account, bytesOf("intruder@example.com")), KeychainStatus::failure);
    EXPECT_EQ(keychain().copyMatching(service, account).data, bytesOf("parent@example.com"));
}

TEST_P(KeychainContract, DataAreArbitraryBytes) {
    const auto [service, account] = item("binary");
    Bytes data;
    // The values 255 down to 0 cover every byte value once.
    for (int i = 0; i < 256; ++i) {
        data.push_back(static_cast<std::uint8_t>(255 - i));  // includes NUL and invalid UTF-8
    }
    ASSERT_EQ(keychain().add(service, account, data), KeychainStatus::success);
    EXPECT_EQ(keychain().copyMatching(service, account).data, data);

    const auto [emptyService, emptyAccount] = item("empty");
    // An empty value is still a stored item, distinct from an absent one.
    ASSERT_EQ(keychain().add(emptyService, emptyAccount, {}), KeychainStatus::success);
    const auto empty = keychain().copyMatching(emptyService, emptyAccount);
    EXPECT_EQ(empty.status, KeychainStatus::success);
    EXPECT_TRUE(empty.data.empty());
}

// Two items share a service and two share an account, so a backend keyed by either field alone
// would mix them up.
TEST_P(KeychainContract, ItemsAreKeyedByServiceAndAccountTogether) {
    const auto [service, email] = item("savedEmail");
    const auto [sameService, password] = item("savedPassword");
    const auto [otherService, sameEmail] = item("savedEmail", ".other");
    ASSERT_EQ(keychain().add(service, email, bytesOf("e")), KeychainStatus::success);
    ASSERT_EQ(keychain().add(sameService, password, bytesOf("p")), KeychainStatus::success);
    ASSERT_EQ(keychain().add(otherService, sameEmail, bytesOf("x")), KeychainStatus::success);

    EXPECT_EQ(keychain().copyMatching(service, email).data, bytesOf("e"));
    EXPECT_EQ(keychain().copyMatching(sameService, password).data, bytesOf("p"));
    EXPECT_EQ(keychain().copyMatching(otherService, sameEmail).data, bytesOf("x"));

    // Removing one item leaves the item with the same service and the item with the same account.
    ASSERT_EQ(keychain().remove(service, email), KeychainStatus::success);
    EXPECT_EQ(keychain().copyMatching(sameService, password).status, KeychainStatus::success);
    EXPECT_EQ(keychain().copyMatching(otherService, sameEmail).status, KeychainStatus::success);
}
