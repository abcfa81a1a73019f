/*
 * Tests BiometricAuthManager against the session fixture's scripted biometrics. A manager reads
 * availability and biometry kind from the platform when it is constructed. authenticate completes
 * before it returns, with no prompt, when credentials are missing or the policy cannot be
 * evaluated at that moment. Otherwise it shows one prompt and later delivers the reply on the main
 * thread, mapped either to a BiometricError or to the remembered credentials. The credentials are
 * read when the prompt succeeds, so changes made while it is on screen are what the caller
 * receives. The last test checks the fixed text of each BiometricError.
 */
#include "SessionTestSupport.h"

#include "app/BiometricAuthManager.h"
#include "app/KeychainService.h"

#include <QThread>

#include <optional>

namespace norvanta::app {
namespace {

using platform::BiometricEvaluationError;
using platform::BiometricReply;
using Type = BiometricAuthManager::BiometricType;
using Outcome = std::expected<RememberedCredentials, BiometricError>;

class BiometricAuthTest : public test::SessionTest {
protected:
    // Runs authenticate and returns what its completion received, with whether it arrived before
    // authenticate returned and whether it ran on the main thread.
    struct Call {
        std::optional<Outcome> outcome;
        bool synchronous = false;
        bool onMainThread = false;
    };
    // The Call sits in a shared_ptr because the completion may run later, from the event loop.
    // returned is set just after authenticate returns, so a completion that still sees false ran
    // inside the call. runUntil pumps the loop until an outcome arrives, and if none arrives the
    // copy returned has an empty outcome, which callers check with ASSERT_TRUE.
    Call authenticate(BiometricAuthManager& manager) {
        auto call = std::make_shared<Call>();
        bool returned = false;
        manager.authenticate([call, &returned](Outcome outcome) {
            call->outcome = std::move(outcome);
            call->synchronous = !returned;
            call->onMainThread = platform::mainRunLoop().isMainThread();
        });
        returned = true;
        runUntil([&] { return call->outcome.has_value(); });
        return *call;
    }
};

TEST_F(BiometricAuthTest, AvailabilityAndKindComeFromThePlatformAtCreation) {
    struct Case {
        const char* name;
        bool canEvaluate;
        platform::BiometryKind kind;
        bool available;
        Type type;
    } cases[] = {
        {"no biometry", false, platform::biometryNone, false, Type::None},
        {"fingerprint", true, platform::biometryTouchID, true, Type::TouchID},
        {"face", true, platform::biometryFaceID, true, Type::FaceID},
        {"a kind of biometry we do not know", true, 4, true, Type::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        biometrics.setCanEvaluate(c.canEvaluate);
        biometrics.setBiometryType(c.kind);
        // A fresh manager is built for each row after the fake is configured, because these values
        // are taken at construction.
        BiometricAuthManager manager;
        EXPECT_EQ(manager.isBiometricAvailable(), c.available);
        EXPECT_EQ(manager.biometricType(), c.type);
    }
}

TEST_F(BiometricAuthTest, WithoutBiometricHardwareNothingIsAvailable) {
    platform::installBiometrics(nullptr);  // this machine's own: no biometric hardware
    BiometricAuthManager manager;
    EXPECT_FALSE(manager.isBiometricAvailable());
    EXPECT_EQ(manager.biometricType(), Type::None);
    // Credentials are remembered here so that missing hardware is the only reason left for the
    // notAvailable result.
    remember("pat@example.com", "secret1");
    const Call call = authenticate(manager);
    ASSERT_TRUE(call.outcome);
    EXPECT_EQ(call.outcome->error(), BiometricError::notAvailable);
}

TEST_F(BiometricAuthTest, MissingCredentialsFailAtOnceWithoutAPrompt) {
    BiometricAuthManager manager;
    // Only an e-mail item exists, with no password, which counts as no credentials: the completion
    // runs before authenticate returns and no prompt is shown.
    keychain.add("app.norvanta.credentials", "savedEmail", {'a', '@', 'b'});
    const Call call = authenticate(manager);
    ASSERT_TRUE(call.outcome);
    EXPECT_TRUE(call.synchronous);
    EXPECT_EQ(call.outcome->error(), BiometricError::noCredentialsStored);
    EXPECT_TRUE(biometrics.prompts().empty());
}

TEST_F(BiometricAuthTest, APolicyThatCannotBeEvaluatedIsNotAvailableWhateverTheReason) {
    BiometricAuthManager manager;  // made while biometry was available
    remember("pat@example.com", "secret1");
    biometrics.setCanEvaluate(false);  // e.g. nothing enrolled any more
    const Call call = authenticate(manager);
    ASSERT_TRUE(call.outcome);
    EXPECT_TRUE(call.synchronous);
    // Evaluation is checked again when authenticate is called, so a manager created while biometry
    // worked still fails at once without prompting.
    EXPECT_EQ(call.outcome->error(), BiometricError::notAvailable);
    EXPECT_TRUE(biometrics.prompts().empty());
}

TEST_F(BiometricAuthTest, EveryReplyMapsToItsOutcomeOnTheMainQueue) {
    struct Case {
        const char* name;
        BiometricReply reply;
        std::optional<BiometricError> error;  // nullopt: the credentials
    } cases[] = {
        {"owner verified", BiometricReply::succeeded(), std::nullopt},
        {"user cancelled", BiometricReply::failedWith(BiometricEvaluationError::userCancel),
         BiometricError::userCancelled},
        {"fallback button", BiometricReply::failedWith(BiometricEvaluationError::userFallback),
         BiometricError::userFallback},
        {"biometry not available", BiometricReply::failedWith(BiometricEvaluationError::biometryNotAvailable),
         BiometricError::notAvailable},
        {"biometry not enrolled", BiometricReply::failedWith(BiometricEvaluationError::biometryNotEnrolled),
         BiometricError::notEnrolled},
        {"locked out", BiometricReply::failedWith(BiometricEvaluationError::biometryLockout), BiometricError::lockout},
        {"authentication failed", BiometricReply::failedWith(BiometricEvaluationError::authenticationFailed),
         BiometricError::failed},
        {"cancelled by the system", BiometricReply::failedWith(BiometricEvaluationError::systemCancel),
         BiometricError::failed},
        {"failure without an error", BiometricReply{false, std::nullopt}, BiometricError::failed},
        {"error of another domain with a known code",
         BiometricReply{false, BiometricEvaluationError{BiometricEvaluationError::Domain::other, -2}},
         BiometricError::failed},
    };
    remember("pat@example.com", "secret1");
    // One manager serves every row, and each call raises a fresh prompt that the automatic reply
    // answers; every outcome, success or failure, must arrive after authenticate returns and on
    // the main thread.
    BiometricAuthManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        biometrics.setAutomaticReply(c.reply);
        const Call call = authenticate(manager);
        ASSERT_TRUE(call.outcome);
        EXPECT_FALSE(call.synchronous);
        EXPECT_TRUE(call.onMainThread);
        if (c.error) {
            ASSERT_FALSE(call.outcome->has_value());
            EXPECT_EQ(call.outcome->error(), *c.error);
        } else {
            ASSERT_TRUE(call.outcome->has_value());
            EXPECT_EQ((*call.outcome)->email, "pat@example.com");
            EXPECT_EQ((*call.outcome)->password, "secret1");
        }
    }
    // One prompt per row, and the prompt shows the sign-in reason text to the user.
    EXPECT_EQ(biometrics.prompts().size(), std::size(cases));
    EXPECT_EQ(biometrics.prompts().front(), "Log in to Norvanta");
}

TEST_F(BiometricAuthTest, SuccessHandsOverWhatIsRememberedWhenTheOwnerPasses) {
    remember("old@example.com", "old-password");
    BiometricAuthManager manager;
    // With no automatic reply, the prompt stays pending so the keychain can be changed before
    // answerNext resolves it.
    biometrics.setAutomaticReply(std::nullopt);
    std::optional<Outcome> outcome;
    manager.authenticate([&](Outcome o) { outcome = std::move(o); });
    ASSERT_EQ(biometrics.waitingCount(), 1u);
    // The remembered sign-in changes while the prompt is on screen.
    KeychainService::shared().save(KeychainService::emailKey, "new@example.com");
    KeychainService::shared().save(KeychainService::passwordKey, "new-password");
    biometrics.answerNext(BiometricReply::succeeded());
    ASSERT_TRUE(runUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->has_value());
    // The outcome carries the values saved during the prompt, not those present when authenticate
    // began.
    EXPECT_EQ((*outcome)->email, "new@example.com");
    EXPECT_EQ((*outcome)->password, "new-password");
}

TEST_F(BiometricAuthTest, CredentialsForgottenDuringThePromptAreReportedMissing) {
    remember("pat@example.com", "secret1");
    BiometricAuthManager manager;
    biometrics.setAutomaticReply(std::nullopt);
    std::optional<Outcome> outcome;
    manager.authenticate([&](Outcome o) { outcome = std::move(o); });
    KeychainService::shared().remove(KeychainService::passwordKey);
    biometrics.answerNext(BiometricReply::succeeded());
    ASSERT_TRUE(runUntil([&] { return outcome.has_value(); }));
    // With the password gone at the moment of success, the result is noCredentialsStored rather
    // than a partial pair.
    EXPECT_EQ(outcome->error(), BiometricError::noCredentialsStored);
}

TEST(BiometricErrorTest, EachCaseHasItsText) {
    const std::pair<BiometricError, const char*> cases[] = {
        {BiometricError::notAvailable, "Biometric authentication is not available on this device"},
        {BiometricError::notEnrolled, "No biometric data is enrolled. Please set up Face ID or Touch ID in Settings."},
        {BiometricError::userCancelled, "Authentication was cancelled"},
        {BiometricError::userFallback, "Please enter your password"},
        {BiometricError::lockout, "Biometric authentication is locked. Please try again later or use your password."},
        {BiometricError::failed, "Authentication failed"},
        {BiometricError::noCredentialsStored, "No saved credentials found"},
    };
    for (const auto& [error, text] : cases) {
        // description returns a QString, so each expected UTF-8 literal is converted before
        // comparing.
        EXPECT_EQ(description(error), QString::fromUtf8(text));
    }
}

}  // namespace
}  // namespace norvanta::app
