// Families (invitations, joining, permissions, removal) and the home network of the stand-in,
// through our client.

#include "StandInTestSupport.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

// Each helper hands one client call to run, along with the completion callback run supplies, and
// returns the Result that run delivers.
class FamilyTest : public StandInTest {
protected:
    Result<records::FamilyResponse> family() {
        return run<records::FamilyResponse>([&](auto done) { client->getFamily(done); });
    }
    // A failed creation fails the test without stopping it, and the caller gets an empty code; any
    // validate or join with that code then fails as well.
    std::string invite() {
        auto result =
            run<records::CreateInvitationResponse>([&](auto done) { client->createInvitation(std::nullopt, done); });
        EXPECT_TRUE(result) << describe(result);
        return result ? result->inviteCode : std::string();
    }
    Result<records::ValidateInviteResponse> validate(const std::string& code) {
        return run<records::ValidateInviteResponse>([&](auto done) { client->validateInvite(code, done); });
    }
    // The default address differs from the primary parent's, so a join is refused only when a test
    // passes the primary's own address on purpose.
    Result<records::JoinFamilyResponse> join(const std::string& code, const std::string& email = "jo@example.com") {
        return run<records::JoinFamilyResponse>(
            [&](auto done) { client->joinFamily(code, email, "joiner-pass", "Jo", done); });
    }

    // A primary parent (Pat) and a second parent (Jo) who joined with an invitation.
    void makeFamilyOfTwo() {
        // The primary parent's session is saved here so that tests can switch back to it with
        // useToken after acting as the second parent.
        registerParent("pat@example.com", "Pat");
        patToken = currentToken();
        // The join's token is only stored. The family loaded below comes with the session still in
        // use, which is the primary parent's.
        auto joined = join(invite());
        ASSERT_TRUE(joined) << describe(joined);
        joToken = joined->token;
        auto loaded = family();
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->members.size(), 2u);
        // The joiner is assumed to be at index 1. The other tests show that the primary parent is
        // listed first and joined members after.
        joMemberId = loaded->members[1].id;
    }

    // Tests switch between these two sessions with useToken; the session in use decides who each
    // client call acts as.
    std::string patToken;
    std::string joToken;
    // Member id taken from the family listing; permission and removal calls take this id.
    std::string joMemberId;
};

TEST_F(FamilyTest, RegistrationMakesAFamilyWithItsPrimaryParent) {
    auto account = registerParent("pat@example.com", "Pat");
    auto loaded = family();
    ASSERT_TRUE(loaded) << describe(loaded);
    ASSERT_TRUE(loaded->family);
    EXPECT_EQ(loaded->family->name, "Pat's Family");
    EXPECT_EQ(loaded->family->primaryParentId, account.parentId);
    // Only the primary parent gets pendingInvitations at all. For the primary it is present even
    // when empty, while for another member it is absent.
    EXPECT_TRUE(loaded->isPrimary);
    ASSERT_EQ(loaded->members.size(), 1u);
    EXPECT_EQ(loaded->members[0].role, "primary");
    EXPECT_EQ(loaded->members[0].email, "pat@example.com");
    ASSERT_TRUE(loaded->pendingInvitations);
    EXPECT_TRUE(loaded->pendingInvitations->empty());
}

TEST_F(FamilyTest, InvitationIsValidatedJoinedAndThenUsedUp) {
    registerParent("pat@example.com", "Pat");
    auto created =
        run<records::CreateInvitationResponse>([&](auto done) { client->createInvitation(std::nullopt, done); });
    ASSERT_TRUE(created) << describe(created);
    // Both invitation fields can be compared exactly because the loop's clock is virtual and the
    // code is embedded verbatim in qrData.
    EXPECT_EQ(created->inviteCode.size(), 6u);
    EXPECT_EQ(created->expiresAt, "2026-01-02T00:00:00Z");
    EXPECT_EQ(created->qrData, "norvanta://join?code=" + created->inviteCode);
    auto pending = family();
    ASSERT_TRUE(pending && pending->pendingInvitations);
    ASSERT_EQ(pending->pendingInvitations->size(), 1u);
    EXPECT_EQ((*pending->pendingInvitations)[0].inviteCode, created->inviteCode);

    // Validation and joining are done with no session, as a parent who has not signed in yet would
    // do them.
    client::NetworkService::clearToken();  // the joining parent has no session
    auto valid = validate(created->inviteCode);
    ASSERT_TRUE(valid) << describe(valid);
    EXPECT_TRUE(valid->valid);
    EXPECT_EQ(valid->familyName, "Pat's Family");
    EXPECT_EQ(valid->invitedBy, "Pat");

    auto joined = join(created->inviteCode);
    ASSERT_TRUE(joined) << describe(joined);
    EXPECT_EQ(joined->familyName, "Pat's Family");
    EXPECT_EQ(joined->role, "member");

    auto used = validate(created->inviteCode);
    // A used code still produces a successful response: the refusal is carried in valid and error.
    // A join with the same code fails as a server error instead.
    ASSERT_TRUE(used) << "the verdict is delivered whatever the status";
    EXPECT_FALSE(used->valid);
    EXPECT_EQ(used->error, "This invite code has already been used");
    // A fresh address is used so that the only reason left for the refusal is the used code, not a
    // duplicate account.
    EXPECT_EQ(networkError(join(created->inviteCode, "other@example.com")),
              NetworkError::serverError("This invite code has already been used"));

    // The new parent signs in with the session the join gave.
    useToken(joined->token);
    auto seen = family();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->isPrimary);
    EXPECT_FALSE(seen->pendingInvitations) << "only the primary parent sees invitations";
    ASSERT_EQ(seen->members.size(), 2u);
    EXPECT_EQ(seen->members[1].displayName, "Jo");
    // The joined member records the primary parent's id as the one who invited it.
    EXPECT_EQ(seen->members[1].invitedBy, seen->family->primaryParentId);
}

TEST_F(FamilyTest, InvitationCodesThatCannotBeUsed) {
    registerParent("pat@example.com");
    // A six-character code that was never issued.
    auto unknown = validate("ZZZZZZ");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->valid);
    EXPECT_EQ(unknown->error, "Invalid invite code");

    std::string expiring = invite();
    // The clock is advanced by exactly the lifetime, no more, and the code already counts as
    // expired.
    loop.advance(options.invitationLifetime);
    auto expired = validate(expiring);
    ASSERT_TRUE(expired);
    EXPECT_FALSE(expired->valid);
    EXPECT_EQ(expired->error, "This invite code has expired");
    EXPECT_EQ(networkError(join(expiring)), NetworkError::serverError("This invite code has expired"));

    std::string cancelled = invite();
    ASSERT_TRUE(run<void>([&](auto done) { client->cancelInvitation(cancelled, done); }));
    EXPECT_FALSE(validate(cancelled)->valid);
    // A second cancel of the same code finds nothing to cancel and comes back as not found.
    EXPECT_EQ(networkError(run<void>([&](auto done) { client->cancelInvitation(cancelled, done); })),
              NetworkError::notFound());

    std::string fresh = invite();
    // This join is refused because the address already has an account. The next line shows that
    // the refusal did not use up the invitation.
    EXPECT_EQ(networkError(join(fresh, "pat@example.com")), NetworkError::serverError("Email already registered"));
    EXPECT_TRUE(validate(fresh)->valid) << "a refused join leaves the invitation usable";
}

TEST_F(FamilyTest, OnlyThePrimaryParentManagesTheFamily) {
    makeFamilyOfTwo();
    useToken(joToken);
    // Each management call made with the second parent's session is refused as forbidden, not as
    // not found.
    EXPECT_EQ(networkError(run<records::CreateInvitationResponse>(
                  [&](auto done) { client->createInvitation(std::nullopt, done); })),
              NetworkError::forbidden());
    EXPECT_EQ(networkError(run<void>([&](auto done) {
                  client->updateMemberPermissions(joMemberId, false, std::nullopt, std::nullopt, done);
              })),
              NetworkError::forbidden());
    EXPECT_EQ(networkError(run<void>([&](auto done) { client->removeFamilyMember(joMemberId, done); })),
              NetworkError::forbidden());

    useToken(patToken);
    auto loaded = family();
    ASSERT_TRUE(loaded);
    // The primary parent's own member entry is at index 0. Removing it is forbidden even to the
    // primary parent.
    const std::string patMemberId = loaded->members[0].id;
    EXPECT_EQ(networkError(run<void>([&](auto done) { client->removeFamilyMember(patMemberId, done); })),
              NetworkError::forbidden());
}

TEST_F(FamilyTest, PermissionsDecideWhatAMemberMayChange) {
    makeFamilyOfTwo();
    auto sam = createChild("Sam");
    // The parameters after the member id are, in order: device permission, policy permission, and
    // a third flag. Setting the third flag false cuts off the children listing but not the family
    // view. An absent value leaves that permission as it was.
    std::string device = enrollDevice(sam.id);

    ASSERT_TRUE(run<void>(
        [&](auto done) { client->updateMemberPermissions(joMemberId, std::nullopt, false, std::nullopt, done); }));
    auto loaded = family();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->members[1].canManagePolicies);
    EXPECT_TRUE(loaded->members[1].canManageDevices) << "absent flags are left as they were";

    // With policies off but devices still on, blocking a domain is refused while reading the child
    // and unlinking its device still succeed.
    useToken(joToken);
    EXPECT_EQ(networkError(run<records::ChildPolicy>(
                  [&](auto done) { client->blockChildDomain(sam.id, "games.example", done); })),
              NetworkError::forbidden());
    EXPECT_TRUE(run<records::ChildProfileWithDevices>([&](auto done) { client->getChild(sam.id, done); }));
    EXPECT_TRUE(run<void>([&](auto done) { client->unlinkDeviceFromChild(sam.id, device, done); }));

    useToken(patToken);
    ASSERT_TRUE(run<void>(
        [&](auto done) { client->updateMemberPermissions(joMemberId, false, std::nullopt, std::nullopt, done); }));
    useToken(joToken);
    // The device was already unlinked above, but with device permission off the delete is refused
    // as forbidden.
    EXPECT_EQ(networkError(run<void>([&](auto done) { client->deleteDevice(device, done); })),
              NetworkError::forbidden());

    useToken(patToken);
    ASSERT_TRUE(run<void>(
        [&](auto done) { client->updateMemberPermissions(joMemberId, std::nullopt, std::nullopt, false, done); }));
    useToken(joToken);
    EXPECT_EQ(networkError(run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); })),
              NetworkError::forbidden());
    EXPECT_TRUE(family()) << "a disabled member still sees the family";
}

// Deleting a child unlinks its devices and drops its policy, and switching a child off stops its
// filtering: either takes both the device and the policy permission.
TEST_F(FamilyTest, RemovingOrSwitchingOffAChildTakesDeviceAndPolicyPermissions) {
    makeFamilyOfTwo();
    auto sam = createChild("Sam");
    enrollDevice(sam.id);
    // The switch-off request goes straight to the service with the second parent's token, and the
    // lambda returns only the HTTP status.
    auto switchOff = [&] {
        return server->service()
            .handle({"PUT", "/api/v1/children/" + sam.id, "Bearer " + joToken, R"({"is_active":false})", "127.0.0.1"})
            .status;
    };
    struct Case {
        const char* name;
        bool devices;
        bool policies;
    };
    // Each case sets both permissions explicitly, so the second case turns devices back on and the
    // two cases do not build on each other.
    const Case cases[] = {{"device permission off", false, true}, {"policy permission off", true, false}};
    for (const Case& c : cases) {
        useToken(patToken);
        ASSERT_TRUE(run<void>([&](auto done) {
            client->updateMemberPermissions(joMemberId, c.devices, c.policies, std::nullopt, done);
        }));
        useToken(joToken);
        EXPECT_EQ(networkError(run<void>([&](auto done) { client->deleteChild(sam.id, done); })),
                  NetworkError::forbidden())
            << c.name;
        EXPECT_EQ(switchOff(), 403) << c.name;
    }
    // Both refused actions changed nothing: the child is still active and its device is still
    // linked.
    useToken(patToken);
    auto kept = run<records::ChildProfileWithDevices>([&](auto done) { client->getChild(sam.id, done); });
    ASSERT_TRUE(kept) << describe(kept);
    EXPECT_TRUE(kept->isActive);
    EXPECT_EQ(kept->devices.size(), 1u) << "the child's device stays linked";

    // This call still uses the primary's session. With both permissions on, switching off succeeds
    // and then deleting the child succeeds; the switch-off comes first because the delete removes
    // the child.
    ASSERT_TRUE(
        run<void>([&](auto done) { client->updateMemberPermissions(joMemberId, true, true, std::nullopt, done); }));
    useToken(joToken);
    EXPECT_EQ(switchOff(), 200);
    EXPECT_TRUE(run<void>([&](auto done) { client->deleteChild(sam.id, done); }));
}

TEST_F(FamilyTest, RemovedMemberLosesTheSession) {
    makeFamilyOfTwo();
    ASSERT_TRUE(run<void>([&](auto done) { client->removeFamilyMember(joMemberId, done); }));
    EXPECT_EQ(family()->members.size(), 1u);
    useToken(joToken);
    // After removal the old token is no longer accepted at all, so the result is unauthorized
    // rather than forbidden.
    EXPECT_EQ(networkError(family()), NetworkError::unauthorized());
}

TEST_F(FamilyTest, PrimaryParentCannotLeaveOthersBehind) {
    makeFamilyOfTwo();
    // The primary parent's deletion is refused while another member remains. Once the second
    // parent deletes its own account with its own password, the primary's deletion goes through.
    auto refused = run<void>([&](auto done) { client->deleteAccount("secret-pass", done); });
    EXPECT_EQ(networkError(refused),
              NetworkError::serverError("Remove the other family members before deleting your account"));
    useToken(joToken);
    ASSERT_TRUE(run<void>([&](auto done) { client->deleteAccount("joiner-pass", done); }));
    useToken(patToken);
    EXPECT_EQ(family()->members.size(), 1u);
    EXPECT_TRUE(run<void>([&](auto done) { client->deleteAccount("secret-pass", done); }));
}

class HomeNetworkTest : public StandInTest {
protected:
    // Loads the home network record together with the address the request came from and whether
    // that address matches the registered one.
    Result<records::HomeNetworkResponse> home() {
        return run<records::HomeNetworkResponse>([&](auto done) { client->getHomeNetwork(done); });
    }
};

TEST_F(HomeNetworkTest, CreatedForTheAddressTheRequestCameFrom) {
    registerParent();
    auto none = home();
    ASSERT_TRUE(none) << describe(none);
    // Before any creation, both optional parts are absent and ipMatches is false even though an
    // address is reported.
    EXPECT_FALSE(none->homeNetwork);
    EXPECT_FALSE(none->policy);
    EXPECT_EQ(none->currentIP, "127.0.0.1");
    EXPECT_FALSE(none->ipMatches);

    auto created = run<records::CreateHomeNetworkResponse>(
        [&](auto done) { client->createHomeNetwork(std::nullopt, true, done); });
    ASSERT_TRUE(created) << describe(created);
    EXPECT_EQ(created->homeNetwork.publicIP, "127.0.0.1");
    EXPECT_EQ(created->homeNetwork.name, "Home");
    EXPECT_EQ(created->policy.homeNetworkId, created->homeNetwork.id);
    auto set = home();
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->homeNetwork);
    EXPECT_TRUE(set->ipMatches);

    auto again = run<records::CreateHomeNetworkResponse>(
        [&](auto done) { client->createHomeNetwork(std::nullopt, true, done); });
    EXPECT_EQ(networkError(again), NetworkError::serverError("Home network already exists"));
    // A network already exists here, yet the error is about confirmation, so the confirmation is
    // checked before the existence check.
    auto unconfirmed = run<records::CreateHomeNetworkResponse>(
        [&](auto done) { client->createHomeNetwork(std::nullopt, false, done); });
    EXPECT_EQ(networkError(unconfirmed), NetworkError::serverError("Please confirm that you are at home"));

    // After one virtual hour, updatedAt is the creation time plus exactly that hour.
    loop.advance(1h);
    auto updated = run<records::UpdateHomeNetworkIPResponse>([&](auto done) { client->updateHomeNetworkIP(done); });
    ASSERT_TRUE(updated) << describe(updated);
    EXPECT_EQ(updated->publicIP, "127.0.0.1");
    EXPECT_EQ(updated->updatedAt, "2026-01-01T01:00:00Z");
}

TEST_F(HomeNetworkTest, UpdatingWithoutAHomeNetworkIsNotFound) {
    registerParent();
    // With no home network registered, an address update has nothing to change and is not found.
    auto updated = run<records::UpdateHomeNetworkIPResponse>([&](auto done) { client->updateHomeNetworkIP(done); });
    EXPECT_EQ(networkError(updated), NetworkError::notFound());
}

// The address the service compares with is the request's own: seen from another address, the
// registered one no longer matches until it is updated. Our client always comes from 127.0.0.1,
// so this speaks to the service directly.
TEST_F(HomeNetworkTest, AnotherAddressDoesNotMatchUntilUpdated) {
    registerParent();
    ASSERT_TRUE(run<records::CreateHomeNetworkResponse>(
        [&](auto done) { client->createHomeNetwork(std::nullopt, true, done); }));
    // Each raw request carries the current session and the other source address as its last field.
    auto ask = [&](const std::string& method, const std::string& path, const std::string& body) {
        return server->service().handle({method, "/api/v1" + path, "Bearer " + currentToken(), body, "203.0.113.9"});
    };
    auto away = records::read<records::HomeNetworkResponse>(ask("GET", "/home-network", "").body);
    ASSERT_TRUE(away);
    EXPECT_EQ(away->currentIP, "203.0.113.9");
    EXPECT_FALSE(away->ipMatches);
    // After the update, the registered address becomes the one the request came from, so that
    // address now matches.
    EXPECT_EQ(ask("POST", "/home-network/update-ip", R"({"confirm":true})").status, 200);
    auto back = records::read<records::HomeNetworkResponse>(ask("GET", "/home-network", "").body);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->ipMatches);
    EXPECT_EQ(back->homeNetwork->publicIP, "203.0.113.9");
}

}  // namespace
}  // namespace norvanta::standin::testing
