// Every platform test runs against in-memory stores: no test may read or change the user's real
// defaults file or keychain. Tests that need a real backend make their own.
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"

#include <gtest/gtest.h>

namespace {

class IsolatedStores final : public testing::Environment {
public:
    void SetUp() override {
        norvanta::platform::installDefaults(&defaults_);
        norvanta::platform::installKeychain(&keychain_);
    }
    void TearDown() override {
        norvanta::platform::installDefaults(nullptr);
        norvanta::platform::installKeychain(nullptr);
    }

private:
    norvanta::platform::MemoryDefaultsStore defaults_;
    norvanta::platform::MemoryKeychain keychain_;
};

[[maybe_unused]] testing::Environment* const isolation = testing::AddGlobalTestEnvironment(new IsolatedStores);

}  // namespace
