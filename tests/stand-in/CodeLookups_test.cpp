// Codes and identifiers that anyone may try (an invitation code, an enrolment code or id) cannot be
// guessed one after another: each address may fail only so many look-ups within a window, then
// waits, and the right code works once the wait is over; and all addresses together may fail only
// so many, however many there are. Time is virtual.

#include <nlohmann/json.hpp>

#include "Secrets.h"
#include "StandInTestSupport.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

class CodeLookupTest : public StandInTest {
protected:
    ServiceReply ask(const std::string& method, const std::string& path, const std::string& body,
                     const std::string& source, const std::string& token = {}) {
        return server->service().handle({method, "/api/v1" + path, token.empty() ? "" : "Bearer " + token, body, source});
    }
    // A parent of a new family invites someone: the invitation's code, empty when it failed.
    std::string invitedByNewParent() {
        registerParent("pat@example.com", "Pat");
        auto created =
            run<records::CreateInvitationResponse>([&](auto done) { client->createInvitation(std::nullopt, done); });
        EXPECT_TRUE(created) << describe(created);
        return created ? created->inviteCode : std::string();
    }
};

std::string joinBody(const std::string& code, const std::string& email) {
    return nlohmann::json{{"invite_code", code}, {"email", email}, {"password", "joiner-pass"}, {"display_name", "Jo"}}
        .dump();
}

std::string completeBody(const std::string& code) {
    return nlohmann::json{{"enrollment_code", code}, {"device_name", "Tablet"}}.dump();
}

// For each kind of look-up: an address that has failed as often as it may gets 429 with
// Retry-After, even for the right code, and with the route's usual kind of body (the join screen
// reads an invitation check's verdict whatever its status); another address is not held up; a
// second before the wait is over it still holds, and then the right code works. Look-ups that find
// what they look for cost nothing, however many.
TEST_F(CodeLookupTest, AnAddressThatFailedItsShareOfLookUpsWaitsAndThenTheRightCodeWorks) {
    registerParent("pat@example.com", "Pat");
    const std::string token = currentToken();
    const std::size_t limit = options.limits.failedCodeLookupsPerSource;

    struct Lookup {
        const char* name;
        std::string method;
        std::function<std::string(bool right)> path;
        std::function<std::string(bool right)> body;
        int wrongStatus;
        int rightStatus;
        bool repeatable;  // the right look-up can be made again and again
        bool verdictBody;  // answered with a ValidateInviteResponse rather than an error
    };
    // Each look-up gets a code, an enrolment or an invitation of its own.
    std::vector<std::string> invitations;
    for (int i = 0; i < 2; ++i) {
        auto created =
            run<records::CreateInvitationResponse>([&](auto done) { client->createInvitation(std::nullopt, done); });
        ASSERT_TRUE(created) << describe(created);
        invitations.push_back(created->inviteCode);
    }
    auto scanned = startEnrollment();
    int joiner = 0;
    const Lookup lookups[] = {
        // The enrolment code first: it lives ten minutes, and each case moves the clock on by a wait.
        {"enrolment completion", "POST", [](bool) { return std::string("/enrollment/complete"); },
         [&](bool right) { return completeBody(right ? scanned.enrollmentCode : "ZZZZZZ"); }, 400, 200, false, false},
        {"invitation check", "GET", [&](bool right) { return "/family/invite/" + (right ? invitations[0] : "ZZZZZZ"); },
         [](bool) { return std::string(); }, 404, 200, true, true},
        {"join", "POST", [](bool) { return std::string("/family/join"); },
         [&](bool right) {
             return joinBody(right ? invitations[1] : "ZZZZZZ", "jo" + std::to_string(++joiner) + "@example.com");
         },
         400, 201, false, false},
    };

    int address = 0;
    for (const Lookup& l : lookups) {
        const std::string guesser = "10.9.0." + std::to_string(++address);
        auto lookUp = [&](bool right, const std::string& from) {
            return ask(l.method, l.path(right), l.body(right), from, token);
        };
        if (l.repeatable) {
            for (std::size_t i = 0; i < 3 * limit; ++i) ASSERT_EQ(lookUp(true, guesser).status, l.rightStatus) << l.name;
        }
        for (std::size_t i = 0; i < limit; ++i) {
            ASSERT_EQ(lookUp(false, guesser).status, l.wrongStatus) << l.name << ", wrong look-up " << i + 1;
        }
        auto refused = lookUp(true, guesser);
        EXPECT_EQ(refused.status, 429) << l.name << ": " << refused.body;
        EXPECT_GT(refused.retryAfter, 0s) << l.name;
        EXPECT_LE(refused.retryAfter, options.codeLookupWindow) << l.name;
        if (l.verdictBody) {
            auto verdict = records::read<records::ValidateInviteResponse>(refused.body);
            ASSERT_TRUE(verdict) << l.name << ": " << refused.body;
            EXPECT_FALSE(verdict->valid) << l.name;
            EXPECT_EQ(verdict->error, "Too many wrong codes; try again in " +
                                          std::to_string(refused.retryAfter.count()) + " seconds")
                << l.name;
        } else {
            auto error = records::read<records::ErrorResponse>(refused.body);
            ASSERT_TRUE(error) << l.name << ": " << refused.body;
            EXPECT_EQ(error->error, "Too many wrong codes; try again in " +
                                        std::to_string(refused.retryAfter.count()) + " seconds")
                << l.name;
        }
        EXPECT_EQ(lookUp(false, "10.9.1." + std::to_string(address)).status, l.wrongStatus)
            << l.name << ": another address is held up";

        loop.advance(refused.retryAfter - 1s);
        EXPECT_EQ(lookUp(true, guesser).status, 429) << l.name << ": a second before the wait is over";
        loop.advance(1s);
        auto after = lookUp(true, guesser);
        EXPECT_EQ(after.status, l.rightStatus) << l.name << " after the wait: " << after.body;
    }
}

// A device asks after its enrolment by the id only it was given, which nobody guesses: it is
// answered however many look-ups its address or all addresses together have failed, and a wrong
// id costs nothing either.
TEST_F(CodeLookupTest, AnEnrolmentStatusIsAnsweredWhileCodeLookUpsWait) {
    registerParent("pat@example.com", "Pat");
    auto polled = startEnrollment();
    const std::string device = "10.40.0.1";
    auto status = [&](const std::string& id) { return ask("GET", "/enrollment/status/" + id, "", device); };
    for (std::size_t i = 0; i < 3 * options.limits.failedCodeLookupsPerSource; ++i) {
        ASSERT_EQ(status(randomUuid()).status, 404) << "unknown id " << i + 1;
    }
    for (std::size_t i = 0; i < options.limits.failedCodeLookupsOverall; ++i) {
        ASSERT_EQ(ask("GET", "/family/invite/ZZZZZZ", "", "10.41." + std::to_string(i / 250) + "." +
                                                           std::to_string(i % 250))
                      .status,
                  404);
    }
    ASSERT_EQ(ask("GET", "/family/invite/ZZZZZZ", "", device).status, 429) << "code look-ups do not wait";
    auto answer = status(polled.deviceId);
    ASSERT_EQ(answer.status, 200) << answer.body;
    auto record = records::read<records::EnrollmentStatusResponse>(answer.body);
    ASSERT_TRUE(record) << answer.body;
    EXPECT_EQ(record->status, "pending");
    EXPECT_EQ(status(randomUuid()).status, 404);
}

// Guessing from ever more addresses, each far below its own limit, runs into a bound on all of
// them together: addresses that have failed lately share what is left once those that have not
// are set aside; an address that has failed none may still look its code up, and look-ups that
// find what they look for cost nothing; once the whole bound is spent, everyone waits, a right
// code included, until the oldest failures leave the window.
TEST_F(CodeLookupTest, FailedLookUpsFromAllAddressesTogetherAreBounded) {
    const std::string code = invitedByNewParent();
    ASSERT_FALSE(code.empty());
    const std::string right = "/family/invite/" + code;
    const std::size_t overall = options.limits.failedCodeLookupsOverall;
    const std::size_t held = options.limits.codeLookupsHeldForNewAddresses;
    ASSERT_LT(held, overall);
    int address = 0;
    auto nextAddress = [&] {
        ++address;
        return "10.20." + std::to_string(address / 250) + "." + std::to_string(address % 250);
    };

    // Two wrong codes from each new address, until one is told to wait.
    std::size_t failed = 0;
    ServiceReply refused;
    while (failed <= overall) {
        const std::string guesser = nextAddress();
        refused = ask("GET", "/family/invite/ZZZZZZ", "", guesser);
        ASSERT_EQ(refused.status, 404) << "first guess from a new address, after " << failed << " failed";
        ++failed;
        refused = ask("GET", "/family/invite/ZZZZZZ", "", guesser);
        if (refused.status == 429) break;
        ASSERT_EQ(refused.status, 404) << refused.body;
        ++failed;
    }
    // The refused address's own first guess came as a new address's, from what is set aside.
    EXPECT_EQ(failed, overall - held + 1) << "failed look-ups let through before the first wait";
    EXPECT_EQ(refused.status, 429) << refused.body;
    EXPECT_GT(refused.retryAfter, 0s);
    EXPECT_LE(refused.retryAfter, options.codeLookupWindow);

    // An address that failed none lately looks its code up, again and again at no cost; then new
    // addresses fail the rest, and after that the right code from yet another address waits too.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ask("GET", right, "", nextAddress()).status, 200) << i;
    while (failed < overall) {
        ASSERT_EQ(ask("GET", "/family/invite/ZZZZZZ", "", nextAddress()).status, 404) << "after " << failed << " failed";
        ++failed;
    }
    const std::string late = nextAddress();
    auto waiting = ask("GET", right, "", late);
    EXPECT_EQ(waiting.status, 429) << waiting.body;
    ASSERT_GT(waiting.retryAfter, 0s);

    loop.advance(waiting.retryAfter);
    auto after = ask("GET", right, "", late);
    EXPECT_EQ(after.status, 200) << after.body;
}

// Everyone waits once failed look-ups from all addresses reach the bound; addresses that try code
// after code meanwhile count as having failed lately, so once the oldest failures leave the window
// they share only what is not held back, while a person who asked again and again for their right
// code meanwhile still looks it up from the held-back share. A person told to wait hears that code
// checks are paused for everyone, and for how long, in the verdict the join screen reads and in
// the join's error.
TEST_F(CodeLookupTest, GuessersWhoAskWhileEveryoneWaitsLeaveTheHeldShareToNewAddresses) {
    const std::string code = invitedByNewParent();
    ASSERT_FALSE(code.empty());
    const std::string right = "/family/invite/" + code;
    const std::size_t overall = options.limits.failedCodeLookupsOverall;
    const std::size_t held = options.limits.codeLookupsHeldForNewAddresses;
    auto wrong = [&](const std::string& from, const std::string& code = "ZZZZZZ") {
        return ask("GET", "/family/invite/" + code, "", from).status;
    };
    auto at = [](int block, std::size_t i) {
        return "10." + std::to_string(block) + "." + std::to_string(i / 250) + "." + std::to_string(i % 250);
    };

    for (std::size_t i = 0; i < overall; ++i) ASSERT_EQ(wrong(at(30, i)), 404) << "after " << i << " failed";
    // As many addresses as the bound takes guess while everyone waits, none of them let through.
    const std::size_t guessers = overall;
    loop.advance(options.codeLookupWindow / 5);
    for (std::size_t i = 0; i < guessers; ++i) {
        ASSERT_EQ(wrong(at(31, i), "ZZZZZY"), 429) << "guesser " << i;
        ASSERT_EQ(wrong(at(31, i), "ZZZZZX"), 429) << "guesser " << i;
    }
    const std::string person = at(32, 0);
    auto paused = ask("GET", right, "", person);
    for (int again = 0; again < 3; ++again) ASSERT_EQ(ask("GET", right, "", person).status, 429);
    ASSERT_EQ(paused.status, 429) << paused.body;
    auto verdict = records::read<records::ValidateInviteResponse>(paused.body);
    ASSERT_TRUE(verdict) << paused.body;
    EXPECT_FALSE(verdict->valid);
    const std::string pausedText =
        "Too many wrong codes have been tried lately, so code checks are paused for everyone; try again in " +
        std::to_string(paused.retryAfter.count()) + " seconds";
    EXPECT_EQ(verdict->error, pausedText);
    auto join = ask("POST", "/family/join", joinBody(code, "jo@example.com"), at(32, 1));
    ASSERT_EQ(join.status, 429) << join.body;
    auto error = records::read<records::ErrorResponse>(join.body);
    ASSERT_TRUE(error) << join.body;
    EXPECT_EQ(error->error, pausedText);

    // The first failures leave the window; the guessers' refused look-ups are still in it. Each
    // guesser tries once more: they have all failed lately, so they share what is not held back.
    loop.advance(options.codeLookupWindow - options.codeLookupWindow / 5);
    std::size_t failed = 0;
    for (std::size_t i = 0; i < guessers; ++i) {
        const int status = wrong(at(31, i));
        ASSERT_TRUE(status == 404 || status == 429) << status;
        if (status == 404) ++failed;
    }
    EXPECT_EQ(failed, overall - held) << "failed look-ups the guessers made once the window moved on";
    auto asked = ask("GET", right, "", person);
    EXPECT_EQ(asked.status, 200) << "the person who asked while everyone waited: " << asked.body;
    for (std::size_t i = 0; i < 3; ++i) {
        auto fresh = ask("GET", right, "", at(33, i));
        EXPECT_EQ(fresh.status, 200) << "a new address with the right code: " << fresh.body;
    }
}

// The join screen's own client hears why: its check of the code is delivered as a verdict with the
// stand-in's words, and the join fails with them.
TEST_F(CodeLookupTest, TheJoinScreenHearsItMustWait) {
    registerParent("pat@example.com", "Pat");
    auto created =
        run<records::CreateInvitationResponse>([&](auto done) { client->createInvitation(std::nullopt, done); });
    ASSERT_TRUE(created) << describe(created);
    client::NetworkService::clearToken();
    for (std::size_t i = 0; i < options.limits.failedCodeLookupsPerSource; ++i) {
        auto wrong = run<records::ValidateInviteResponse>([&](auto done) { client->validateInvite("ZZZZZZ", done); });
        ASSERT_TRUE(wrong) << describe(wrong);
        ASSERT_EQ(wrong->error, "Invalid invite code") << i;
    }
    const std::string wait =
        "Too many wrong codes; try again in " + std::to_string(options.codeLookupWindow.count()) + " seconds";
    auto verdict =
        run<records::ValidateInviteResponse>([&](auto done) { client->validateInvite(created->inviteCode, done); });
    ASSERT_TRUE(verdict) << describe(verdict);
    EXPECT_FALSE(verdict->valid);
    EXPECT_EQ(verdict->error, wait);
    auto joined = run<records::JoinFamilyResponse>(
        [&](auto done) { client->joinFamily(created->inviteCode, "jo@example.com", "joiner-pass", "Jo", done); });
    EXPECT_EQ(networkError(joined), NetworkError::serverError(wait));

    loop.advance(options.codeLookupWindow);
    joined = run<records::JoinFamilyResponse>(
        [&](auto done) { client->joinFamily(created->inviteCode, "jo@example.com", "joiner-pass", "Jo", done); });
    EXPECT_TRUE(joined) << describe(joined);
}

}  // namespace
}  // namespace norvanta::standin::testing
