/*
 * Stores and reads text items in the platform keychain under one service name, accepting only
 * valid UTF-8 both ways. save deletes before adding. load turns any non-success status, or data
 * that is not UTF-8, into nothing. remove counts an absent item as success. shared returns one
 * function-local instance.
 */
#include "app/KeychainService.h"

#include "client/LogText.h"
#include "platform/Keychain.h"

namespace norvanta::app {

namespace {

bool isUtf8(const std::string& text) { return client::isValidUTF8(text); }

}  // namespace

KeychainService& KeychainService::shared() {
    static KeychainService instance;
    return instance;
}

bool KeychainService::save(const std::string& key, const std::string& value) {
    // Rejected before the delete, so invalid text leaves any existing item untouched.
    if (!isUtf8(value)) {
        return false;
    }
    (void)remove(key);
    const platform::Bytes data(value.begin(), value.end());
    return platform::keychain().add(serviceName, key, data) == platform::KeychainStatus::success;
}

std::optional<std::string> KeychainService::load(const std::string& key) {
    const platform::KeychainRead read = platform::keychain().copyMatching(serviceName, key);
    if (read.status != platform::KeychainStatus::success) {
        return std::nullopt;
    }
    std::string text(read.data.begin(), read.data.end());
    if (!isUtf8(text)) {
        return std::nullopt;
    }
    return text;
}

bool KeychainService::remove(const std::string& key) {
    const platform::KeychainStatus status = platform::keychain().remove(serviceName, key);
    // itemNotFound counts as success, so removing the same key twice returns true both times.
    return status == platform::KeychainStatus::success || status == platform::KeychainStatus::itemNotFound;
}

}  // namespace norvanta::app
