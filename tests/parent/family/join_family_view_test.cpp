// Joining a family through the screen's C++ object: the code field, reading a scanned code, the
// check of the code, the account form and the join's answers.

#include "FamilyTestSupport.h"
#include "app/AuthState.h"
#include "app/signin/RegisterViewModel.h"
#include "parent/family/JoinFamilyViewModel.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

// A check answer for a valid invitation; its family_name and invited_by_name are what familyName()
// and invitedBy() show once the view reaches the account step.
const std::string validAnswer = R"({"valid":true,"family_name":"The Lees","invited_by_name":"Pat Lee"})";

// Each test gets a fresh view model bound to its own AuthState, on a device whose stored session
// token was cleared before either was built; the helpers below take the view through the steps a
// person would: code first, then the account form, then the join.
class JoinFamilyViewTest : public ParentScreenTest {
protected:
    // The view reports a successful join through this state, which is where the tests read whether
    // someone is signed in and with which identity.
    JoinFamilyViewTest() { view.setAuthState(&authState); }

    // validate() must start the check at once, so isValidating() is already true on return; the
    // loop then runs until the answer has been handled. A failed ASSERT here returns only from
    // this helper, so the calling test carries on and its later expectations report the knock-on
    // failures.
    void validateAndSettle() {
        view.validate();
        ASSERT_TRUE(view.isValidating());
        ASSERT_TRUE(runUntil([&] { return !view.isValidating(); }));
    }
    // A valid invitation and a complete form.
    void reachCompleteForm(const std::string& code = "ABC123") {
        // Scripted under the code as given; the default is already upper case, so it matches the
        // path the view requests after upper-casing a typed code.
        service.on("GET", invitePath + "/" + code, json(200, validAnswer));
        view.setInviteCode(QString::fromStdString(code));
        validateAndSettle();
        // A valid answer moves the view to the account form; the seven-character password passes
        // the six-character minimum, so canJoin() holds and a join can be sent.
        ASSERT_TRUE(view.isAccountStep());
        view.setDisplayName("Sam");
        view.setEmail("sam@example.com");
        view.setPassword("secret1");
        view.setConfirmPassword("secret1");
        ASSERT_TRUE(view.canJoin());
    }
    // Same shape as validateAndSettle: join() must set isJoining() before returning, then the loop
    // runs until the service's answer is handled.
    void joinAndSettle() {
        view.join();
        ASSERT_TRUE(view.isJoining());
        ASSERT_TRUE(runUntil([&] { return !view.isJoining(); }));
    }

    // A device on which no parent is signed in yet.
    bool signedOut_ = (client::NetworkService::clearToken(), true);
    // Members initialize in declaration order, so signedOut_ has already cleared the stored token
    // when this state and the view are constructed.
    app::AuthState authState;
    JoinFamilyViewModel view;
};

// Upper-casing is applied to whatever is typed, spaces included, and length is counted on the
// stored text: "abc12" becomes "ABC12", five characters, too short to start a check.
TEST_F(JoinFamilyViewTest, TheCodeIsUpperCasedWholeAndNeedsSixCharacters) {
    view.setInviteCode("abc12");
    EXPECT_EQ(view.inviteCode(), "ABC12");
    EXPECT_FALSE(view.codeLongEnough());
    view.validate();
    EXPECT_FALSE(view.isValidating()) << "five characters start no check";
    // Runs any queued work, so a check posted for later would still show up in the request count.
    loop.runPending();
    EXPECT_EQ(service.requestCount(), 0u);

    view.setInviteCode("abc123");
    EXPECT_EQ(view.inviteCode(), "ABC123");
    EXPECT_TRUE(view.codeLongEnough());

    view.setInviteCode(" abcd1234 ");
    EXPECT_EQ(view.inviteCode(), " ABCD1234 ") << "nothing trims or shortens the code";
}

// Six characters is a minimum: all eight go into the path, upper-cased, and the check is sent
// without an authorization header.
TEST_F(JoinFamilyViewTest, ACodeLongerThanSixIsSentWhole) {
    service.on("GET", invitePath + "/ABCD1234", json(200, validAnswer));
    view.setInviteCode("abcd1234");
    validateAndSettle();
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].path(), invitePath + "/ABCD1234");
    EXPECT_FALSE(service.requests()[0].header("authorization")) << "the check carries no session";
    EXPECT_TRUE(view.isAccountStep());
    EXPECT_EQ(view.familyName(), "The Lees");
    EXPECT_EQ(view.invitedBy(), "Pat Lee");
}

// parseInviteCode takes what follows "code=" up to the next '&' or the next "code=", upper-cased
// and of any length; text without "code=" counts only if it is exactly six characters. For example
// "code=ab12code=zz" yields "AB12", while "abc1234" yields nothing.
TEST_F(JoinFamilyViewTest, ParseInviteCodeReadsTheCodeParameterOrASixCharacterText) {
    struct Case {
        const char* name;
        QString scanned;
        std::optional<QString> code;
    };
    const std::vector<Case> cases = {
        {"a link's code parameter, cut at the next parameter", "https://x.example/join?code=abc123&from=qr", "ABC123"},
        {"the code parameter at the end", "norvanta://join?code=xy7890", "XY7890"},
        {"up to a second code=", "code=ab12code=zz", "AB12"},
        {"no length check on the parameter", "?code=abc", "ABC"},
        {"a text ending in code= gives the empty code", "https://x.example/join?code=", ""},
        {"six characters alone", "abc123", "ABC123"},
        {"five characters", "abc12", std::nullopt},
        {"seven characters", "abc1234", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JoinFamilyViewModel::parseInviteCode(c.scanned), c.code);
    }
}

// Scanning closes the scanner whatever the code holds; an empty parsed code is stored but, being
// under six characters, starts no check.
TEST_F(JoinFamilyViewTest, AScannedEmptyCodeIsStoredButStartsNoCheck) {
    view.setShowScanner(true);
    view.handleScannedCode("https://x.example/join?code=");
    EXPECT_EQ(view.inviteCode(), "");
    EXPECT_FALSE(view.isValidating());
    EXPECT_FALSE(view.showScanner());
}

// A refused check is shown in the invalid card, never the error alert: a reason from the service
// is shown as sent, a plain {"valid":false} gets the default text, and a body the decoder rejects
// shows the decoder's own description.
TEST_F(JoinFamilyViewTest, FailedChecksShowInTheInvalidCardWithoutAnAlert) {
    struct Case {
        const char* name;
        Answer answer;
        std::optional<std::string> text;  // nothing: the decoder's own description
    };
    const std::vector<Case> cases = {
        {"the service's reason", json(404, R"({"valid":false,"error":"Invitation expired"})"), "Invitation expired"},
        {"no reason", json(200, R"({"valid":false})"), "Invalid invite code"},
        {"a body without \"valid\"", json(200, R"({"family_name":"The Lees"})"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case scripts only its own answer, so a leftover answer cannot serve the next check.
        service.clearScript();
        service.on("GET", invitePath + "/ABC123", c.answer);
        view.setInviteCode("abc123");
        validateAndSettle();
        EXPECT_TRUE(view.showsInvalidCard());
        EXPECT_FALSE(view.isAccountStep());
        if (c.text) {
            EXPECT_EQ(view.invalidText(), QString::fromStdString(*c.text));
        } else {
            EXPECT_FALSE(view.invalidText().isEmpty());
            EXPECT_NE(view.invalidText(), "Invalid invite code");
        }
        EXPECT_FALSE(view.showError());
        EXPECT_EQ(view.inviteCode(), "ABC123") << "the typed code stays";
    }
    // The card is cleared only by the next check, not by typing a new code.
    view.setInviteCode("abc124");
    EXPECT_TRUE(view.showsInvalidCard()) << "editing keeps the card until the next check";
}

// change() leaves the account step and empties the code but keeps what was typed in the account
// form; without a valid invitation the form can no longer be sent.
TEST_F(JoinFamilyViewTest, ChangeReturnsToAnEmptyCodeFieldAndKeepsTheAccountFields) {
    reachCompleteForm();
    view.change();
    EXPECT_FALSE(view.isAccountStep());
    EXPECT_FALSE(view.showsInvalidCard());
    EXPECT_EQ(view.inviteCode(), "");
    EXPECT_EQ(view.displayName(), "Sam");
    EXPECT_FALSE(view.canJoin());
}

// canJoin() needs a non-empty name and e-mail, checked for emptiness only, a password of at least
// six characters, a confirmation equal to it and a valid invitation; five characters fail even
// when both match.
TEST_F(JoinFamilyViewTest, CanJoinNeedsEveryFieldMatchingPasswordsAndAValidInvitation) {
    struct Case {
        const char* name;
        QString displayName, email, password, confirm;
        bool canJoin;
    };
    const std::vector<Case> cases = {
        {"complete", "Sam", "sam@example.com", "secret", "secret", true},
        {"a name of spaces counts", "   ", "sam@example.com", "secret", "secret", true},
        {"any e-mail form", "Sam", "not-an-address", "secret", "secret", true},
        {"no name", "", "sam@example.com", "secret", "secret", false},
        {"no e-mail", "Sam", "", "secret", "secret", false},
        {"five-character password", "Sam", "sam@example.com", "secre", "secre", false},
        {"confirmation differs in case", "Sam", "sam@example.com", "Secret", "secret", false},
    };
    // One successful check serves every case, since setting account fields does not leave the
    // account step.
    service.on("GET", invitePath + "/ABC123", json(200, validAnswer));
    view.setInviteCode("ABC123");
    validateAndSettle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setDisplayName(c.displayName);
        view.setEmail(c.email);
        view.setPassword(c.password);
        view.setConfirmPassword(c.confirm);
        EXPECT_EQ(view.canJoin(), c.canJoin);
    }
    // The match row appears once the confirmation has text, and passwordsMatch() compares only the
    // two texts, without the length rule that canJoin() adds.
    view.setPassword("secre");
    view.setConfirmPassword("secre");
    EXPECT_TRUE(view.showsMatchRow());
    EXPECT_TRUE(view.passwordsMatch()) << "short but matching still says \"Passwords match\"";
    view.setConfirmPassword("");
    EXPECT_FALSE(view.showsMatchRow());

    // Leaving the account step drops the invitation, so matching passwords alone no longer allow a
    // join.
    view.change();
    view.setPassword("secret");
    view.setConfirmPassword("secret");
    EXPECT_FALSE(view.canJoin()) << "no valid invitation";
}

// The field shows the code as stored only when it hears of it: a lower-case letter typed over its
// own capital ("ABCDEF", the F selected, then f) leaves the stored code as it was, and the field
// must still be told to show the capital again.
TEST_F(JoinFamilyViewTest, ALetterTypedOverItsOwnCapitalIsGivenBackUpperCased) {
    view.setInviteCode("ABCDEF");
    // Set up after the first value, so it counts only the later changes.
    QSignalSpy changes(&view, &JoinFamilyViewModel::inviteCodeChanged);
    // Upper-casing gives back the stored value, yet the view still signals because the typed text
    // differed from it; when the typed text already equals the stored one there is nothing to
    // correct and no signal.
    view.setInviteCode("ABCDEf");
    EXPECT_EQ(view.inviteCode(), "ABCDEF");
    EXPECT_EQ(changes.count(), 1) << "the field keeps \"ABCDEf\" unless told";
    view.setInviteCode("ABCDEF");
    EXPECT_EQ(changes.count(), 1) << "the field already shows what is stored";
}

// Joining a family creates an account too: its two passwords compare exactly as the account
// creation form compares them, canonically equivalent texts being equal.
TEST_F(JoinFamilyViewTest, ThePasswordsCompareAsAccountCreationComparesThem) {
    // Canonical equivalence decides: "é" as one code point or as "e" plus a combining acute accent
    // match, as do the angstrom sign and the letter it decomposes to; the "fi" ligature is only
    // compatibility-equivalent to "fi", so it does not match, and case and trailing spaces are
    // never folded.
    const struct {
        const char* name;
        QString password;
        QString confirm;
        bool match;
    } cases[] = {
        {"identical", "secret1", "secret1", true},
        {"an accent composed or combined", QStringLiteral("caf\u00e9!1"), QStringLiteral("cafe\u0301!1"), true},
        {"the angstrom sign or the letter", QStringLiteral("\u212bngstr1"), QStringLiteral("\u00c5ngstr1"), true},
        {"letter case", "Secret1", "secret1", false},
        {"a ligature is only compatible", QStringLiteral("\ufb01nale1"), "finale1", false},
        {"a trailing space", "secret1 ", "secret1", false},
    };
    reachCompleteForm();
    // The registration form's other fields are filled so its validity turns only on the two
    // passwords, letting both forms be held to the same expectation.
    app::RegisterViewModel registration;
    registration.setName("Sam");
    registration.setEmail("sam@example.com");
    registration.setPhone("5551234567");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.setPassword(c.password);
        view.setConfirmPassword(c.confirm);
        registration.setPassword(c.password);
        registration.setConfirmPassword(c.confirm);
        EXPECT_EQ(view.passwordsMatch(), c.match);
        EXPECT_EQ(view.canJoin(), c.match);
        EXPECT_EQ(registration.isFormValid(), c.match);
        EXPECT_EQ(registration.showsMismatchWarning(), !c.match);
    }
}

// The code stays editable while it is checked; the join must send the code the service confirmed,
// not what the field holds afterwards.
TEST_F(JoinFamilyViewTest, TheJoinSendsTheCodeTheServiceConfirmed) {
    // The first check's answer is held back while the code is edited; BBBBBB is scripted with
    // another family, so a join that sent the edited code could be told apart.
    service.on("GET", invitePath + "/AAAAAA", gate.hold(json(200, validAnswer)));
    service.on("GET", invitePath + "/BBBBBB", json(200, R"({"valid":true,"family_name":"Someone Else"})"));
    service.on(
        "POST", joinPath,
        json(
            201,
            R"({"message":"ok","token":"t-9","parent_id":"p-9","family_id":"f-1","family_name":"The Lees","role":"member"})"));
    view.setInviteCode("aaaaaa");
    view.validate();
    // The edit lands after the check for AAAAAA was sent and before its answer; validatedCode()
    // keeps the code the answer was for.
    view.setInviteCode("bbbbbb");
    gate.open();
    ASSERT_TRUE(runUntil([&] { return !view.isValidating(); }));
    ASSERT_TRUE(view.isAccountStep());
    EXPECT_EQ(view.validatedCode(), "AAAAAA");
    view.setDisplayName("Sam");
    view.setEmail("sam@example.com");
    view.setPassword("secret1");
    view.setConfirmPassword("secret1");
    joinAndSettle();
    // The body the join sent must carry the confirmed code, not the field's current BBBBBB.
    const auto body = nlohmann::json::parse(bodyOf(joinPath));
    EXPECT_EQ(body.at("invite_code"), "AAAAAA");
}

// A refused or undecodable join shows an alert whose text depends on the status: 409 always reads
// "Email already registered", other failures use the service's error text when the body holds one
// and the generic text otherwise, and a 201 the decoder rejects shows the decoder's description.
// Nothing is signed in or stored, and the form keeps its values for another try.
TEST_F(JoinFamilyViewTest, FailedJoinsShowTheirTextAndKeepEverything) {
    struct Case {
        const char* name;
        Answer answer;
        std::optional<std::string> message;  // nothing: the decoder's own description
    };
    const std::vector<Case> cases = {
        {"409 whatever its body", json(409, R"({"error":"duplicate"})"), "Email already registered"},
        {"4xx with the service's text", json(410, R"({"error":"Invitation has expired"})"), "Invitation has expired"},
        {"4xx without a body", json(400, ""), "Failed to join family"},
        {"5xx with a body that is no error record", json(500, "<html>"), "Failed to join family"},
        {"success without \"role\"",
         json(201, R"({"message":"ok","token":"t","parent_id":"p","family_id":"f","family_name":"n"})"), std::nullopt},
    };
    reachCompleteForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearScript();
        service.on("POST", joinPath, c.answer);
        // Hides the previous case's alert so showError() afterwards reflects this case's join
        // alone.
        view.setShowError(false);
        joinAndSettle();
        EXPECT_TRUE(view.showError());
        if (c.message) {
            EXPECT_EQ(view.errorMessage(), QString::fromStdString(*c.message));
        } else {
            EXPECT_FALSE(view.errorMessage().isEmpty());
        }
        EXPECT_FALSE(authState.isLoggedIn());
        EXPECT_FALSE(client::NetworkService::loadToken()) << "a failure stores nothing";
        EXPECT_TRUE(view.isAccountStep());
        EXPECT_EQ(view.email(), "sam@example.com");
        EXPECT_EQ(view.password(), "secret1");
    }
}

// On success the session takes the parent id from the answer but the e-mail and name from the
// form, the token is stored and the view signals dismissed; the body carries exactly the confirmed
// code and three of the account values, with no session header.
TEST_F(JoinFamilyViewTest, ASuccessfulJoinSignsInWithTheTypedIdentityAndCloses) {
    service.on(
        "POST", joinPath,
        json(
            201,
            R"({"message":"Joined","token":"joined-token","parent_id":"p-9","family_id":"f-1","family_name":"The Lees","role":"member"})"));
    bool dismissed = false;
    // Connected before the join so the dismissal is caught when it happens.
    QObject::connect(&view, &JoinFamilyViewModel::dismissed, [&] { dismissed = true; });
    reachCompleteForm();
    joinAndSettle();
    EXPECT_FALSE(view.showError()) << view.errorMessage().toStdString();
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(authState.isLoggedIn());
    EXPECT_EQ(authState.parentId(), "p-9");
    EXPECT_EQ(authState.email(), "sam@example.com");
    EXPECT_EQ(authState.name(), "Sam");
    EXPECT_EQ(client::NetworkService::loadToken(), "joined-token");
    const auto body = nlohmann::json::parse(bodyOf(joinPath));
    EXPECT_EQ(body,
              nlohmann::json::parse(
                  R"({"invite_code":"ABC123","email":"sam@example.com","password":"secret1","display_name":"Sam"})"));
    EXPECT_FALSE(service.requests().back().header("authorization")) << "the join carries no session";
}

// The service accepted the join, so the account exists and the invitation is used up, but the
// device's keychain would not keep the session (its prompt cancelled, say). "Please try again" would
// only lead to "This invite code has already been used": the sheet says the account exists, and its
// button hands the joined address to sign-in and closes. A join the service refused keeps the usual
// "Error" alert, whose "OK" leaves the sheet open for another try.
TEST_F(JoinFamilyViewTest, AJoinTheDeviceCannotKeepSaysTheAccountExistsAndLeadsToSignIn) {
    // A keychain that refuses to store the token makes an accepted join impossible to keep; the
    // two join answers are served in the order scripted, so the first join is refused and the
    // second accepted.
    app::test::RefusingKeychain refusing;
    platform::installKeychain(&refusing);
    service.on("POST", joinPath, json(410, R"({"error":"Invitation has expired"})"));
    service.on(
        "POST", joinPath,
        json(
            201,
            R"({"message":"Joined","token":"joined-token","parent_id":"p-9","family_id":"f-1","family_name":"The Lees","role":"member"})"));
    QSignalSpy signIn(&view, &JoinFamilyViewModel::signInRequested);
    QSignalSpy dismissed(&view, &JoinFamilyViewModel::dismissed);
    reachCompleteForm();

    joinAndSettle();
    ASSERT_TRUE(view.showError());
    EXPECT_FALSE(view.accountCreated());
    EXPECT_EQ(view.alertTitle(), "Error");
    EXPECT_EQ(view.alertButtonText(), "OK");
    // After a refused join, closing the alert only hides it: no sign-in request and no dismissal.
    view.closeAlert();
    EXPECT_FALSE(view.showError());
    EXPECT_EQ(dismissed.count(), 0) << "a refused join leaves the form for another try";
    EXPECT_EQ(signIn.count(), 0);

    joinAndSettle();
    ASSERT_TRUE(view.showError());
    EXPECT_TRUE(view.accountCreated());
    EXPECT_EQ(view.alertTitle(), "Account Created");
    EXPECT_EQ(view.errorMessage(),
              "Your account was created and you have joined the family, but this device could not keep you signed "
              "in. Please sign in with your email and password.");
    EXPECT_EQ(view.alertButtonText(), "Sign In");
    EXPECT_FALSE(authState.isLoggedIn());
    EXPECT_EQ(dismissed.count(), 0) << "the sheet stays until the person has read why";

    // Editing the field after the accepted join must not change the address handed to sign-in.
    view.setEmail("changed@example.com");
    view.closeAlert();
    EXPECT_FALSE(view.showError());
    ASSERT_EQ(signIn.count(), 1);
    EXPECT_EQ(signIn.at(0).at(0).toString(), "sam@example.com") << "the address the account was made with";
    EXPECT_EQ(dismissed.count(), 1);
    // Only the two joins reached the service; the Sign In button sends no further request.
    EXPECT_EQ(requestsTo(joinPath), 2u);
    // Puts back the fixture's keychain so the refusing one, a local, is not left installed once it
    // is destroyed.
    platform::installKeychain(&keychain);
}

}  // namespace
}  // namespace norvanta::parent::test
