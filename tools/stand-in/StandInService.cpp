#include "StandInService.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "DnsActivity.h"
#include "RequestTarget.h"
#include "Secrets.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "records/DateFormats.h"
#include "records/Records.h"

namespace norvanta::standin {

namespace r = records;
using platform::WallTime;

namespace {

// ---------------------------------------------------------------------------------------------
// Stored state

struct ParentAccount {
    std::string id;
    std::string email;
    std::string phone;
    std::string name;
    std::optional<std::string> region;
    PasswordHash password;
    std::string familyId;
    std::string memberId;
};

struct Session {
    std::string parentId;
    WallTime expiresAt;
    WallTime refreshUntil;
};

struct Invitation {
    r::FamilyInvitation record;
    WallTime expiresAt;
};

struct Child {
    r::ChildProfile profile;
    r::ChildPolicy policy;
    std::uint64_t order = 0;
};

struct StoredLog {
    WallTime at;
    r::DNSLog record;
};

struct DeviceEntry {
    r::Device device;
    std::string familyId;
    r::DevicePolicy policy;
    std::optional<WallTime> lastCheckin;
    DeviceActivity activity;
    std::deque<StoredLog> logs;  // oldest first
    std::uint64_t order = 0;
};

struct Enrollment {
    std::string code;
    std::string deviceName;
    std::string deviceType;
    WallTime expiresAt;
    bool completed = false;
};

struct Home {
    r::HomeNetwork network;
    r::HomeNetworkPolicy policy;
};

// Made-up traffic older than this is dropped, and a device keeps at most this many entries.
constexpr auto logRetention = std::chrono::hours(25);
constexpr std::size_t maxLogsPerDevice = 20000;
constexpr std::int64_t maxLogLimit = 1000;
constexpr std::int64_t defaultLogLimit = 100;
constexpr std::size_t codeLength = 6;
constexpr std::string_view blacklist = "blacklist";
constexpr std::string_view whitelist = "whitelist";

// ---------------------------------------------------------------------------------------------
// Replies

template <class Record>
ServiceReply recordReply(int status, const Record& record) {
    return {status, r::write(record), {}};
}

ServiceReply errorReply(int status, std::string message) {
    return recordReply(status, r::ErrorResponse{std::move(message)});
}

// The body of an operation whose answer carries no record; clients read only the status.
ServiceReply messageReply(std::string_view message) {
    nlohmann::json body = nlohmann::json::object();
    body["message"] = message;
    return {200, body.dump(), {}};
}

template <class Record>
std::expected<Record, ServiceReply> readBody(const ServiceRequest& request) {
    auto record = r::read<Record>(request.body);
    if (!record) {
        return std::unexpected(errorReply(400, "Invalid request body: " + record.error().description()));
    }
    return std::move(*record);
}

// ---------------------------------------------------------------------------------------------
// Small checks

std::string trimmed(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Characters as a person counts them closely enough for a length rule: UTF-8 lead bytes.
std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<std::string> emailProblem(std::string_view email) {
    if (email.empty() || email.find('@') == std::string_view::npos || email.size() > 254) {
        return "A valid email address is required";
    }
    return std::nullopt;
}

std::optional<std::string> passwordProblem(std::string_view password) {
    if (characterCount(password) < 6) {
        return "Password must be at least 6 characters";
    }
    return std::nullopt;
}

bool isIPAddress(const std::string& text) {
    unsigned char buffer[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

std::optional<std::int64_t> nonNegativeInteger(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::int64_t yearOf(WallTime time) {
    auto days = std::chrono::floor<std::chrono::days>(time);
    return static_cast<int>(std::chrono::year_month_day(days).year());
}

struct ManualPlatform {
    std::string_view name;
    std::array<std::string_view, 5> steps;  // "{dns}" stands for the DNS server address
};

ManualPlatform manualPlatform(r::ManualDeviceType type) {
    switch (type) {
    case r::ManualDeviceType::playstation:
        return {"PlayStation",
                {"Open Settings on your PlayStation.", "Go to Network > Settings > Set Up Internet Connection.",
                 "Choose your connection, then Advanced Settings.",
                 "Set DNS Settings to Manual and enter {dns} as the Primary DNS.",
                 "Save, then test the internet connection."}};
    case r::ManualDeviceType::xbox:
        return {"Xbox",
                {"Press the Xbox button and open Settings.", "Go to General > Network settings > Advanced settings.",
                 "Choose DNS settings, then Manual.", "Enter {dns} as the primary IPv4 DNS server.",
                 "Save, then restart the console."}};
    case r::ManualDeviceType::nintendo:
        return {"Nintendo Switch",
                {"Open System Settings on the Nintendo Switch.",
                 "Go to Internet > Internet Settings and choose your network.",
                 "Select Change Settings > DNS Settings > Manual.", "Enter {dns} as the Primary DNS.",
                 "Save, then test the connection."}};
    case r::ManualDeviceType::smarttv:
        return {"Smart TV",
                {"Open the TV's Settings menu.", "Go to Network, then Advanced or IP settings.", "Set DNS to Manual.",
                 "Enter {dns} as the DNS server.", "Save, then restart the TV."}};
    case r::ManualDeviceType::other: break;
    }
    return {"Other Device",
            {"Open the device's network settings.", "Choose the network connection it uses.",
             "Set its DNS setting to Manual.", "Enter {dns} as the DNS server.", "Save, then reconnect the device."}};
}

std::string withDns(std::string_view step, const std::string& dns) {
    std::string text(step);
    if (auto at = text.find("{dns}"); at != std::string::npos) {
        text.replace(at, 5, dns);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Routing vocabulary

enum class Access {
    open,     // no token
    session,  // a valid, unexpired token
    refresh,  // a token still inside its refresh window, expired or not
};

enum class Permission {
    activeMember,    // any member whose account is active
    anyMember,       // also a disabled member (reading the family, deleting the own account)
    primary,         // the primary parent only
    manageDevices,   // the primary parent, or a member allowed to manage devices
    managePolicies,  // the primary parent, or a member allowed to manage policies
};

}  // namespace

// -----------------------------------------------------------------------------------------------

struct StandInService::State {
    explicit State(ServiceOptions givenOptions) : options(std::move(givenOptions)) {}

    ServiceOptions options;
    std::map<std::string, ParentAccount> parents;      // by parent id
    std::map<std::string, std::string> parentByEmail;  // lower-cased e-mail -> parent id
    std::map<std::string, Session> sessions;           // by SHA-256 of the token
    std::map<std::string, r::Family> families;
    std::map<std::string, r::FamilyMember> members;  // by member id
    std::map<std::string, std::uint64_t> memberOrder;
    std::map<std::string, Invitation> invitations;  // by code
    std::map<std::string, Child> children;
    std::map<std::string, DeviceEntry> devices;
    std::map<std::string, Enrollment> enrollments;  // by the service's device id
    std::map<std::string, std::string> enrollmentByCode;
    std::map<std::string, Home> homes;  // by family id
    std::int64_t nextLogId = 1;
    std::uint64_t nextOrder = 1;

    // What one request works with.
    struct Call {
        const ServiceRequest& request;
        const RequestTarget& target;
        std::vector<std::string> params;
        WallTime now;
        std::string nowText;
        ParentAccount* parent = nullptr;
        r::FamilyMember* member = nullptr;
        std::string tokenHash;
    };
    using Handler = ServiceReply (State::*)(Call&);

    struct Route {
        std::string_view method;
        std::vector<std::string_view> pattern;  // ":name" matches one segment
        Access access;
        Permission permission;
        Handler handler;
    };

    static const std::vector<Route>& routes();
    ServiceReply handle(const ServiceRequest& request);
    ServiceReply run(const Route& route, const ServiceRequest& request, const RequestTarget& target,
                     std::vector<std::string> params);

    // -- helpers ---------------------------------------------------------------------------------

    std::string dohBaseUrl() const { return options.origin + "/dns-query"; }

    std::string issueToken(const std::string& parentId, WallTime now) {
        std::erase_if(sessions, [&](const auto& entry) { return entry.second.refreshUntil <= now; });
        std::string token = randomHex(32);
        sessions[sha256Hex(token)] = Session{parentId, now + options.tokenLifetime, now + options.refreshWindow};
        return token;
    }

    void endSessionsOf(const std::string& parentId) {
        std::erase_if(sessions, [&](const auto& entry) { return entry.second.parentId == parentId; });
    }

    std::string uniqueCode(const auto& taken) {
        std::string code;
        do {
            code = randomCode(codeLength);
        } while (taken.contains(code));
        return code;
    }

    r::Device deviceRecord(const DeviceEntry& entry, WallTime now) const {
        r::Device device = entry.device;
        device.isOnline = entry.lastCheckin.has_value() && now - *entry.lastCheckin <= options.onlineWindow;
        if (entry.lastCheckin) {
            device.lastSeenAt = r::formatRfc3339Utc(*entry.lastCheckin);
        }
        return device;
    }

    std::vector<const DeviceEntry*> familyDevices(const std::string& familyId) const {
        std::vector<const DeviceEntry*> list;
        for (const auto& [id, entry] : devices) {
            if (entry.familyId == familyId) list.push_back(&entry);
        }
        std::sort(list.begin(), list.end(),
                  [](const DeviceEntry* a, const DeviceEntry* b) { return a->order < b->order; });
        return list;
    }

    r::ChildProfileWithDevices childRecord(const Child& child, WallTime now) const {
        const r::ChildProfile& p = child.profile;
        r::ChildProfileWithDevices record{p.id,       p.familyId,  p.name,      p.photoURL, p.birthYear, p.displayOrder,
                                          p.isActive, p.createdAt, p.updatedAt, {},         child.policy};
        for (const DeviceEntry* entry : familyDevices(p.familyId)) {
            if (entry->device.childId == p.id) record.devices.push_back(deviceRecord(*entry, now));
        }
        return record;
    }

    Child* findChild(Call& call, const std::string& childId) {
        auto found = children.find(childId);
        if (found == children.end() || found->second.profile.familyId != call.parent->familyId) {
            return nullptr;
        }
        return &found->second;
    }

    DeviceEntry* findDevice(Call& call, const std::string& deviceId) {
        auto found = devices.find(deviceId);
        if (found == devices.end() || found->second.familyId != call.parent->familyId) {
            return nullptr;
        }
        return &found->second;
    }

    // Brings every device's made-up traffic up to `now`, judged by the policies in force until
    // now; called before a request can change a policy, so earlier queries keep their verdict.
    void catchUpActivity(WallTime now) {
        for (auto& [id, entry] : devices) {
            std::vector<FilterPolicy> policies;
            policies.push_back({entry.policy.isBlocked, &entry.policy.blockedDomains, &entry.policy.allowedDomains});
            if (entry.device.childId) {
                if (auto child = children.find(*entry.device.childId); child != children.end()) {
                    const r::ChildPolicy& policy = child->second.policy;
                    policies.push_back({policy.isBlocked, &policy.blockedDomains, &policy.allowedDomains});
                }
            }
            entry.activity.advance(now, options.queryInterval, [&](const Query& query) {
                r::DNSLog log{nextLogId++,
                              entry.device.id,
                              entry.device.parentId,
                              std::string(query.domain),
                              std::string(query.queryType),
                              isBlocked(query.domain, policies),
                              r::formatRfc3339Utc(query.at)};
                entry.logs.push_back({query.at, std::move(log)});
            });
            while (!entry.logs.empty() &&
                   (entry.logs.size() > maxLogsPerDevice || entry.logs.front().at < now - logRetention)) {
                entry.logs.pop_front();
            }
        }
    }

    ParentAccount& createParent(std::string email, std::string_view password, std::string phone, std::string name,
                                std::optional<std::string> region) {
        ParentAccount account;
        account.id = randomUuid();
        account.email = std::move(email);
        account.phone = std::move(phone);
        account.name = std::move(name);
        account.region = std::move(region);
        account.password = hashPassword(password, options.passwordIterations);
        parentByEmail[lowerAscii(account.email)] = account.id;
        std::string id = account.id;
        return parents[id] = std::move(account);
    }

    r::FamilyMember& addMember(ParentAccount& parent, const std::string& familyId, std::string_view role,
                               std::optional<std::string> invitedBy, const std::string& nowText) {
        r::FamilyMember member{randomUuid(),         familyId, parent.id, std::string(role),
                               parent.name,          true,     true,      true,
                               std::move(invitedBy), nowText,  nowText,   parent.email};
        parent.memberId = member.id;
        parent.familyId = familyId;
        memberOrder[member.id] = nextOrder++;
        std::string id = member.id;
        return members[id] = std::move(member);
    }

    void removeDevice(const std::string& deviceId) {
        devices.erase(deviceId);
        if (auto enrollment = enrollments.find(deviceId); enrollment != enrollments.end()) {
            enrollmentByCode.erase(enrollment->second.code);
            enrollments.erase(enrollment);
        }
    }

    void removeFamily(const std::string& familyId) {
        std::vector<std::string> deviceIds;
        for (const auto& [id, entry] : devices) {
            if (entry.familyId == familyId) deviceIds.push_back(id);
        }
        for (const auto& id : deviceIds) removeDevice(id);
        std::erase_if(children, [&](const auto& e) { return e.second.profile.familyId == familyId; });
        std::erase_if(invitations, [&](const auto& e) { return e.second.record.familyId == familyId; });
        homes.erase(familyId);
        families.erase(familyId);
    }

    void removeParent(const std::string& parentId) {
        auto found = parents.find(parentId);
        if (found == parents.end()) return;
        endSessionsOf(parentId);
        members.erase(found->second.memberId);
        memberOrder.erase(found->second.memberId);
        parentByEmail.erase(lowerAscii(found->second.email));
        parents.erase(found);
    }

    // The state of an invitation code for joining: the invitation, or the reason it cannot be used.
    std::expected<Invitation*, std::pair<int, std::string>> usableInvitation(const std::string& code, WallTime now) {
        auto found = invitations.find(code);
        if (found == invitations.end()) {
            return std::unexpected(std::pair{404, std::string("Invalid invite code")});
        }
        if (found->second.record.status != "pending") {
            return std::unexpected(std::pair{410, std::string("This invite code has already been used")});
        }
        if (now >= found->second.expiresAt) {
            return std::unexpected(std::pair{410, std::string("This invite code has expired")});
        }
        return &found->second;
    }

    // Children and devices carry policies of the same shape; one flow edits either.
    template <class Request, class Policy>
    ServiceReply changePolicyMode(Call& call, Policy& policy) {
        auto body = readBody<Request>(call.request);
        if (!body) return body.error();
        if (body->blockMode != blacklist && body->blockMode != whitelist) {
            return errorReply(400, "block_mode must be \"blacklist\" or \"whitelist\"");
        }
        policy.isBlocked = body->isBlocked;
        policy.blockMode = body->blockMode;
        policy.updatedAt = call.nowText;
        return recordReply(200, policy);
    }

    // Adds a domain from the body, or removes the one named in the path.
    template <class Policy>
    ServiceReply changePolicyDomain(Call& call, Policy& policy, bool blockedList, bool add) {
        std::string raw;
        if (add) {
            auto body = readBody<r::AddDomainRequest>(call.request);
            if (!body) return body.error();
            raw = body->domain;
        } else {
            raw = call.params[1];
        }
        auto domain = normaliseDomain(raw);
        if (!domain) {
            return errorReply(400, "Invalid domain");
        }
        auto& list = blockedList ? policy.blockedDomains : policy.allowedDomains;
        auto found = std::find(list.begin(), list.end(), *domain);
        if (add && found == list.end()) {
            list.push_back(*domain);
        } else if (!add && found != list.end()) {
            list.erase(found);
        }
        policy.updatedAt = call.nowText;
        return recordReply(200, policy);
    }

    // -- accounts --------------------------------------------------------------------------------

    r::AuthResponse authResponse(const ParentAccount& parent, std::string token) const {
        return r::AuthResponse{std::move(token), parent.id,     parent.email,  parent.phone,
                               parent.name,      parent.region, "standin-doh", dohBaseUrl()};
    }

    ServiceReply registerAccount(Call& call);
    ServiceReply login(Call& call);
    ServiceReply refresh(Call& call);
    ServiceReply deleteAccount(Call& call);
    // -- enrolment -------------------------------------------------------------------------------
    ServiceReply initEnrollment(Call& call);
    ServiceReply enrollmentStatus(Call& call);
    ServiceReply completeEnrollment(Call& call);
    ServiceReply manualEnrollment(Call& call);
    ServiceReply checkin(Call& call);
    // -- children --------------------------------------------------------------------------------
    ServiceReply getChildren(Call& call);
    ServiceReply createChild(Call& call);
    ServiceReply getChild(Call& call);
    ServiceReply updateChild(Call& call);
    ServiceReply deleteChild(Call& call);
    ServiceReply linkDevice(Call& call);
    ServiceReply unlinkDevice(Call& call);
    ServiceReply updateChildPolicy(Call& call);
    ServiceReply blockChildDomain(Call& call) { return childDomain(call, true, true); }
    ServiceReply unblockChildDomain(Call& call) { return childDomain(call, true, false); }
    ServiceReply allowChildDomain(Call& call) { return childDomain(call, false, true); }
    ServiceReply removeChildAllowedDomain(Call& call) { return childDomain(call, false, false); }
    ServiceReply childDomain(Call& call, bool blockedList, bool add);
    // -- devices ---------------------------------------------------------------------------------
    ServiceReply deviceLogs(Call& call);
    ServiceReply deleteDevice(Call& call);
    ServiceReply updateDevice(Call& call);
    ServiceReply getDevicePolicy(Call& call);
    ServiceReply updateDevicePolicy(Call& call);
    ServiceReply blockDeviceDomain(Call& call) { return deviceDomain(call, true, true); }
    ServiceReply unblockDeviceDomain(Call& call) { return deviceDomain(call, true, false); }
    ServiceReply allowDeviceDomain(Call& call) { return deviceDomain(call, false, true); }
    ServiceReply removeDeviceAllowedDomain(Call& call) { return deviceDomain(call, false, false); }
    ServiceReply deviceDomain(Call& call, bool blockedList, bool add);
    // -- home network ----------------------------------------------------------------------------
    ServiceReply getHomeNetwork(Call& call);
    ServiceReply createHomeNetwork(Call& call);
    ServiceReply updateHomeNetworkIP(Call& call);
    // -- family ----------------------------------------------------------------------------------
    ServiceReply getFamily(Call& call);
    ServiceReply createInvitation(Call& call);
    ServiceReply cancelInvitation(Call& call);
    ServiceReply updateMember(Call& call);
    ServiceReply removeMember(Call& call);
    ServiceReply validateInvite(Call& call);
    ServiceReply joinFamily(Call& call);
};

// -----------------------------------------------------------------------------------------------
// Routes and dispatch

const std::vector<StandInService::State::Route>& StandInService::State::routes() {
    using S = State;
    using A = Access;
    using P = Permission;
    static const std::vector<Route> table{
        {"POST", {"auth", "register"}, A::open, P::anyMember, &S::registerAccount},
        {"POST", {"auth", "login"}, A::open, P::anyMember, &S::login},
        {"POST", {"auth", "refresh"}, A::refresh, P::anyMember, &S::refresh},
        {"DELETE", {"auth", "account"}, A::session, P::anyMember, &S::deleteAccount},

        {"POST", {"enrollment", "init"}, A::open, P::anyMember, &S::initEnrollment},
        {"GET", {"enrollment", "status", ":device"}, A::open, P::anyMember, &S::enrollmentStatus},
        {"POST", {"enrollment", "complete"}, A::session, P::manageDevices, &S::completeEnrollment},
        {"POST", {"enrollment", "manual"}, A::session, P::manageDevices, &S::manualEnrollment},
        {"POST", {"device", "checkin"}, A::open, P::anyMember, &S::checkin},

        {"GET", {"children"}, A::session, P::activeMember, &S::getChildren},
        {"POST", {"children"}, A::session, P::activeMember, &S::createChild},
        {"GET", {"children", ":child"}, A::session, P::activeMember, &S::getChild},
        {"PUT", {"children", ":child"}, A::session, P::activeMember, &S::updateChild},
        {"DELETE", {"children", ":child"}, A::session, P::activeMember, &S::deleteChild},
        {"POST", {"children", ":child", "devices"}, A::session, P::manageDevices, &S::linkDevice},
        {"DELETE", {"children", ":child", "devices", ":device"}, A::session, P::manageDevices, &S::unlinkDevice},
        {"PUT", {"children", ":child", "policy"}, A::session, P::managePolicies, &S::updateChildPolicy},
        {"POST", {"children", ":child", "policy", "block"}, A::session, P::managePolicies, &S::blockChildDomain},
        {"DELETE",
         {"children", ":child", "policy", "block", ":domain"},
         A::session,
         P::managePolicies,
         &S::unblockChildDomain},
        {"POST", {"children", ":child", "policy", "allow"}, A::session, P::managePolicies, &S::allowChildDomain},
        {"DELETE",
         {"children", ":child", "policy", "allow", ":domain"},
         A::session,
         P::managePolicies,
         &S::removeChildAllowedDomain},

        {"GET", {"devices", ":device", "logs"}, A::session, P::activeMember, &S::deviceLogs},
        {"DELETE", {"devices", ":device"}, A::session, P::manageDevices, &S::deleteDevice},
        {"PUT", {"devices", ":device"}, A::session, P::manageDevices, &S::updateDevice},
        {"GET", {"devices", ":device", "policy"}, A::session, P::activeMember, &S::getDevicePolicy},
        {"PUT", {"devices", ":device", "policy"}, A::session, P::managePolicies, &S::updateDevicePolicy},
        {"POST", {"devices", ":device", "policy", "block"}, A::session, P::managePolicies, &S::blockDeviceDomain},
        {"DELETE",
         {"devices", ":device", "policy", "block", ":domain"},
         A::session,
         P::managePolicies,
         &S::unblockDeviceDomain},
        {"POST", {"devices", ":device", "policy", "allow"}, A::session, P::managePolicies, &S::allowDeviceDomain},
        {"DELETE",
         {"devices", ":device", "policy", "allow", ":domain"},
         A::session,
         P::managePolicies,
         &S::removeDeviceAllowedDomain},

        {"GET", {"home-network"}, A::session, P::activeMember, &S::getHomeNetwork},
        {"POST", {"home-network"}, A::session, P::activeMember, &S::createHomeNetwork},
        {"POST", {"home-network", "update-ip"}, A::session, P::activeMember, &S::updateHomeNetworkIP},

        {"GET", {"family"}, A::session, P::anyMember, &S::getFamily},
        {"POST", {"family", "invite"}, A::session, P::primary, &S::createInvitation},
        {"DELETE", {"family", "invite", ":code"}, A::session, P::primary, &S::cancelInvitation},
        {"GET", {"family", "invite", ":code"}, A::open, P::anyMember, &S::validateInvite},
        {"POST", {"family", "join"}, A::open, P::anyMember, &S::joinFamily},
        {"PUT", {"family", "members", ":member"}, A::session, P::primary, &S::updateMember},
        {"DELETE", {"family", "members", ":member"}, A::session, P::primary, &S::removeMember},
    };
    return table;
}

namespace {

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

}  // namespace

ServiceReply StandInService::State::handle(const ServiceRequest& request) {
    auto target = RequestTarget::parse(request.target);
    if (!target || target->segments.size() < 2 || target->segments[0] != "api" || target->segments[1] != "v1") {
        return errorReply(404, "Not found");
    }
    std::span<const std::string> segments(target->segments.begin() + 2, target->segments.end());

    const Route* route = nullptr;
    bool pathKnown = false;
    std::vector<std::string> params;
    for (const Route& candidate : routes()) {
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

    ServiceReply reply = run(*route, request, *target, std::move(params));
    reply.route = routeName(route->pattern);
    return reply;
}

ServiceReply StandInService::State::run(const Route& route, const ServiceRequest& request, const RequestTarget& target,
                                        std::vector<std::string> params) {
    WallTime now = platform::clock().now();
    Call call{request, target, std::move(params), now, r::formatRfc3339Utc(now), nullptr, nullptr, {}};

    if (route.access != Access::open) {
        auto token = bearerToken(request.authorization);
        if (!token) {
            return errorReply(401, "Missing or malformed authorization");
        }
        call.tokenHash = sha256Hex(*token);
        auto session = sessions.find(call.tokenHash);
        bool usable = session != sessions.end() && (route.access == Access::refresh ? now < session->second.refreshUntil
                                                                                    : now < session->second.expiresAt);
        if (!usable) {
            return errorReply(401, "Token invalid or expired");
        }
        auto parent = parents.find(session->second.parentId);
        auto member = parent == parents.end() ? members.end() : members.find(parent->second.memberId);
        if (member == members.end()) {
            sessions.erase(session);
            return errorReply(401, "Token invalid or expired");
        }
        call.parent = &parent->second;
        call.member = &member->second;
        const r::FamilyMember& m = *call.member;
        bool primary = m.role == "primary";
        if (route.permission != Permission::anyMember && !m.isActive) {
            return errorReply(403, "Your account has been disabled by the primary parent");
        }
        bool allowed = true;
        switch (route.permission) {
        case Permission::primary: allowed = primary; break;
        case Permission::manageDevices: allowed = primary || m.canManageDevices; break;
        case Permission::managePolicies: allowed = primary || m.canManagePolicies; break;
        case Permission::activeMember:
        case Permission::anyMember: break;
        }
        if (!allowed) {
            return errorReply(403, "You do not have permission to do this");
        }
    }

    catchUpActivity(now);
    return (this->*(route.handler))(call);
}

// -----------------------------------------------------------------------------------------------
// Accounts

ServiceReply StandInService::State::registerAccount(Call& call) {
    auto body = readBody<r::RegisterRequest>(call.request);
    if (!body) return body.error();
    if (auto problem = emailProblem(body->email)) return errorReply(400, *problem);
    if (auto problem = passwordProblem(body->password)) return errorReply(400, *problem);
    std::string name = trimmed(body->name);
    if (name.empty()) return errorReply(400, "Name is required");
    if (body->region && *body->region != "australia" && *body->region != "newzealand" && *body->region != "singapore") {
        return errorReply(400, "Unknown region");
    }
    if (parentByEmail.contains(lowerAscii(body->email))) {
        return errorReply(409, "Email already registered");
    }
    ParentAccount& parent = createParent(body->email, body->password, body->phone, name, body->region);
    r::Family family{randomUuid(), name + "'s Family", parent.id, call.nowText, call.nowText};
    families[family.id] = family;
    addMember(parent, family.id, "primary", std::nullopt, call.nowText);
    return recordReply(200, authResponse(parent, issueToken(parent.id, call.now)));
}

ServiceReply StandInService::State::login(Call& call) {
    auto body = readBody<r::LoginRequest>(call.request);
    if (!body) return body.error();
    auto id = parentByEmail.find(lowerAscii(body->email));
    if (id == parentByEmail.end()) {
        // Spend the same effort as a real check, so the answer time does not tell which
        // addresses have accounts.
        static const PasswordHash decoy = hashPassword("decoy", 1);
        PasswordHash slow = decoy;
        slow.iterations = options.passwordIterations;
        verifyPassword(body->password, slow);
        return errorReply(400, "Invalid email or password");
    }
    ParentAccount& parent = parents.at(id->second);
    if (!verifyPassword(body->password, parent.password)) {
        return errorReply(400, "Invalid email or password");
    }
    return recordReply(200, authResponse(parent, issueToken(parent.id, call.now)));
}

ServiceReply StandInService::State::refresh(Call& call) {
    // The old token is spent: exchanging it twice would let a stolen copy live on.
    sessions.erase(call.tokenHash);
    return recordReply(200, authResponse(*call.parent, issueToken(call.parent->id, call.now)));
}

ServiceReply StandInService::State::deleteAccount(Call& call) {
    nlohmann::json body = nlohmann::json::parse(call.request.body, nullptr, false);
    if (!body.is_object() || !body.contains("password") || !body["password"].is_string()) {
        return errorReply(400, "Invalid request body: expected an object with a \"password\" text");
    }
    // A wrong password is "not authorised": the settings screen tells the parent to try the
    // password again on exactly that answer. The session itself stays good (the client's one
    // refresh on the 401 hands it a new token, and the retry is refused the same way).
    if (!verifyPassword(body["password"].get<std::string>(), call.parent->password)) {
        return errorReply(401, "Incorrect password");
    }
    std::string parentId = call.parent->id;
    std::string familyId = call.parent->familyId;
    if (call.member->role == "primary") {
        bool othersRemain = std::any_of(members.begin(), members.end(), [&](const auto& e) {
            return e.second.familyId == familyId && e.second.parentId != parentId;
        });
        if (othersRemain) {
            return errorReply(409, "Remove the other family members before deleting your account");
        }
        removeParent(parentId);
        removeFamily(familyId);
    } else {
        removeParent(parentId);
    }
    return messageReply("Account deleted");
}

// -----------------------------------------------------------------------------------------------
// Enrolment and check-in

ServiceReply StandInService::State::initEnrollment(Call& call) {
    auto body = readBody<r::InitEnrollmentRequest>(call.request);
    if (!body) return body.error();
    if (body->deviceId.empty() || trimmed(body->deviceName).empty() || body->deviceType.empty()) {
        return errorReply(400, "device_id, device_name and device_type must not be empty");
    }
    // Codes that can no longer be completed are forgotten after an hour.
    std::erase_if(enrollments, [&](const auto& e) {
        bool stale = !e.second.completed && e.second.expiresAt + std::chrono::hours(1) < call.now;
        if (stale) enrollmentByCode.erase(e.second.code);
        return stale;
    });
    Enrollment enrollment{uniqueCode(enrollmentByCode), body->deviceName, body->deviceType,
                          call.now + options.enrollmentLifetime, false};
    std::string deviceId = randomUuid();
    enrollmentByCode[enrollment.code] = deviceId;
    r::InitEnrollmentResponse response{enrollment.code, deviceId, r::formatRfc3339Utc(enrollment.expiresAt)};
    enrollments[deviceId] = std::move(enrollment);
    return recordReply(200, response);
}

ServiceReply StandInService::State::enrollmentStatus(Call& call) {
    const std::string& deviceId = call.params[0];
    auto found = enrollments.find(deviceId);
    if (found == enrollments.end()) {
        return errorReply(404, "Enrollment not found");
    }
    r::EnrollmentStatusResponse response{"pending", deviceId, {}, {}, {}};
    if (found->second.completed) {
        response.status = "completed";
        if (auto device = devices.find(deviceId); device != devices.end()) {
            response.dohEndpoint = device->second.device.dohEndpoint;
        }
        response.dohBaseUrl = dohBaseUrl();
        response.apiBaseUrl = options.origin;
    } else if (call.now >= found->second.expiresAt) {
        response.status = "expired";
    }
    return recordReply(200, response);
}

namespace {

r::DevicePolicy newDevicePolicy(const r::Device& device, const std::string& nowText) {
    return r::DevicePolicy{randomUuid(), device.id, device.parentId, false,  std::string(blacklist),
                           {},           {},        nowText,         nowText};
}

}  // namespace

ServiceReply StandInService::State::completeEnrollment(Call& call) {
    auto body = readBody<r::CompleteEnrollmentRequest>(call.request);
    if (!body) return body.error();
    auto code = enrollmentByCode.find(body->enrollmentCode);
    if (code == enrollmentByCode.end()) {
        return errorReply(400, "Invalid enrollment code");
    }
    Enrollment& enrollment = enrollments.at(code->second);
    if (enrollment.completed) {
        return errorReply(409, "This enrollment has already been completed");
    }
    if (call.now >= enrollment.expiresAt) {
        return errorReply(410, "This enrollment code has expired");
    }
    std::string deviceName = trimmed(body->deviceName);
    if (deviceName.empty()) {
        return errorReply(400, "Device name is required");
    }
    if (body->childId && findChild(call, *body->childId) == nullptr) {
        return errorReply(404, "Child not found");
    }
    const std::string deviceId = code->second;
    r::Device device{deviceId,     call.parent->id,       body->childId,
                     deviceName,   enrollment.deviceType, dohBaseUrl() + "/" + randomHex(8),
                     true,         call.nowText,          call.nowText,
                     std::nullopt, std::nullopt,          std::nullopt};
    DeviceEntry entry{device,       call.parent->familyId,    newDevicePolicy(device, call.nowText),
                      std::nullopt, DeviceActivity(deviceId), {},
                      nextOrder++};
    auto& stored = devices.insert_or_assign(deviceId, std::move(entry)).first->second;
    enrollment.completed = true;
    return recordReply(200, r::CompleteEnrollmentResponse{"Device enrolled successfully",
                                                          deviceRecord(stored, call.now), stored.device.dohEndpoint});
}

ServiceReply StandInService::State::manualEnrollment(Call& call) {
    auto body = readBody<r::ManualEnrollmentRequest>(call.request);
    if (!body) return body.error();
    std::string deviceName = trimmed(body->deviceName);
    if (deviceName.empty()) {
        return errorReply(400, "Device name is required");
    }
    auto type = r::manualDeviceTypeFromRawValue(body->deviceType);
    if (!type) {
        return errorReply(400, "Unknown device type");
    }
    if (body->deviceIP && !isIPAddress(*body->deviceIP)) {
        return errorReply(400, "Invalid IP address");
    }
    if (body->childId && findChild(call, *body->childId) == nullptr) {
        return errorReply(404, "Child not found");
    }
    std::string deviceId = randomUuid();
    r::Device device{
        deviceId, call.parent->id, body->childId, deviceName,   body->deviceType, dohBaseUrl() + "/" + randomHex(8),
        true,     call.nowText,    call.nowText,  std::nullopt, std::nullopt,     std::nullopt};
    DeviceEntry entry{device,       call.parent->familyId,    newDevicePolicy(device, call.nowText),
                      std::nullopt, DeviceActivity(deviceId), {},
                      nextOrder++};
    auto& stored = devices.insert_or_assign(deviceId, std::move(entry)).first->second;

    ManualPlatform platform = manualPlatform(*type);
    r::SetupInstructions instructions{std::string(platform.name), options.dnsServerIP, {}};
    for (auto step : platform.steps) {
        instructions.steps.push_back(withDns(step, options.dnsServerIP));
    }
    r::ManualEnrollmentResponse response{
        "Device added", deviceRecord(stored, call.now), options.dnsServerIP, std::move(instructions),
        "Filtering starts once the device uses this DNS server. It may take a few minutes."};
    return recordReply(201, response);
}

ServiceReply StandInService::State::checkin(Call& call) {
    auto body = readBody<r::CheckinRequest>(call.request);
    if (!body) return body.error();
    auto found = devices.find(body->deviceId);
    if (body->deviceId.empty() || found == devices.end()) {
        return errorReply(404, "Device not found");
    }
    DeviceEntry& entry = found->second;
    entry.lastCheckin = call.now;
    entry.activity.checkedIn(call.now, options.activityWindow);
    return recordReply(200, r::CheckinResponse{"ok", entry.device.dohEndpoint, dohBaseUrl(), call.nowText});
}

// -----------------------------------------------------------------------------------------------
// Children

namespace {

std::optional<std::string> birthYearProblem(const std::optional<std::int64_t>& year, WallTime now) {
    if (year && (*year < 1900 || *year > yearOf(now))) {
        return "Invalid birth year";
    }
    return std::nullopt;
}

}  // namespace

ServiceReply StandInService::State::getChildren(Call& call) {
    std::vector<const Child*> list;
    for (const auto& [id, child] : children) {
        if (child.profile.familyId == call.parent->familyId) list.push_back(&child);
    }
    std::sort(list.begin(), list.end(), [](const Child* a, const Child* b) {
        return std::pair(a->profile.displayOrder, a->order) < std::pair(b->profile.displayOrder, b->order);
    });
    r::ChildrenResponse response;
    for (const Child* child : list) {
        response.children.push_back(childRecord(*child, call.now));
    }
    for (const DeviceEntry* entry : familyDevices(call.parent->familyId)) {
        if (!entry->device.childId) response.unassignedDevices.push_back(deviceRecord(*entry, call.now));
    }
    return recordReply(200, response);
}

ServiceReply StandInService::State::createChild(Call& call) {
    auto body = readBody<r::CreateChildRequest>(call.request);
    if (!body) return body.error();
    std::string name = trimmed(body->name);
    if (name.empty()) return errorReply(400, "Name is required");
    if (auto problem = birthYearProblem(body->birthYear, call.now)) return errorReply(400, *problem);
    const std::string& familyId = call.parent->familyId;
    auto siblings = std::count_if(children.begin(), children.end(),
                                  [&](const auto& e) { return e.second.profile.familyId == familyId; });
    Child child;
    child.profile = r::ChildProfile{randomUuid(),   familyId,        name,
                                    body->photoURL, body->birthYear, static_cast<std::int64_t>(siblings),
                                    true,           call.nowText,    call.nowText};
    child.policy = r::ChildPolicy{randomUuid(), child.profile.id, familyId,    false, std::string(blacklist), {},
                                  {},           call.nowText,     call.nowText};
    child.order = nextOrder++;
    std::string id = child.profile.id;
    const Child& stored = children[id] = std::move(child);
    return recordReply(201, childRecord(stored, call.now));
}

ServiceReply StandInService::State::getChild(Call& call) {
    Child* child = findChild(call, call.params[0]);
    if (child == nullptr) return errorReply(404, "Child not found");
    return recordReply(200, childRecord(*child, call.now));
}

ServiceReply StandInService::State::updateChild(Call& call) {
    Child* child = findChild(call, call.params[0]);
    if (child == nullptr) return errorReply(404, "Child not found");
    auto body = readBody<r::UpdateChildRequest>(call.request);
    if (!body) return body.error();
    std::optional<std::string> name;
    if (body->name) {
        name = trimmed(*body->name);
        if (name->empty()) return errorReply(400, "Name must not be empty");
    }
    if (auto problem = birthYearProblem(body->birthYear, call.now)) return errorReply(400, *problem);
    r::ChildProfile& profile = child->profile;
    if (name) profile.name = *name;
    if (body->photoURL) profile.photoURL = body->photoURL;
    if (body->birthYear) profile.birthYear = body->birthYear;
    if (body->displayOrder) profile.displayOrder = *body->displayOrder;
    if (body->isActive) profile.isActive = *body->isActive;
    profile.updatedAt = call.nowText;
    return recordReply(200, profile);
}

ServiceReply StandInService::State::deleteChild(Call& call) {
    Child* child = findChild(call, call.params[0]);
    if (child == nullptr) return errorReply(404, "Child not found");
    for (auto& [id, entry] : devices) {
        if (entry.device.childId == child->profile.id) {
            entry.device.childId.reset();
            entry.device.updatedAt = call.nowText;
        }
    }
    children.erase(child->profile.id);
    return messageReply("Child deleted");
}

ServiceReply StandInService::State::linkDevice(Call& call) {
    Child* child = findChild(call, call.params[0]);
    if (child == nullptr) return errorReply(404, "Child not found");
    auto body = readBody<r::LinkDeviceRequest>(call.request);
    if (!body) return body.error();
    DeviceEntry* entry = findDevice(call, body->deviceId);
    if (entry == nullptr) return errorReply(404, "Device not found");
    entry->device.childId = child->profile.id;
    entry->device.updatedAt = call.nowText;
    return messageReply("Device linked");
}

ServiceReply StandInService::State::unlinkDevice(Call& call) {
    Child* child = findChild(call, call.params[0]);
    if (child == nullptr) return errorReply(404, "Child not found");
    DeviceEntry* entry = findDevice(call, call.params[1]);
    if (entry == nullptr || entry->device.childId != child->profile.id) {
        return errorReply(404, "Device not linked to this child");
    }
    entry->device.childId.reset();
    entry->device.updatedAt = call.nowText;
    return messageReply("Device unlinked");
}

ServiceReply StandInService::State::updateChildPolicy(Call& call) {
    Child* child = findChild(call, call.params[0]);
    if (child == nullptr) return errorReply(404, "Child not found");
    return changePolicyMode<r::UpdateChildPolicyRequest>(call, child->policy);
}

ServiceReply StandInService::State::childDomain(Call& call, bool blockedList, bool add) {
    Child* child = findChild(call, call.params[0]);
    if (child == nullptr) return errorReply(404, "Child not found");
    return changePolicyDomain(call, child->policy, blockedList, add);
}

// -----------------------------------------------------------------------------------------------
// Devices

ServiceReply StandInService::State::deviceLogs(Call& call) {
    DeviceEntry* entry = findDevice(call, call.params[0]);
    if (entry == nullptr) return errorReply(404, "Device not found");
    const auto& query = call.target.query;
    std::int64_t limit = defaultLogLimit;
    std::int64_t offset = 0;
    std::optional<WallTime> since;
    if (auto it = query.find("limit"); it != query.end()) {
        auto value = nonNegativeInteger(it->second);
        if (!value) return errorReply(400, "limit must be a whole number of at least 0");
        limit = std::min(*value, maxLogLimit);
    }
    if (auto it = query.find("offset"); it != query.end()) {
        auto value = nonNegativeInteger(it->second);
        if (!value) return errorReply(400, "offset must be a whole number of at least 0");
        offset = *value;
    }
    if (auto it = query.find("since"); it != query.end()) {
        since = r::parseRfc3339(it->second, r::FractionalSeconds::absent);
        if (!since) since = r::parseRfc3339(it->second, r::FractionalSeconds::present);
        if (!since) return errorReply(400, "since must be an ISO 8601 date-time");
    }
    r::DNSLogsResponse response;
    std::int64_t skipped = 0;
    for (auto it = entry->logs.rbegin(); it != entry->logs.rend(); ++it) {
        if (static_cast<std::int64_t>(response.logs.size()) >= limit) break;
        if (since && it->at < *since) break;
        if (skipped < offset) {
            ++skipped;
            continue;
        }
        response.logs.push_back(it->record);
    }
    return recordReply(200, response);
}

ServiceReply StandInService::State::deleteDevice(Call& call) {
    DeviceEntry* entry = findDevice(call, call.params[0]);
    if (entry == nullptr) return errorReply(404, "Device not found");
    removeDevice(call.params[0]);
    return messageReply("Device deleted");
}

ServiceReply StandInService::State::updateDevice(Call& call) {
    DeviceEntry* entry = findDevice(call, call.params[0]);
    if (entry == nullptr) return errorReply(404, "Device not found");
    auto body = readBody<r::UpdateDeviceRequest>(call.request);
    if (!body) return body.error();
    if (body->deviceName && trimmed(*body->deviceName).empty()) {
        return errorReply(400, "Device name must not be empty");
    }
    if (body->friendlyName) entry->device.friendlyName = trimmed(*body->friendlyName);
    if (body->deviceName) entry->device.deviceName = trimmed(*body->deviceName);
    entry->device.updatedAt = call.nowText;
    return recordReply(200, deviceRecord(*entry, call.now));
}

ServiceReply StandInService::State::getDevicePolicy(Call& call) {
    DeviceEntry* entry = findDevice(call, call.params[0]);
    if (entry == nullptr) return errorReply(404, "Device not found");
    return recordReply(200, entry->policy);
}

ServiceReply StandInService::State::updateDevicePolicy(Call& call) {
    DeviceEntry* entry = findDevice(call, call.params[0]);
    if (entry == nullptr) return errorReply(404, "Device not found");
    return changePolicyMode<r::UpdatePolicyRequest>(call, entry->policy);
}

ServiceReply StandInService::State::deviceDomain(Call& call, bool blockedList, bool add) {
    DeviceEntry* entry = findDevice(call, call.params[0]);
    if (entry == nullptr) return errorReply(404, "Device not found");
    return changePolicyDomain(call, entry->policy, blockedList, add);
}

// -----------------------------------------------------------------------------------------------
// Home network (one per family)

ServiceReply StandInService::State::getHomeNetwork(Call& call) {
    r::HomeNetworkResponse response{std::nullopt, std::nullopt, call.request.remoteAddress, false};
    if (auto home = homes.find(call.parent->familyId); home != homes.end()) {
        response.homeNetwork = home->second.network;
        response.policy = home->second.policy;
        response.ipMatches = home->second.network.publicIP == call.request.remoteAddress;
    }
    return recordReply(200, response);
}

ServiceReply StandInService::State::createHomeNetwork(Call& call) {
    auto body = readBody<r::CreateHomeNetworkRequest>(call.request);
    if (!body) return body.error();
    if (!body->confirm) return errorReply(400, "Please confirm that you are at home");
    const std::string& familyId = call.parent->familyId;
    if (homes.contains(familyId)) return errorReply(409, "Home network already exists");
    std::string name = body->name ? trimmed(*body->name) : std::string();
    Home home;
    home.network =
        r::HomeNetwork{randomUuid(), call.parent->id, name.empty() ? "Home" : name, call.request.remoteAddress, true,
                       call.nowText, call.nowText};
    home.policy =
        r::HomeNetworkPolicy{randomUuid(), home.network.id, call.parent->id, false, std::string(blacklist), {},
                             {},           call.nowText,    call.nowText};
    const Home& stored = homes[familyId] = std::move(home);
    return recordReply(201, r::CreateHomeNetworkResponse{"Home network created", stored.network, stored.policy});
}

ServiceReply StandInService::State::updateHomeNetworkIP(Call& call) {
    auto body = readBody<r::UpdateHomeNetworkIPRequest>(call.request);
    if (!body) return body.error();
    if (!body->confirm) return errorReply(400, "Please confirm that you are at home");
    auto home = homes.find(call.parent->familyId);
    if (home == homes.end()) return errorReply(404, "No home network is set up");
    home->second.network.publicIP = call.request.remoteAddress;
    home->second.network.updatedAt = call.nowText;
    return recordReply(
        200, r::UpdateHomeNetworkIPResponse{"Home network IP updated", call.request.remoteAddress, call.nowText});
}

// -----------------------------------------------------------------------------------------------
// Family

ServiceReply StandInService::State::getFamily(Call& call) {
    const std::string& familyId = call.parent->familyId;
    r::FamilyResponse response;
    if (auto family = families.find(familyId); family != families.end()) {
        response.family = family->second;
    }
    std::vector<const r::FamilyMember*> list;
    for (const auto& [id, member] : members) {
        if (member.familyId == familyId) list.push_back(&member);
    }
    std::sort(list.begin(), list.end(), [&](const r::FamilyMember* a, const r::FamilyMember* b) {
        return memberOrder.at(a->id) < memberOrder.at(b->id);
    });
    for (const r::FamilyMember* member : list) response.members.push_back(*member);
    response.isPrimary = call.member->role == "primary";
    if (response.isPrimary) {
        std::vector<r::FamilyInvitation> pending;
        for (const auto& [code, invitation] : invitations) {
            if (invitation.record.familyId == familyId && invitation.record.status == "pending") {
                pending.push_back(invitation.record);
            }
        }
        std::sort(pending.begin(), pending.end(),
                  [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
        response.pendingInvitations = std::move(pending);
    }
    return recordReply(200, response);
}

ServiceReply StandInService::State::createInvitation(Call& call) {
    auto body = readBody<r::CreateInvitationRequest>(call.request);
    if (!body) return body.error();
    // Invitations that ran out a day ago are of no further interest.
    std::erase_if(invitations, [&](const auto& e) { return e.second.expiresAt + std::chrono::hours(24) < call.now; });
    Invitation invitation;
    invitation.expiresAt = call.now + options.invitationLifetime;
    invitation.record = r::FamilyInvitation{randomUuid(),
                                            call.parent->familyId,
                                            uniqueCode(invitations),
                                            call.parent->id,
                                            body->inviteeName,
                                            "pending",
                                            call.nowText,
                                            r::formatRfc3339Utc(invitation.expiresAt)};
    r::CreateInvitationResponse response{invitation.record.inviteCode, invitation.record.expiresAt,
                                         "norvanta://join?code=" + invitation.record.inviteCode};
    std::string code = invitation.record.inviteCode;
    invitations[code] = std::move(invitation);
    return recordReply(201, response);
}

ServiceReply StandInService::State::cancelInvitation(Call& call) {
    auto found = invitations.find(call.params[0]);
    if (found == invitations.end() || found->second.record.familyId != call.parent->familyId ||
        found->second.record.status != "pending") {
        return errorReply(404, "Invitation not found");
    }
    invitations.erase(found);
    return messageReply("Invitation cancelled");
}

ServiceReply StandInService::State::updateMember(Call& call) {
    auto found = members.find(call.params[0]);
    if (found == members.end() || found->second.familyId != call.parent->familyId) {
        return errorReply(404, "Member not found");
    }
    if (found->second.role == "primary") {
        return errorReply(403, "The primary parent's permissions cannot be changed");
    }
    auto body = readBody<r::UpdateMemberPermissionsRequest>(call.request);
    if (!body) return body.error();
    if (body->canManageDevices) found->second.canManageDevices = *body->canManageDevices;
    if (body->canManagePolicies) found->second.canManagePolicies = *body->canManagePolicies;
    if (body->isActive) found->second.isActive = *body->isActive;
    return messageReply("Permissions updated");
}

ServiceReply StandInService::State::removeMember(Call& call) {
    auto found = members.find(call.params[0]);
    if (found == members.end() || found->second.familyId != call.parent->familyId) {
        return errorReply(404, "Member not found");
    }
    if (found->second.role == "primary") {
        return errorReply(403, "The primary parent cannot be removed");
    }
    // A parent exists only as a member of a family, so the account goes with the membership.
    removeParent(found->second.parentId);
    return messageReply("Member removed");
}

ServiceReply StandInService::State::validateInvite(Call& call) {
    auto invitation = usableInvitation(call.params[0], call.now);
    if (!invitation) {
        return recordReply(invitation.error().first,
                           r::ValidateInviteResponse{false, {}, {}, {}, invitation.error().second});
    }
    const r::FamilyInvitation& record = (*invitation)->record;
    r::ValidateInviteResponse response{true, std::nullopt, std::nullopt, record.expiresAt, std::nullopt};
    if (auto family = families.find(record.familyId); family != families.end()) {
        response.familyName = family->second.name;
    }
    if (auto inviter = parents.find(record.invitedBy); inviter != parents.end()) {
        response.invitedBy = inviter->second.name;
    }
    return recordReply(200, response);
}

ServiceReply StandInService::State::joinFamily(Call& call) {
    auto body = readBody<r::JoinFamilyRequest>(call.request);
    if (!body) return body.error();
    auto invitation = usableInvitation(body->inviteCode, call.now);
    if (!invitation) return errorReply(400, invitation.error().second);
    if (auto problem = emailProblem(body->email)) return errorReply(400, *problem);
    if (auto problem = passwordProblem(body->password)) return errorReply(400, *problem);
    std::string name = trimmed(body->displayName);
    if (name.empty()) return errorReply(400, "Display name is required");
    if (parentByEmail.contains(lowerAscii(body->email))) {
        return errorReply(409, "Email already registered");
    }
    r::FamilyInvitation& record = (*invitation)->record;
    auto family = families.find(record.familyId);
    if (family == families.end()) return errorReply(400, "Invalid invite code");
    ParentAccount& parent = createParent(body->email, body->password, "", name, std::nullopt);
    addMember(parent, record.familyId, "member", record.invitedBy, call.nowText);
    record.status = "accepted";
    return recordReply(201, r::JoinFamilyResponse{"Welcome to " + family->second.name, issueToken(parent.id, call.now),
                                                  parent.id, record.familyId, family->second.name, "member"});
}

// -----------------------------------------------------------------------------------------------

StandInService::StandInService(ServiceOptions options) : state_(std::make_unique<State>(std::move(options))) {}

StandInService::~StandInService() = default;

ServiceReply StandInService::handle(const ServiceRequest& request) {
    ServiceReply reply;
    bool log = false;
    {
        std::lock_guard lock(mutex_);
        log = state_->options.logRequests;
        try {
            reply = state_->handle(request);
        } catch (const std::exception&) {
            // Only an exhausted allocator can get here; answer rather than take the server down.
            reply = errorReply(500, "Internal error");
        }
    }
    if (log) {
        std::string method = request.method.substr(0, 10);
        if (!std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
            method = "?";
        }
        platform::log("StandIn", method + " " + (reply.route.empty() ? std::string("(no route)") : reply.route) +
                                     " -> " + std::to_string(reply.status));
    }
    return reply;
}

void StandInService::setOrigin(std::string origin) {
    std::lock_guard lock(mutex_);
    state_->options.origin = std::move(origin);
}

ServiceOptions StandInService::options() const {
    std::lock_guard lock(mutex_);
    return state_->options;
}

}  // namespace norvanta::standin
