/*
 * Provides the process-wide Biometrics: installBiometrics stores a pointer atomically and
 * biometrics() reads it, falling back to a static UnavailableBiometrics while none is installed.
 * The fallback's contexts refuse evaluation and reply with biometry-not-available on the global
 * queue, as the platform would.
 */
#include "Biometrics.h"

#include "Dispatch.h"

#include <atomic>
#include <utility>

namespace norvanta::platform {

namespace {

class UnavailableContext final : public BiometricContext {
public:
    bool canEvaluatePolicy() override { return false; }
    BiometryKind biometryType() override { return biometryNone; }
    void evaluatePolicy(const std::string&, Reply reply) override {
        // The platform answers from its own thread even when it refuses at once.
        globalQueue().async([reply = std::move(reply)] {
            reply(BiometricReply::failedWith(BiometricEvaluationError::biometryNotAvailable));
        });
    }
};

std::atomic<Biometrics*> installedBiometrics{nullptr};

}  // namespace

std::unique_ptr<BiometricContext> UnavailableBiometrics::makeContext() {
    return std::make_unique<UnavailableContext>();
}

// ---- installed -------------------------------------------------------------------------------

Biometrics& biometrics() {
    // The acquire load pairs with the release store in installBiometrics, so an object installed
    // from another thread is seen fully built.
    if (Biometrics* installed = installedBiometrics.load(std::memory_order_acquire)) {
        return *installed;
    }
    static UnavailableBiometrics instance;
    return instance;
}

// The caller keeps ownership; storing nullptr makes biometrics() return the fallback again.
void installBiometrics(Biometrics* biometrics) { installedBiometrics.store(biometrics, std::memory_order_release); }

}  // namespace norvanta::platform
