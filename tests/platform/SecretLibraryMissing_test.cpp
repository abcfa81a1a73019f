// The keychain where libsecret cannot be loaded. This binary links the on-demand definitions built
// to open a library that does not exist; each test runs in a process of its own, so each sees the
// first attempt to load it.

#include "doubles/LogCapture.h"
#include "platform/Keychain.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <functional>
#include <string>

using namespace norvanta::platform;

namespace {

// Copies the characters of text into a Bytes buffer, byte for byte.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// With libsecret unavailable, the keychain behaves as an in-memory store: a missing item reads as
// itemNotFound, and add, read and remove succeed. The log gets exactly two lines, the load failure
// and a note that items stay in memory, and not one per call.
TEST(SecretLibraryMissing, TheKeychainKeepsItemsInMemoryAndTheLogSaysWhyOnce) {
    LogCapture log;
    SecretServiceKeychain keychain;
    EXPECT_EQ(keychain.copyMatching("app.norvanta.credentials", "authToken").status, KeychainStatus::itemNotFound);
    ASSERT_EQ(keychain.add("app.norvanta.credentials", "authToken", bytesOf("tok")), KeychainStatus::success);
    EXPECT_EQ(keychain.copyMatching("app.norvanta.credentials", "authToken").data, bytesOf("tok"));
    EXPECT_EQ(keychain.remove("app.norvanta.credentials", "authToken"), KeychainStatus::success);
    EXPECT_FALSE(keychain.isLive());

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    // rfind at position 0 returns 0 only when the line starts with the prefix.
    EXPECT_EQ(lines[0].rfind("[Keychain] libsecret could not be loaded: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[1].find("items are kept in memory only (the keychain library (libsecret) could not be loaded)"),
              std::string::npos)
        << lines[1];
}

// Each libsecret entry point reports failure through its return value and sets a GError with a
// fixed message. The constructors secret_value_new and g_cancellable_new return null.
TEST(SecretLibraryMissing, EveryCallWithAnErrorReportsOne) {
    SecretSchema schema{};
    schema.name = "app.norvanta.GenericPassword";
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    // The table was made without free functions, so it never frees these literal strings. The
    // const_cast only satisfies the gpointer parameters.
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>("app.norvanta.test"));

    const std::function<bool(GError**)> calls[] = {
        [&](GError** error) {
            return secret_password_lookupv_binary_sync(&schema, attributes, nullptr, error) == nullptr;
        },
        [&](GError** error) { return !secret_password_clearv_sync(&schema, attributes, nullptr, error); },
        [&](GError** error) {
            return !secret_password_storev_binary_sync(&schema, attributes, SECRET_COLLECTION_DEFAULT, "label", nullptr,
                                                       nullptr, error);
        },
    };
    for (const auto& call : calls) {
        GError* error = nullptr;
        EXPECT_TRUE(call(&error)) << "the call did not fail";
        ASSERT_NE(error, nullptr) << "the failure came without an error";
        EXPECT_STREQ(error->message, "the keychain library (libsecret) could not be loaded");
        // The caller owns each GError and frees it before the next call reuses the variable.
        g_error_free(error);
    }
    EXPECT_EQ(secret_value_new("x", 1, "text/plain"), nullptr);
    EXPECT_EQ(g_cancellable_new(), nullptr);
    g_hash_table_unref(attributes);
}

// After cancelPending, a lookup returns failure instead of trying to load the library, and nothing
// is logged.
TEST(SecretLibraryMissing, AKeychainNobodyAsksLoadsNothingNotEvenWhenCancelled) {
    LogCapture log;
    {
        SecretServiceKeychain keychain;
        keychain.cancelPending();
        EXPECT_EQ(keychain.copyMatching("app.norvanta.credentials", "authToken").status, KeychainStatus::failure);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
