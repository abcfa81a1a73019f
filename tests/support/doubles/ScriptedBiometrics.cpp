/*
 * Contexts forward every evaluation to their owning ScriptedBiometrics, which records the reason
 * and either answers on the global queue or parks the reply for answerNext(). Contexts read
 * availability and kind from the owner on each call, so settings changed after makeContext() still
 * apply to existing contexts.
 */
#include "doubles/ScriptedBiometrics.h"

#include "platform/Dispatch.h"

#include <utility>

namespace norvanta::platform {

class ScriptedBiometrics::Context final : public BiometricContext {
public:
    // Holds a reference, so the owner must outlive every context it made.
    explicit Context(ScriptedBiometrics& owner) : owner_(owner) {}
    bool canEvaluatePolicy() override {
        std::lock_guard lock(owner_.mutex_);
        return owner_.canEvaluate_;
    }
    BiometryKind biometryType() override {
        std::lock_guard lock(owner_.mutex_);
        // While evaluation is unavailable the kind reads as biometryNone, whatever kind was set.
        return owner_.canEvaluate_ ? owner_.kind_ : biometryNone;
    }
    void evaluatePolicy(const std::string& localizedReason, Reply reply) override {
        owner_.evaluate(localizedReason, std::move(reply));
    }

private:
    ScriptedBiometrics& owner_;
};

std::unique_ptr<BiometricContext> ScriptedBiometrics::makeContext() {
    std::lock_guard lock(mutex_);
    ++contextsMade_;
    return std::make_unique<Context>(*this);
}

void ScriptedBiometrics::evaluate(const std::string& reason, BiometricContext::Reply reply) {
    std::optional<BiometricReply> automatic;
    {
        std::lock_guard lock(mutex_);
        prompts_.push_back(reason);
        // Copied under the lock, because the reply is dispatched after the lock is released.
        automatic = automatic_;
        if (!automatic) {
            waiting_.push_back(std::move(reply));
            return;
        }
    }
    // Even with an automatic answer, the reply never runs inside evaluatePolicy() itself; it runs
    // later on a global-queue thread, outside the lock.
    globalQueue().async([reply = std::move(reply), answer = *automatic] { reply(answer); });
}

void ScriptedBiometrics::setCanEvaluate(bool can) {
    std::lock_guard lock(mutex_);
    canEvaluate_ = can;
}

void ScriptedBiometrics::setBiometryType(BiometryKind kind) {
    std::lock_guard lock(mutex_);
    kind_ = kind;
}

void ScriptedBiometrics::setAutomaticReply(std::optional<BiometricReply> reply) {
    std::lock_guard lock(mutex_);
    automatic_ = std::move(reply);
}

bool ScriptedBiometrics::answerNext(BiometricReply reply) {
    BiometricContext::Reply next;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            return false;
        }
        // The oldest parked reply is answered first, so replies reach evaluations in the order the
        // evaluations arrived.
        next = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
    }
    globalQueue().async([next = std::move(next), reply] { next(reply); });
    return true;
}

std::size_t ScriptedBiometrics::contextsMade() const {
    std::lock_guard lock(mutex_);
    return contextsMade_;
}

std::vector<std::string> ScriptedBiometrics::prompts() const {
    std::lock_guard lock(mutex_);
    return prompts_;
}

std::size_t ScriptedBiometrics::waitingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace norvanta::platform
