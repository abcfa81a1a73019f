/*
 * Checks KeychainService, the shared store for the remembered e-mail and password, against an
 * in-memory keychain that the fixture installs for each test and uninstalls afterwards. A second
 * save replaces the first item rather than adding another, and text is stored as its UTF-8 bytes
 * under one service name with the key's account name. Missing or unreadable items load as nullopt,
 * removing a missing key succeeds, and a refused add makes save report false with no item left. A
 * test that installs its own keychain puts the fixture's back before it ends, and the session
 * token item under the same service is never touched.
 */
#include "SessionTestSupport.h"

#include "app/KeychainService.h"

namespace norvanta::app {
namespace {

using platform::Bytes;
using platform::KeychainRead;
using platform::KeychainStatus;

// The service name that every item is stored under; the tests use it to read and write raw items
// past KeychainService.
constexpr const char* service = "app.norvanta.credentials";

// A keychain that refuses every new item, as a locked or full keychain does.
class RefusingKeychain final : public platform::Keychain {
public:
    // Counts each attempt and refuses it without storing anything, while reads and removals go to
    // the inner MemoryKeychain, so items seeded there directly are visible through the service.
    KeychainStatus add(const std::string& s, const std::string& a, const Bytes& d) override {
        ++adds;
        (void)s, (void)a, (void)d;
        return KeychainStatus::failure;
    }
    KeychainRead copyMatching(const std::string& s, const std::string& a) override { return inner.copyMatching(s, a); }
    KeychainStatus remove(const std::string& s, const std::string& a) override { return inner.remove(s, a); }
    platform::MemoryKeychain inner;
    int adds = 0;
};

// The credentials reference is the process-wide shared service, and the tests expect it to use
// whichever keychain is installed when a call is made, including one installed after the reference
// was taken.
class KeychainServiceTest : public ::testing::Test {
protected:
    KeychainServiceTest() { platform::installKeychain(&keychain); }
    ~KeychainServiceTest() override { platform::installKeychain(nullptr); }
    platform::MemoryKeychain keychain;
    KeychainService& credentials = KeychainService::shared();
};

TEST_F(KeychainServiceTest, ASecondSaveReplacesTheFirstItem) {
    EXPECT_TRUE(credentials.save(KeychainService::emailKey, "first@example.com"));
    EXPECT_TRUE(credentials.save(KeychainService::emailKey, "second@example.com"));
    EXPECT_EQ(credentials.load(KeychainService::emailKey), "second@example.com");
    // Exactly one item: removing it once leaves nothing behind.
    EXPECT_EQ(keychain.remove(service, "savedEmail"), KeychainStatus::success);
    EXPECT_EQ(keychain.copyMatching(service, "savedEmail").status, KeychainStatus::itemNotFound);
}

TEST_F(KeychainServiceTest, ItemsLiveUnderTheServiceAndKeyAsUtf8Bytes) {
    // The text has non-ASCII characters, so the stored data must equal the literal's multi-byte
    // sequence byte for byte, read straight from the keychain under the raw account name.
    ASSERT_TRUE(credentials.save(KeychainService::passwordKey, "pässwörd ✓"));
    const auto read = keychain.copyMatching(service, "savedPassword");
    ASSERT_EQ(read.status, KeychainStatus::success);
    const std::string expected = "pässwörd ✓";
    EXPECT_EQ(read.data, Bytes(expected.begin(), expected.end()));
}

TEST_F(KeychainServiceTest, MissingKeysLoadNothingAndDeleteSucceeds) {
    // Removing a key that was never saved counts as success, and removing a saved one makes later
    // loads return nullopt.
    EXPECT_EQ(credentials.load(KeychainService::emailKey), std::nullopt);
    EXPECT_TRUE(credentials.remove(KeychainService::emailKey));
    ASSERT_TRUE(credentials.save(KeychainService::emailKey, "pat@example.com"));
    EXPECT_TRUE(credentials.remove(KeychainService::emailKey));
    EXPECT_EQ(credentials.load(KeychainService::emailKey), std::nullopt);
}

TEST_F(KeychainServiceTest, DataThatIsNotUtf8LoadsAsNothing) {
    // The bytes go straight into the keychain, bypassing save, so that load meets data it cannot
    // read as UTF-8 and must return nullopt rather than a string.
    keychain.add(service, "savedEmail", Bytes{0xff, 0xfe, 'a'});
    EXPECT_EQ(credentials.load(KeychainService::emailKey), std::nullopt);
}

TEST_F(KeychainServiceTest, TextThatIsNotUtf8IsRefusedWithoutTouchingTheOldItem) {
    ASSERT_TRUE(credentials.save(KeychainService::emailKey, "kept@example.com"));
    // The explicit length keeps both bytes; save must refuse this text, and the earlier item must
    // still load unchanged.
    EXPECT_FALSE(credentials.save(KeychainService::emailKey, std::string("\xc3\x28", 2)));
    EXPECT_EQ(credentials.load(KeychainService::emailKey), "kept@example.com");
}

TEST_F(KeychainServiceTest, ARefusedSaveReportsFalseAndLeavesNoItem) {
    RefusingKeychain refusing;
    // The old item is seeded in the inner keychain so the test can see that the refused save still
    // got rid of it: one add is attempted and afterwards nothing loads.
    refusing.inner.add(service, "savedEmail", Bytes{'o', 'l', 'd'});
    platform::installKeychain(&refusing);
    EXPECT_FALSE(credentials.save(KeychainService::emailKey, "new@example.com"));
    EXPECT_EQ(refusing.adds, 1);
    EXPECT_EQ(credentials.load(KeychainService::emailKey), std::nullopt);
    // Restores the fixture's keychain before refusing goes out of scope, so the installed pointer
    // never refers to a destroyed object.
    platform::installKeychain(&keychain);
}

TEST_F(KeychainServiceTest, TheSessionTokenItemIsNeverTouched) {
    // authToken shares the service name but belongs to the session; saving and removing the e-mail
    // and password must leave its bytes as they were.
    keychain.add(service, "authToken", Bytes{'t', 'o', 'k'});
    credentials.save(KeychainService::emailKey, "pat@example.com");
    credentials.remove(KeychainService::emailKey);
    credentials.remove(KeychainService::passwordKey);
    const auto token = keychain.copyMatching(service, "authToken");
    EXPECT_EQ(token.status, KeychainStatus::success);
    EXPECT_EQ(token.data, (Bytes{'t', 'o', 'k'}));
}

}  // namespace
}  // namespace norvanta::app
