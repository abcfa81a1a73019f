/*
 * Turns one ServiceRequest into the ServiceReply the service would give. dispatch checks that the
 * target starts with /api/v1 and finds a route in a single table, first by path and then by
 * method. It then takes the store's lock in that route's mode, runs the test hook, builds a Call,
 * authenticates the caller unless the route is open, and runs the route's handler. handle wraps
 * dispatch: it turns any escaping exception into a 500, tells the state file when something may
 * have changed, and logs one line. loadState and finishState open and close the state file around
 * the requests.
 */
#include "StandInService.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <span>

#include "Call.h"
#include "Checks.h"
#include "Routes.h"
#include "StateFile.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "records/DateFormats.h"

namespace norvanta::standin {

namespace r = records;

// The status passes through unchanged; the body is the ErrorResponse record's own coding, so every
// error body has the same shape whatever the status.
ServiceReply errorReply(int status, std::string message) {
    return recordReply(status, r::ErrorResponse{std::move(message)});
}

// Always 200 with a body of the form {"message": ...}; the route is left empty here and filled in
// by dispatch once a route has matched.
ServiceReply messageReply(std::string_view message) {
    nlohmann::json body = nlohmann::json::object();
    body["message"] = message;
    return {200, body.dump(), {}};
}

namespace {

// One row of the route table. method is compared exactly, so "get" matches nothing; pattern holds
// the path segments after /api/v1.
struct Route {
    std::string_view method;
    std::vector<std::string_view> pattern;  // ":name" matches one segment
    Access access;
    Permission permission;
    Mode mode;
    Handler handler;
};

// Every route with who may call it and whether it changes the store, in one place.
const std::vector<Route>& routeTable() {
    using A = Access;
    using P = Permission;
    using M = Mode;
    namespace h = routes;
    // Built once, on the first call. dispatch takes the first row whose path and method both
    // match, so two rows may share a path (as family/invite/:code does) as long as their methods
    // differ.
    static const std::vector<Route> table{
        {"POST", {"auth", "register"}, A::open, P::anyMember, M::write, h::registerAccount},
        {"POST", {"auth", "login"}, A::open, P::anyMember, M::write, h::login},
        {"POST", {"auth", "refresh"}, A::refresh, P::anyMember, M::write, h::refresh},
        {"DELETE", {"auth", "account"}, A::session, P::anyMember, M::write, h::deleteAccount},

        {"POST", {"enrollment", "init"}, A::open, P::anyMember, M::write, h::initEnrollment},
        {"GET", {"enrollment", "status", ":device"}, A::open, P::anyMember, M::read, h::enrollmentStatus},
        {"POST", {"enrollment", "complete"}, A::session, P::manageDevices, M::write, h::completeEnrollment},
        {"POST", {"enrollment", "manual"}, A::session, P::manageDevices, M::write, h::manualEnrollment},
        {"POST", {"device", "checkin"}, A::open, P::anyMember, M::write, h::checkin},

        {"GET", {"children"}, A::session, P::activeMember, M::read, h::getChildren},
        {"POST", {"children"}, A::session, P::activeMember, M::write, h::createChild},
        {"GET", {"children", ":child"}, A::session, P::activeMember, M::read, h::getChild},
        {"PUT", {"children", ":child"}, A::session, P::activeMember, M::write, h::updateChild},
        {"DELETE", {"children", ":child"}, A::session, P::manageDevicesAndPolicies, M::write, h::deleteChild},
        {"POST", {"children", ":child", "devices"}, A::session, P::manageDevices, M::write, h::linkDevice},
        {"DELETE",
         {"children", ":child", "devices", ":device"},
         A::session,
         P::manageDevices,
         M::write,
         h::unlinkDevice},
        {"PUT", {"children", ":child", "policy"}, A::session, P::managePolicies, M::write, h::updateChildPolicy},
        {"POST",
         {"children", ":child", "policy", "block"},
         A::session,
         P::managePolicies,
         M::write,
         h::blockChildDomain},
        {"DELETE",
         {"children", ":child", "policy", "block", ":domain"},
         A::session,
         P::managePolicies,
         M::write,
         h::unblockChildDomain},
        {"POST",
         {"children", ":child", "policy", "allow"},
         A::session,
         P::managePolicies,
         M::write,
         h::allowChildDomain},
        {"DELETE",
         {"children", ":child", "policy", "allow", ":domain"},
         A::session,
         P::managePolicies,
         M::write,
         h::removeChildAllowedDomain},

        // Reading a log brings the device's made-up traffic up to date, under the device's own
        // mutex: what it adds follows from the check-ins and the time alone.
        {"GET", {"devices", ":device", "logs"}, A::session, P::activeMember, M::read, h::deviceLogs},
        {"DELETE", {"devices", ":device"}, A::session, P::manageDevices, M::write, h::deleteDevice},
        {"PUT", {"devices", ":device"}, A::session, P::manageDevices, M::write, h::updateDevice},
        {"GET", {"devices", ":device", "policy"}, A::session, P::activeMember, M::read, h::getDevicePolicy},
        {"PUT", {"devices", ":device", "policy"}, A::session, P::managePolicies, M::write, h::updateDevicePolicy},
        {"POST",
         {"devices", ":device", "policy", "block"},
         A::session,
         P::managePolicies,
         M::write,
         h::blockDeviceDomain},
        {"DELETE",
         {"devices", ":device", "policy", "block", ":domain"},
         A::session,
         P::managePolicies,
         M::write,
         h::unblockDeviceDomain},
        {"POST",
         {"devices", ":device", "policy", "allow"},
         A::session,
         P::managePolicies,
         M::write,
         h::allowDeviceDomain},
        {"DELETE",
         {"devices", ":device", "policy", "allow", ":domain"},
         A::session,
         P::managePolicies,
         M::write,
         h::removeDeviceAllowedDomain},

        {"GET", {"home-network"}, A::session, P::activeMember, M::read, h::getHomeNetwork},
        {"POST", {"home-network"}, A::session, P::activeMember, M::write, h::createHomeNetwork},
        {"POST", {"home-network", "update-ip"}, A::session, P::activeMember, M::write, h::updateHomeNetworkIP},

        {"GET", {"family"}, A::session, P::anyMember, M::read, h::getFamily},
        {"POST", {"family", "invite"}, A::session, P::primary, M::write, h::createInvitation},
        {"DELETE", {"family", "invite", ":code"}, A::session, P::primary, M::write, h::cancelInvitation},
        {"GET", {"family", "invite", ":code"}, A::open, P::anyMember, M::read, h::validateInvite},
        {"POST", {"family", "join"}, A::open, P::anyMember, M::write, h::joinFamily},
        {"PUT", {"family", "members", ":member"}, A::session, P::primary, M::write, h::updateMember},
        {"DELETE", {"family", "members", ":member"}, A::session, P::primary, M::write, h::removeMember},
    };
    return table;
}

// The lengths must be equal, so there is no prefix matching. Each ":" piece captures its segment
// in order: pattern {"children", ":child", "devices", ":device"} against {"children", "c1",
// "devices", "d9"} gives params {"c1", "d9"}. params is written only on a full match.
bool matches(const std::vector<std::string_view>& pattern, std::span<const std::string> segments,
             std::vector<std::string>& params) {
    if (pattern.size() != segments.size()) {
        return false;
    }
    std::vector<std::string> found;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i].starts_with(':')) {
            found.push_back(segments[i]);
        } else if (pattern[i] != segments[i]) {
            return false;
        }
    }
    params = std::move(found);
    return true;
}

// Names the pattern, not the request's path: {"children", ":child"} gives
// "/api/v1/children/:child", so logged routes carry no ids.
std::string routeName(const std::vector<std::string_view>& pattern) {
    std::string name = "/api/v1";
    for (auto piece : pattern) {
        name += '/';
        name += piece;
    }
    return name;
}

// The token of a "Bearer" authorization header; the scheme's case does not matter.
std::optional<std::string> bearerToken(std::string_view header) {
    // The trailing space is part of the scheme, and "<=" requires at least one character after it.
    // "Bearer" and "Bearer " give nullopt. "BEARER  abc" gives "abc" after trimming, and "Bearer
    // " trims to empty and is refused below.
    constexpr std::string_view scheme = "bearer ";
    if (header.size() <= scheme.size() || lowerAscii(header.substr(0, scheme.size())) != scheme) {
        return std::nullopt;
    }
    std::string token = trimmed(header.substr(scheme.size()));
    if (token.empty()) {
        return std::nullopt;
    }
    return token;
}

ServiceReply dispatch(Store& store, const ServiceRequest& request) {
    auto target = RequestTarget::parse(request.target);
    // Anything that does not parse, or does not begin with the two segments api and v1, is a 404
    // before the table is searched.
    if (!target || target->segments.size() < 2 || target->segments[0] != "api" || target->segments[1] != "v1") {
        return errorReply(404, "Not found");
    }
    // The span points into target, which lives until dispatch returns, so the segments need no
    // copying.
    std::span<const std::string> segments(target->segments.begin() + 2, target->segments.end());

    const Route* route = nullptr;
    bool pathKnown = false;
    std::vector<std::string> params;
    // pathKnown separates the two misses: a path that some row matches under another method gives
    // 405, and a path no row matches gives 404.
    for (const Route& candidate : routeTable()) {
        std::vector<std::string> candidateParams;
        if (!matches(candidate.pattern, segments, candidateParams)) {
            continue;
        }
        pathKnown = true;
        if (candidate.method == request.method) {
            route = &candidate;
            params = std::move(candidateParams);
            break;
        }
    }
    if (route == nullptr) {
        return pathKnown ? errorReply(405, "Method not allowed") : errorReply(404, "Not found");
    }

    // The time is read once per request, before the lock; the handler sees this instant both as a
    // WallTime and as RFC 3339 text.
    platform::WallTime now = platform::clock().now();
    // The lock mode comes from the route: read routes take it shared and write routes exclusive.
    // The test hook runs while it is held, so a test can hold the store still.
    StoreLock lock(store.mutex, route->mode);
    if (const auto& hook = store.options.hooks.whileLocked) hook(request);
    // The parent and member stay null here; authenticate fills them in for non-open routes before
    // the handler runs.
    Call call{store, lock, request, *target, std::move(params), now, r::formatRfc3339Utc(now), nullptr, nullptr, {}};
    ServiceReply reply;
    // Only HashingBusy is caught here, and it becomes a 503 telling the client to retry after one
    // second. Other exceptions go up to handle.
    try {
        if (route->access == Access::open) {
            reply = route->handler(call);
        } else if (auto refused = authenticate(call, route->access, route->permission)) {
            reply = std::move(*refused);
        } else {
            reply = route->handler(call);
        }
    } catch (const HashingBusy&) {
        reply = errorReply(503, "The service is busy; try again shortly");
        reply.retryAfter = std::chrono::seconds(1);
    }
    reply.route = routeName(route->pattern);
    // A write route whose status is below 400 always counts as a change. A handler may also have
    // set changed itself, as a log read that made up activity does.
    reply.changed = reply.changed || (route->mode == Mode::write && reply.status < 400);
    return reply;
}

}  // namespace

// Reads call.member, so it must be called only after authenticate has set it. The primary role
// grants every permission. activeMember and anyMember differ only in authenticate's isActive
// check, so here both hold.
bool holds(const Call& call, Permission permission) {
    const r::FamilyMember& m = call.member->record;
    bool primary = m.role == "primary";
    switch (permission) {
    case Permission::primary: return primary;
    case Permission::manageDevices: return primary || m.canManageDevices;
    case Permission::managePolicies: return primary || m.canManagePolicies;
    case Permission::manageDevicesAndPolicies: return primary || (m.canManageDevices && m.canManagePolicies);
    case Permission::activeMember:
    case Permission::anyMember: return true;
    }
    // Reached only by a Permission value outside the listed cases.
    return false;
}

// The member pointers are cleared first so that a refusal never leaves a previous caller's parent
// or member in the Call. Sessions are found by the SHA-256 hex of the token, never by the token
// itself.
std::optional<ServiceReply> authenticate(Call& call, Access access, Permission permission) {
    call.parent = nullptr;
    call.member = nullptr;
    auto token = bearerToken(call.request.authorization);
    if (!token) {
        return errorReply(401, "Missing or malformed authorization");
    }
    call.tokenHash = sha256Hex(*token);
    Store& store = call.store;
    auto session = store.sessions.find(call.tokenHash);
    // Refresh routes check refreshUntil, and every other route checks expiresAt. Both comparisons
    // are strict, so at the exact expiry instant the token is refused.
    bool usable =
        session != store.sessions.end() &&
        (access == Access::refresh ? call.now < session->second.refreshUntil : call.now < session->second.expiresAt);
    if (!usable) {
        return errorReply(401, "Token invalid or expired");
    }
    auto parent = store.parents.find(session->second.parentId);
    auto member = parent == store.parents.end() ? store.members.end() : store.members.find(parent->second.memberId);
    if (member == store.members.end()) {
        // Cannot happen while removing a parent ends its sessions; answered all the same.
        return errorReply(401, "Token invalid or expired");
    }
    call.parent = &parent->second;
    call.member = &member->second;
    // anyMember routes skip this check, so a disabled member can still reach them, for example to
    // read the family or delete the account.
    if (permission != Permission::anyMember && !call.member->record.isActive) {
        return errorReply(403, "Your account has been disabled by the primary parent");
    }
    if (!holds(call, permission)) {
        return errorReply(403, "You do not have permission to do this");
    }
    return std::nullopt;
}

StandInService::StandInService(ServiceOptions options) : store_(std::make_unique<Store>(std::move(options))) {}

StandInService::~StandInService() = default;

// dispatch's exceptions are caught so that handle never throws. The state file is told of a change
// only after dispatch has returned, when the store's lock is no longer held.
ServiceReply StandInService::handle(const ServiceRequest& request) {
    ServiceReply reply;
    try {
        reply = dispatch(*store_, request);
    } catch (const std::exception&) {
        // Only an exhausted allocator can get here; answer rather than take the server down.
        reply = errorReply(500, "Internal error");
    }
    if (reply.changed && stateFile_) stateFile_->changed();
    if (store_->options.logRequests) {
        // At most ten characters of the method are logged, and only if they are all A to Z;
        // anything else is logged as "?", so the log line keeps a fixed shape.
        std::string method = request.method.substr(0, 10);
        if (!std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
            method = "?";
        }
        platform::log("StandIn", method + " " + (reply.route.empty() ? std::string("(no route)") : reply.route) +
                                     " -> " + std::to_string(reply.status));
    }
    return reply;
}

// Exclusive lock, because handlers read options under the shared lock.
void StandInService::setOrigin(std::string origin) {
    std::unique_lock lock(store_->mutex);
    store_->options.origin = std::move(origin);
}

// Does nothing when no file is named or a file is already open, so calling it twice loads only
// once.
std::expected<void, std::string> StandInService::loadState() {
    if (store_->options.stateFile.empty() || stateFile_) return {};
    auto opened = StateFile::open(store_->options.stateFile, *store_);
    if (!opened) return std::unexpected(opened.error());
    stateFile_ = std::move(*opened);
    return {};
}

// Succeeds at once when no state file was ever opened.
std::expected<void, std::string> StandInService::finishState() {
    return stateFile_ ? stateFile_->finish() : std::expected<void, std::string>{};
}

void StandInService::drainHashing() { store_->hashing.drain(); }

void StandInService::closeHashing() { store_->hashing.close(); }

// Returns a copy taken under the shared lock, so the caller holds no reference into the store.
ServiceOptions StandInService::options() const {
    std::shared_lock lock(store_->mutex);
    return store_->options;
}

}  // namespace norvanta::standin
