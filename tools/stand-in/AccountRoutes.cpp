// Accounts and sessions: registration, sign-in, token refresh and account deletion. Passwords are
// hashed and compared with the store's lock released, so one sign-in never holds up another
// request; whatever the handler looked up before is looked up again afterwards.

#include <algorithm>

#include "Checks.h"
#include "CodeLookups.h"
#include "Routes.h"

namespace norvanta::standin::routes {

namespace r = records;

namespace {

r::AuthResponse authResponse(const Call& call, const ParentAccount& parent, std::string token) {
    return r::AuthResponse{std::move(token), parent.id,     parent.email,  parent.phone,
                           parent.name,      parent.region, "standin-doh", call.store.dohBaseUrl()};
}

bool emailTaken(const Call& call, const std::string& email) {
    return call.store.parentByEmail.contains(lowerAscii(email));
}

ServiceReply tooManyRegistrations() {
    return errorReply(429, "Too many accounts have been registered from this address");
}

// Checks the password of a sign-in whose attempt has been counted.
ServiceReply checkSignIn(Call& call, const r::LoginRequest& body, const std::string& account) {
    Store& store = call.store;
    const std::string& source = call.request.remoteAddress;
    auto id = store.parentByEmail.find(account);
    if (id == store.parentByEmail.end()) {
        // Spend the same effort as a real check, so the answer time does not tell which
        // addresses have accounts.
        static const PasswordHash decoy = hashPassword("decoy", 1);
        PasswordHash slow = decoy;
        slow.iterations = call.options().passwordIterations;
        call.unlocked([&] { verifyPassword(body.password, slow); });
        return errorReply(400, "Invalid email or password");
    }
    const std::string parentId = id->second;
    PasswordHash stored = store.parents.at(parentId).password;
    if (!call.unlocked([&] { return verifyPassword(body.password, stored); })) {
        return errorReply(400, "Invalid email or password");
    }
    // A right password is no guess: the address is no heavier for it at its next sign-in.
    store.hashing.forgive(source);
    // The account may have gone while the password was being checked.
    auto parent = store.parents.find(parentId);
    if (parent == store.parents.end()) return errorReply(400, "Invalid email or password");
    store.failedSignInsBySource.takeBack(source, call.now);
    store.failedSignInsByAccount.clear(account);
    return recordReply(200, authResponse(call, parent->second, store.issueToken(parent->second, call.now)));
}

}  // namespace

ServiceReply registerAccount(Call& call) {
    auto body = readBody<r::RegisterRequest>(call.request);
    if (!body) return body.error();
    if (auto problem = emailProblem(body->email)) return errorReply(400, *problem);
    if (auto problem = passwordProblem(body->password)) return errorReply(400, *problem);
    std::string name = trimmed(body->name);
    if (name.empty()) return errorReply(400, "Name is required");
    if (auto problem = lengthProblem("Name", name, limits::name)) return errorReply(400, *problem);
    if (auto problem = lengthProblem("Phone", body->phone, limits::phone)) return errorReply(400, *problem);
    if (body->region && *body->region != "australia" && *body->region != "newzealand" && *body->region != "singapore") {
        return errorReply(400, "Unknown region");
    }
    // Anyone can register, and each account holds a family's worth of state, so one address may
    // keep only so many. Checked first: an address over its limit learns nothing of which e-mail
    // addresses have accounts.
    const std::string& source = call.request.remoteAddress;
    if (!call.store.mayRegister(source)) return tooManyRegistrations();
    if (emailTaken(call, body->email)) return errorReply(409, "Email already registered");
    const int iterations = call.options().passwordIterations;
    PasswordHash password = call.unlocked([&] { return hashPassword(body->password, iterations); });
    // Someone may have taken the address, or the source its last registration, while the password
    // was being hashed.
    if (emailTaken(call, body->email)) return errorReply(409, "Email already registered");
    if (!call.store.mayRegister(source)) return tooManyRegistrations();

    Store& store = call.store;
    // An account made is no guess: a parent who signs in straight after is no heavier for it.
    store.hashing.forgive(source);
    ParentAccount& parent = store.createParent(body->email, std::move(password), body->phone, name, body->region);
    store.registered(parent, source);
    r::Family family{randomUuid(), name + "'s Family", parent.id, call.nowText, call.nowText};
    std::string familyId = family.id;
    store.families[familyId] = FamilyEntry{std::move(family), {}, {}, {}, {}, std::nullopt};
    store.addMember(parent, familyId, "primary", std::nullopt, call.nowText);
    return recordReply(200, authResponse(call, parent, store.issueToken(parent, call.now)));
}

// Failed sign-ins are limited per account and per address, so that guessing a password takes
// ages and a flood of guesses costs the service little. The account is its lower-cased e-mail,
// registered or not, so the limit tells nothing of which addresses have accounts. An attempt
// counts from the moment it starts (attempts at once cannot pass the limit while they are being
// checked) and is taken back when the password is right; a right password also ends the
// account's run of failures. While a limit holds, no password is checked at all, a right one
// included: otherwise guessing would go on, only with a different answer for the right guess.
ServiceReply login(Call& call) {
    auto body = readBody<r::LoginRequest>(call.request);
    if (!body) return body.error();
    // Registration and joining refuse such an e-mail, so it has no account: refused at once, and
    // nothing of it is kept.
    if (auto problem = emailProblem(body->email)) return errorReply(400, *problem);
    Store& store = call.store;
    const std::string account = lowerAscii(body->email);
    const std::string& source = call.request.remoteAddress;
    auto wait = std::max(store.failedSignInsBySource.waitFor(source, call.now),
                         store.failedSignInsByAccount.waitFor(account, call.now));
    if (wait > std::chrono::seconds(0)) return mustWait("Too many failed sign-ins", wait);
    store.failedSignInsBySource.attempted(source, call.now);
    store.failedSignInsByAccount.attempted(account, call.now);
    try {
        return checkSignIn(call, *body, account);
    } catch (const HashingBusy&) {
        // Turned away before the password was looked at: not a guess. The lock is held again.
        store.failedSignInsBySource.takeBack(source, call.now);
        store.failedSignInsByAccount.takeBack(account, call.now);
        throw;
    }
}

ServiceReply refresh(Call& call) {
    // The old token is spent: exchanging it twice would let a stolen copy live on.
    call.store.endSession(call.tokenHash);
    return recordReply(200, authResponse(call, *call.parent, call.store.issueToken(*call.parent, call.now)));
}

ServiceReply deleteAccount(Call& call) {
    auto body = readBody<r::DeleteAccountRequest>(call.request);
    if (!body) return body.error();
    // A wrong password is "not authorised": the settings screen tells the parent to try the
    // password again on exactly that answer. The session itself stays good (the client's one
    // refresh on the 401 hands it a new token, and the retry is refused the same way).
    PasswordHash stored = call.parent->password;
    if (!call.unlocked([&] { return verifyPassword(body->password, stored); })) {
        return errorReply(401, "Incorrect password");
    }
    call.store.hashing.forgive(call.request.remoteAddress);
    if (auto refused = authenticate(call, Access::session, Permission::anyMember)) return *refused;

    Store& store = call.store;
    std::string parentId = call.parent->id;
    std::string familyId = call.parent->familyId;
    if (call.isPrimary()) {
        if (store.family(familyId).members.size() > 1) {
            return errorReply(409, "Remove the other family members before deleting your account");
        }
        store.removeParent(parentId);
        store.removeFamily(familyId);
    } else {
        store.removeParent(parentId);
    }
    return messageReply("Account deleted");
}

}  // namespace norvanta::standin::routes
