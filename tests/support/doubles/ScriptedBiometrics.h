#pragma once

#include "platform/Biometrics.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace norvanta::platform {

// A controllable stand-in for tests. Its availability, kind and replies are set by the test; every
// evaluation is recorded. With an automatic reply set, each evaluation gets it on a global-queue
// thread; without one, evaluations wait until the test answers them (answerNext), so a test can
// change the world while the prompt is "on screen". Safe to use from any thread.
class ScriptedBiometrics final : public Biometrics {
public:
    std::unique_ptr<BiometricContext> makeContext() override;

    void setCanEvaluate(bool can);
    void setBiometryType(BiometryKind kind);
    // The reply every later evaluation receives; nullopt makes them wait for answerNext().
    void setAutomaticReply(std::optional<BiometricReply> reply);

    // Delivers `reply` to the oldest waiting evaluation on a global-queue thread; false when none
    // waits.
    bool answerNext(BiometricReply reply);

    std::size_t contextsMade() const;
    // The reasons given to every evaluation so far, in order.
    std::vector<std::string> prompts() const;
    std::size_t waitingCount() const;

private:
    class Context;
    friend class Context;
    void evaluate(const std::string& reason, BiometricContext::Reply reply);

    mutable std::mutex mutex_;
    bool canEvaluate_ = true;
    BiometryKind kind_ = biometryFaceID;
    std::optional<BiometricReply> automatic_ = BiometricReply::succeeded();
    std::size_t contextsMade_ = 0;
    std::vector<std::string> prompts_;
    std::vector<BiometricContext::Reply> waiting_;
};

}  // namespace norvanta::platform
