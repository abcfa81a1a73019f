// Runs only inside the private session that keychain_secret_service.sh starts: a D-Bus session of
// its own with a gnome-keyring unlocked by a test password, in a throwaway HOME.

#include "KeychainContract.h"

#include <libsecret/secret.h>

#include <cstdlib>

using namespace norvanta::platform;

namespace {

std::unique_ptr<Keychain> makeLiveKeychain() {
    if (std::getenv("NORVANTA_PRIVATE_KEYRING") == nullptr) {
        // Never touch the desktop's own keyring.
        ADD_FAILURE() << "run through keychain_secret_service.sh, which starts a private keyring";
        return std::make_unique<MemoryKeychain>();
    }
    auto made = makeSecretServiceKeychain();
    auto* live = dynamic_cast<SecretServiceKeychain*>(made.get());
    EXPECT_NE(live, nullptr);
    EXPECT_TRUE(live && live->isLive()) << "fell back to memory: the Secret Service did not answer";
    return made;
}

INSTANTIATE_TEST_SUITE_P(SecretService, KeychainContract,
                         testing::Values(KeychainBackend{"secretService", makeLiveKeychain}),
                         [](const auto& info) { return info.param.name; });

SecretSchema directSchema() {
    SecretSchema schema{};
    schema.name = "app.norvanta.GenericPassword";
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

// What another program (or the next run of ours) sees in the Secret Service, read without our layer.
std::optional<Bytes> lookUpDirectly(const std::string& service, const std::string& account) {
    const SecretSchema schema = directSchema();
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(&schema, nullptr, &error, "service", service.c_str(),
                                                            "account", account.c_str(), nullptr);
    if (error) {
        ADD_FAILURE() << "direct lookup failed: " << error->message;
        g_error_free(error);
        return std::nullopt;
    }
    if (!value) {
        return std::nullopt;
    }
    gsize length = 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(secret_value_get(value, &length));
    Bytes bytes(data, data + length);
    secret_value_unref(value);
    return bytes;
}

TEST(SecretServiceKeychain, ItemsLiveInTheSecretServiceNotInProcessMemory) {
    const std::string service = "app.norvanta.test.persisted";
    const std::string account = "sessionToken";
    const Bytes token = bytesOf("tok\0en-bytes\xff", 13);
    {
        auto writer = makeLiveKeychain();
        writer->remove(service, account);
        ASSERT_EQ(writer->add(service, account, token), KeychainStatus::success);
    }
    EXPECT_EQ(lookUpDirectly(service, account), token);

    auto reader = makeLiveKeychain();  // a new instance shares no memory with the writer
    EXPECT_EQ(reader->copyMatching(service, account).data, token);
    ASSERT_EQ(reader->remove(service, account), KeychainStatus::success);
    EXPECT_EQ(lookUpDirectly(service, account), std::nullopt);
}

// An item as an earlier build of the application stored it: libsecret's call with an attribute list,
// in the default collection, under the application's label.
TEST(SecretServiceKeychain, FindsAndRemovesAnItemStoredWithLibsecretsOwnAttributeList) {
    const std::string service = "app.norvanta.credentials";
    const std::string account = "authToken";
    const Bytes token = bytesOf("stored-\x01-before");
    auto keychain = makeLiveKeychain();
    keychain->remove(service, account);

    const SecretSchema schema = directSchema();
    SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(token.data()),
                                          static_cast<gssize>(token.size()), "application/octet-stream");
    const std::string label = "Norvanta: " + service + " (" + account + ")";
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_binary_sync(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error,
                                          "service", service.c_str(), "account", account.c_str(), nullptr);
    secret_value_unref(value);
    ASSERT_TRUE(stored && error == nullptr) << (error ? error->message : "not stored");

    EXPECT_EQ(keychain->copyMatching(service, account).data, token);
    EXPECT_EQ(keychain->add(service, account, bytesOf("other")), KeychainStatus::failure) << "the item was not seen";
    EXPECT_EQ(keychain->remove(service, account), KeychainStatus::success);
    EXPECT_EQ(lookUpDirectly(service, account), std::nullopt);
}

}  // namespace
