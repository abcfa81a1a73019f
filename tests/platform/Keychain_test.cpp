/*
 * Runs the keychain contract against MemoryKeychain, and checks that installKeychain replaces the
 * keychain in force. It also checks that a SecretServiceKeychain facing an unreachable session bus
 * falls back to memory. That fallback must log once, keep secrets out of the log and write nothing
 * to disk.
 */
#include "KeychainContract.h"
#include "TempFolder.h"

#include "doubles/LogCapture.h"

#include <cstdlib>

using namespace norvanta::platform;

namespace {

// The name lambda turns each backend's name into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Memory, KeychainContract,
                         testing::Values(KeychainBackend{"memory", [] { return std::make_unique<MemoryKeychain>(); }}),
                         [](const auto& info) { return info.param.name; });

TEST(Keychain, InstalledKeychainIsTheOneInForce) {
    MemoryKeychain mine;
    Keychain* before = &keychain();
    installKeychain(&mine);
    EXPECT_EQ(&keychain(), &mine);
    // Puts back the previous keychain, so later tests keep using the store that was in force
    // before.
    installKeychain(before);
}

TEST(SecretServiceKeychain, WithoutASecretServiceKeepsItemsInMemoryAndSaysSoOnce) {
    // A session bus address that leads nowhere: no real keyring can be reached from here.
    TempFolder folder;
    // The path points into an empty temporary folder, and no socket exists there, so connecting to
    // the bus fails.
    const std::string address = "unix:path=" + (folder / "no-bus").string();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ::unsetenv("DISPLAY");

    LogCapture log;
    auto made = makeSecretServiceKeychain();
    // The reference dynamic_cast throws std::bad_cast if the factory returns another type.
    auto& keychain = dynamic_cast<SecretServiceKeychain&>(*made);
    EXPECT_EQ(keychain.copyMatching("app.norvanta.credentials", "savedEmail").status, KeychainStatus::itemNotFound);
    ASSERT_EQ(keychain.add("app.norvanta.credentials", "savedPassword", bytesOf("hunter2")), KeychainStatus::success);
    EXPECT_EQ(keychain.copyMatching("app.norvanta.credentials", "savedPassword").data, bytesOf("hunter2"));
    // The in-memory fallback keeps the rule that a duplicate add fails.
    EXPECT_EQ(keychain.add("app.norvanta.credentials", "savedPassword", bytesOf("again")), KeychainStatus::failure);
    EXPECT_EQ(keychain.remove("app.norvanta.credentials", "savedPassword"), KeychainStatus::success);
    EXPECT_FALSE(keychain.isLive());

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 equal to 0 checks that the line starts with this text.
    EXPECT_EQ(lines[0].rfind("[Keychain] No Secret Service available; items are kept in memory only", 0), 0u)
        << lines[0];
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << "a secret reached the log";
    }
    // Checks that the folder is still empty after the fallback.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "nothing is written to disk instead";
}

}  // namespace
