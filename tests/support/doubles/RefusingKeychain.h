#pragma once

#include "platform/Keychain.h"

#include <string>

namespace norvanta::platform {

// A keychain in memory that refuses every new item, as a locked or broken keychain does, or one
// whose prompt the person cancelled. Reading and removing work on what it holds (nothing, unless
// the test put it into `memory`). Safe to use from any thread.
class RefusingKeychain final : public Keychain {
public:
    KeychainStatus add(const std::string&, const std::string&, const Bytes&) override { return KeychainStatus::failure; }
    KeychainRead copyMatching(const std::string& service, const std::string& account) override {
        return memory.copyMatching(service, account);
    }
    KeychainStatus remove(const std::string& service, const std::string& account) override {
        return memory.remove(service, account);
    }
    MemoryKeychain memory;
};

}  // namespace norvanta::platform
