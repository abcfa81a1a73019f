// The parent settings through its C++ object: the appearance rows and account deletion with its
// error texts.

#include "DashboardTestSupport.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "doubles/LogCapture.h"
#include "parent/dashboard/SettingsViewModel.h"

#include <memory>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

// The deletion request's path; the tests script answers against it and read back the body sent to
// it.
const std::string accountPath = "/api/v1/auth/account";

class SettingsViewTest : public ParentScreenTest {
protected:
    // Signs a parent in and walks the deletion flow up to the password sheet, so every test starts
    // with that sheet open, as the checks of showDeleteAccountPassword below rely on.
    SettingsViewTest() {
        authState.login("session-token", "p-1", "pat@example.com", "");
        view.setAuthState(&authState);
        view.setAppearanceManager(&appearance);
        view.requestAccountDeletion();
        view.continueAccountDeletion();
    }
    // deleteAccount answers asynchronously: the flag is already up when it returns, and the loop
    // then runs until it drops, so the checks that follow see the settled state.
    void deleteAndSettle() {
        view.deleteAccount();
        EXPECT_TRUE(view.isDeletingAccount());
        ASSERT_TRUE(runUntil([&] { return !view.isDeletingAccount(); }));
    }
    app::AuthState authState;
    app::AppearanceManager appearance;
    SettingsViewModel view;
};

TEST_F(SettingsViewTest, FailedDeletionsShowTheirTextsAndKeepTheParentSignedIn) {
    struct Case {
        const char* name;
        Answer answer;
        const char* message;
    };
    // 401, 403 and 404 get fixed texts, a 409 shows the body's error field as given, and a body
    // that is not JSON gives "Unknown error".
    const std::vector<Case> cases = {
        {"wrong password, also after the token refresh", json(401, R"({"error":"Invalid password"})"),
         "Incorrect password. Please try again."},
        {"forbidden", json(403, "{}"), "Access denied"},
        {"not found", json(404, "{}"), "Resource not found"},
        {"the service's message", json(409, R"({"error":"Transfer the family first"})"), "Transfer the family first"},
        {"a body without a message", json(500, "oops"), "Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's answers so each case meets only its own.
        service.clearScript();
        service.on("DELETE", accountPath, c.answer);
        // A failing refresh, so should the client try to renew the session after the 401 it gets
        // no second chance, and that case still ends in the wrong-password text.
        service.on("POST", refreshPath, json(401, "{}"));
        // Lowered first, so the check below proves that this attempt raised the alert, not an
        // earlier one.
        view.setShowDeleteError(false);
        view.setDeleteAccountPassword("hunter2");
        deleteAndSettle();
        EXPECT_EQ(view.deleteAccountError(), c.message);
        EXPECT_TRUE(view.showDeleteError());
        EXPECT_TRUE(view.deleteAccountPassword().isEmpty()) << "the typed password is gone after any answer";
        EXPECT_TRUE(view.showDeleteAccountPassword()) << "the sheet stays open for another attempt";
        // No failed answer, the 401 included, signs the parent out.
        EXPECT_TRUE(authState.isLoggedIn());
    }
}

TEST_F(SettingsViewTest, ATransportFailureShowsItsOwnDescription) {
    // With the service stopped the request fails in transport with no HTTP answer; the text must
    // be non-empty and must not read as the 401 text.
    service.stop();
    view.setDeleteAccountPassword("pw");
    deleteAndSettle();
    EXPECT_TRUE(view.showDeleteError());
    EXPECT_FALSE(view.deleteAccountError().isEmpty());
    EXPECT_NE(view.deleteAccountError(), "Incorrect password. Please try again.");
}

TEST_F(SettingsViewTest, SuccessSendsThePasswordAsTypedThenSignsOutAndCloses) {
    service.on("DELETE", accountPath, json(200, R"({"message":"deleted"})"));
    std::vector<std::string> order;
    // Both signals append to one list, so the order check below shows the sign-out came before the
    // dismissal.
    QObject::connect(&authState, &app::AuthState::isLoggedInChanged, [&] { order.push_back("signed out"); });
    QObject::connect(&view, &SettingsViewModel::dismissRequested, [&] { order.push_back("closed"); });
    // Leading, inner and trailing spaces, so the body check below shows the password is sent
    // untrimmed.
    view.setDeleteAccountPassword(" pass word ");
    EXPECT_TRUE(view.canDelete());
    deleteAndSettle();
    EXPECT_EQ(bodyOf(accountPath), R"({"password":" pass word "})");
    EXPECT_FALSE(view.showDeleteAccountPassword());
    EXPECT_TRUE(view.deleteAccountPassword().isEmpty());
    EXPECT_FALSE(authState.isLoggedIn());
    EXPECT_EQ(order, (std::vector<std::string>{"signed out", "closed"}));
}

// The answer to a deletion belongs to the session it was asked under, not to the screen: closing
// the screen before the answer still ends that session, and a session begun after a sign-out in the
// meantime is another parent's and stays.
TEST_F(SettingsViewTest, AConfirmedDeletionEndsItsSessionWhateverBecameOfTheScreen) {
    // signedIn and parentId are what AuthState must hold once the answer is handled: the first
    // case ends with nobody signed in, the second keeps the later parent.
    struct Case {
        const char* name;
        bool signInAgainMeanwhile;
        bool signedIn;
        const char* parentId;
    };
    const std::vector<Case> cases = {
        {"the screen closed before the answer", false, false, ""},
        {"another parent signed in before the answer", true, true, "p-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The gate holds the deletion's answer until open(), so the screen can be closed and the
        // session changed while the request is in flight.
        Gate answer;
        service.clearScript();
        service.on("DELETE", accountPath, answer.hold(json(200, R"({"message":"deleted"})")));
        // Signs p-1 in again on each pass, since the first case ends signed out.
        authState.login("session-token", "p-1", "pat@example.com", "");
        auto screen = std::make_unique<SettingsViewModel>();
        screen->setAuthState(&authState);
        screen->continueAccountDeletion();
        screen->setDeleteAccountPassword("hunter2");
        screen->deleteAccount();
        // "Cancel" on the password sheet, then "Done": the screen is gone.
        screen->cancelPasswordSheet();
        // Destroys the view model before its request is answered.
        screen.reset();
        if (c.signInAgainMeanwhile) {
            authState.logout();
            authState.login("other-token", "p-2", "sam@example.com", "");
        }
        // Created before the answer is let through, so it catches the line AuthState logs when it
        // refuses to end a session other than the one the deletion was asked under.
        platform::LogCapture log;
        answer.open();
        ASSERT_TRUE(
            runUntil([&] { return !authState.isLoggedIn() || log.contains("[AuthState] endSession ignored"); }));
        EXPECT_EQ(authState.isLoggedIn(), c.signedIn);
        EXPECT_EQ(authState.parentId(), c.parentId);
    }
}

TEST_F(SettingsViewTest, AnEmptyPasswordSendsNothingAndCancelForgetsTheTypedOne) {
    EXPECT_FALSE(view.canDelete());
    view.deleteAccount();
    // Runs any queued work before counting, so a request posted later in the loop would still be
    // counted.
    loop.runPending();
    EXPECT_EQ(service.requestCount(), 0u);
    view.setDeleteAccountPassword("secret");
    view.cancelPasswordSheet();
    EXPECT_TRUE(view.deleteAccountPassword().isEmpty());
    EXPECT_FALSE(view.showDeleteAccountPassword());
}

TEST_F(SettingsViewTest, AppearanceRowsSetTheModeInOrder) {
    const QVariantList modes = view.appearanceModes();
    ASSERT_EQ(modes.size(), 3);
    EXPECT_EQ(modes.at(0).toMap().value("title").toString(), "System");
    EXPECT_EQ(modes.at(2).toMap().value("symbol").toString(), "moon.fill");
    // Index 2 is the third row, the one with the moon symbol; choosing it sets Dark in the manager
    // and stores that name under modeKey in the defaults.
    view.chooseMode(2);
    EXPECT_EQ(appearance.currentMode(), app::AppearanceManager::AppearanceMode::Dark);
    EXPECT_EQ(defaults.string(app::AppearanceManager::modeKey).value_or(""), "Dark");
    EXPECT_EQ(view.version(), "1.0.0");
}

}  // namespace
}  // namespace norvanta::parent::test
