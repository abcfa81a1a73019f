// The state file: one JSON object,
//
//   {"version": 1, "next_order": N, "next_log_id": N,
//    "parents": [...], "sessions": [...], "families": [...], "members": [...],
//    "invitations": [...], "children": [...], "devices": [...], "enrollments": [...]}
//
// where each entry holds its service record under one key, written and read by the records' own
// coding, beside what only the stand-in keeps. Times are whole nanoseconds since the epoch. What
// follows from other entries (the indexes by e-mail and code, each family's lists, the counts per
// address, the expiry queues) is not written but made again on loading, so the file cannot hold
// two versions of one fact.

#include "StateCoding.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "Checks.h"
#include "PolicyEdits.h"
#include "Store.h"
#include "records/DateFormats.h"

namespace norvanta::standin {

namespace r = records;
using nlohmann::json;

namespace {

// Every key of the file that is not a record's own, declared once for the writer and the reader.
namespace key {
constexpr const char* version = "version";
constexpr const char* nextOrder = "next_order";
constexpr const char* nextLogId = "next_log_id";
constexpr const char* parents = "parents";
constexpr const char* sessions = "sessions";
constexpr const char* families = "families";
constexpr const char* members = "members";
constexpr const char* invitations = "invitations";
constexpr const char* children = "children";
constexpr const char* devices = "devices";
constexpr const char* enrollments = "enrollments";

// Keys inside entries. The writer and the reader both use these constants, so renaming one changes
// the file on both sides.
constexpr const char* id = "id";
constexpr const char* email = "email";
constexpr const char* phone = "phone";
constexpr const char* name = "name";
constexpr const char* region = "region";
constexpr const char* password = "password";
constexpr const char* salt = "salt";
constexpr const char* hash = "hash";
constexpr const char* iterations = "iterations";
constexpr const char* familyId = "family_id";
constexpr const char* memberId = "member_id";
constexpr const char* registeredFrom = "registered_from";
constexpr const char* tokenHash = "token_hash";
constexpr const char* parentId = "parent_id";
constexpr const char* expiresAt = "expires_at";
constexpr const char* refreshUntil = "refresh_until";
constexpr const char* family = "family";
constexpr const char* home = "home";
constexpr const char* network = "network";
constexpr const char* policy = "policy";
constexpr const char* member = "member";
constexpr const char* order = "order";
constexpr const char* invitation = "invitation";
constexpr const char* profile = "profile";
constexpr const char* device = "device";
constexpr const char* lastCheckin = "last_checkin";
constexpr const char* logs = "logs";
constexpr const char* activity = "activity";
constexpr const char* spans = "spans";
constexpr const char* generatedUntil = "generated_until";
constexpr const char* again = "again";
constexpr const char* againFrom = "again_from";
constexpr const char* deviceId = "device_id";
constexpr const char* code = "code";
constexpr const char* deviceName = "device_name";
constexpr const char* deviceType = "device_type";
constexpr const char* completed = "completed";
constexpr const char* source = "source";
}  // namespace key

// ---- writing -----------------------------------------------------------------------------------

std::int64_t nanosecondsOf(WallTime time) {
    // Truncates toward zero to whole nanoseconds; a signed 64-bit count of nanoseconds spans about
    // 292 years either side of the epoch.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// The inverse of nanosecondsOf, used for every time read from the file.
WallTime wallTimeOf(std::int64_t nanoseconds) {
    return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::nanoseconds(nanoseconds)));
}

// Compact output (indent -1) with non-ASCII left as is; invalid UTF-8 is replaced with U+FFFD
// rather than throwing, so writing the state never fails on a stored text.
std::string jsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// A JSON object written member by member, so that record texts go in as they are.
class ObjectText {
public:
    // The first member opens the brace and later ones add a comma. The name is escaped through
    // json, but text goes in verbatim, so it must already be valid JSON. Duplicate names are not
    // checked.
    ObjectText& raw(std::string_view name, std::string_view text) {
        out_ += out_.empty() ? '{' : ',';
        out_ += jsonText(json(name));
        out_ += ':';
        out_ += text;
        return *this;
    }
    ObjectText& value(std::string_view name, const json& value) { return raw(name, jsonText(value)); }
    template <class Record>
    ObjectText& record(std::string_view name, const Record& record) {
        return raw(name, r::write(record));
    }
    // An object with no members comes out as "{}". The text is moved out, so each ObjectText
    // yields its text once.
    std::string done() {
        if (out_.empty()) out_ += '{';
        out_ += '}';
        return std::move(out_);
    }

private:
    std::string out_;
};

// The array counterpart of ObjectText: entries are already JSON texts, and an empty list comes out
// as "[]".
class ListText {
public:
    void add(std::string_view text) {
        out_ += out_.empty() ? '[' : ',';
        out_ += text;
    }
    std::string done() {
        if (out_.empty()) out_ += '[';
        out_ += ']';
        return std::move(out_);
    }

private:
    std::string out_;
};

// region is written only when set; the reader checks for it with has(). The salt and hash go out
// as hex, which bytesOfHex reads back at fixed lengths.
std::string parentText(const ParentAccount& parent) {
    ObjectText out;
    out.value(key::id, parent.id).value(key::email, parent.email).value(key::phone, parent.phone);
    out.value(key::name, parent.name);
    if (parent.region) out.value(key::region, *parent.region);
    out.value(key::password, json{{key::salt, hexOf(parent.password.salt)},
                                  {key::hash, hexOf(parent.password.hash)},
                                  {key::iterations, parent.password.iterations}});
    out.value(key::familyId, parent.familyId).value(key::memberId, parent.memberId);
    out.value(key::sessions, json(std::vector<std::string>(parent.sessions.begin(), parent.sessions.end())));
    out.value(key::registeredFrom, parent.registeredFrom);
    return out.done();
}

// Each span is a [start, end] pair. generatedUntil and againFrom are left out when unset, and the
// reader treats their absence as unset.
std::string activityText(const DeviceActivity::State& state) {
    json spans = json::array();
    for (const auto& span : state.spans) spans.push_back(json::array({span.start, span.end}));
    json out{{key::spans, std::move(spans)}, {key::again, state.again}};
    if (state.generatedUntil) out[key::generatedUntil] = *state.generatedUntil;
    if (state.againFrom) out[key::againFrom] = *state.againFrom;
    return jsonText(out);
}

// lastCheckin is left out when there has been none. Each StoredLog already holds its own JSON, so
// the logs are joined without being encoded again. Wrapping them in {"logs":[...]} lets the reader
// decode the whole member as a DNSLogsResponse.
std::string deviceText(const DeviceEntry& entry) {
    ObjectText out;
    out.record(key::device, entry.device).value(key::familyId, entry.familyId).record(key::policy, entry.policy);
    if (entry.lastCheckin) out.value(key::lastCheckin, nanosecondsOf(*entry.lastCheckin));
    out.value(key::order, entry.order);
    // The entries' own JSON, as a DNSLogsResponse writes them.
    std::string logs = R"({"logs":[)";
    for (const StoredLog& log : entry.logs) {
        // Compares addresses, so a comma goes before every entry except the first.
        if (&log != &entry.logs.front()) logs += ',';
        logs += log.json;
    }
    logs += "]}";
    out.raw(key::logs, logs);
    out.raw(key::activity, activityText(entry.activity.state()));
    return out.done();
}

// ---- reading -----------------------------------------------------------------------------------

// What is wrong with the file, and where; thrown inside this file only and turned into the
// error of decodeState.
struct Problem {
    // Thrown by fail and caught only in decodeState, which turns it into the returned error.
    std::string text;
};

// At the root, where is empty and the message stands alone; otherwise the message reads
// "families[2].home: what".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw Problem{where.empty() ? what : where + ": " + what};
}

// Builds paths step by step: at("", "families") gives "families", at("families", 2) gives
// "families[2]", and at("families[2]", "home") gives "families[2].home".
std::string at(const std::string& where, std::string_view name) {
    return where.empty() ? std::string(name) : where + "." + std::string(name);
}

std::string at(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

// One JSON object of the file and where it is, for reading its members with their path.
class Node {
public:
    // Keeps a reference to value, so the parsed document must outlive every Node read from it.
    // Anything but a JSON object is refused at once.
    Node(const json& value, std::string where) : value_(value), where_(std::move(where)) {
        if (!value_.is_object()) fail(where_, "expected an object");
    }

    const std::string& where() const { return where_; }
    bool has(std::string_view name) const { return value_.contains(name); }

    const json& get(std::string_view name) const {
        auto found = value_.find(name);
        if (found == value_.end()) fail(where_, "missing \"" + std::string(name) + "\"");
        return *found;
    }
    Node object(std::string_view name) const { return Node(get(name), at(where_, name)); }

    // The length limit counts characters through characterCount. The default limit is limits::url,
    // and callers pass tighter ones for ids, e-mail addresses and names.
    std::string text(std::string_view name, std::size_t limit = limits::url) const {
        const json& value = get(name);
        if (!value.is_string()) fail(at(where_, name), "expected a text");
        std::string text = value.get<std::string>();
        if (characterCount(text) > limit) {
            fail(at(where_, name), "longer than the " + std::to_string(limit) + " characters allowed");
        }
        return text;
    }
    std::int64_t integer(std::string_view name) const { return integerOf(get(name), at(where_, name)); }
    // Like integer, but a negative number fails, so orders and similar counts are never negative.
    std::uint64_t count(std::string_view name) const {
        std::int64_t value = integer(name);
        if (value < 0) fail(at(where_, name), "expected a whole number of at least 0");
        return static_cast<std::uint64_t>(value);
    }
    bool boolean(std::string_view name) const {
        const json& value = get(name);
        if (!value.is_boolean()) fail(at(where_, name), "expected true or false");
        return value.get<bool>();
    }
    WallTime time(std::string_view name) const { return wallTimeOf(integer(name)); }

    // The list under `name`, checked against `limit` before any entry is read.
    const json& list(std::string_view name, std::size_t limit, std::string_view limitName) const {
        const json& value = get(name);
        if (!value.is_array()) fail(at(where_, name), "expected a list");
        if (value.size() > limit) {
            fail(at(where_, name), std::to_string(value.size()) + " entries, more than the " + std::to_string(limit) +
                                       " allowed (" + std::string(limitName) + ")");
        }
        return value;
    }
    // No limit: the maximum size_t can never be exceeded, so the empty limit name is never shown.
    const json& list(std::string_view name) const {
        return list(name, std::numeric_limits<std::size_t>::max(), "");
    }

    template <class Record>
    Record record(std::string_view name) const {
        auto read = r::read<Record>(jsonText(get(name)));
        if (!read) {
            const r::DecodingError& error = read.error();
            fail(error.path.empty() ? at(where_, name) : at(at(where_, name), error.path), error.reason);
        }
        return std::move(*read);
    }

    // Signed integers pass. Unsigned ones pass only up to the largest int64_t. Floats, texts and
    // larger numbers fail, and since fail never returns, no value is needed after it.
    static std::int64_t integerOf(const json& value, const std::string& where) {
        if (value.is_number_integer()) return value.get<std::int64_t>();
        if (value.is_number_unsigned()) {
            auto number = value.get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return static_cast<std::int64_t>(number);
            }
        }
        fail(where, "expected a whole number");
    }

private:
    const json& value_;
    std::string where_;
};

// Needs exactly 2 * size digits, so a 16-byte salt takes 32 and a 32-byte hash takes 64. Only
// lower-case digits are accepted, so "0a" gives byte 10 and "0A" fails.
std::string bytesOfHex(std::string_view hex, std::size_t size, const std::string& where) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() != 2 * size) fail(where, "expected " + std::to_string(2 * size) + " hex digits");
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = digit(hex[i]);
        int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) fail(where, "expected lower-case hex digits");
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// Each blocked or allowed list is bounded by maxDomainsPerList, the same bound the policy edits
// keep.
void checkDomains(const std::vector<std::string>& domains, const std::string& where) {
    if (domains.size() > maxDomainsPerList) {
        fail(where, std::to_string(domains.size()) + " domains, more than the " + std::to_string(maxDomainsPerList) +
                        " a list may hold");
    }
}

// emplace never overwrites, so a second entry with the same key fails with its path instead of
// silently replacing the first.
template <class Map>
void insertOnce(Map& map, typename Map::key_type key, typename Map::mapped_type value, const std::string& where,
                std::string_view what) {
    if (!map.emplace(std::move(key), std::move(value)).second) fail(where, std::string(what) + " appears twice");
}

// Fails only above the limit, so exactly `limit` entries are accepted. The count passed in already
// includes the entry being read.
template <class Count>
void checkCount(Count count, std::size_t limit, const std::string& where, std::string_view what,
                std::string_view limitName) {
    if (count > limit) {
        fail(where, std::to_string(count) + " " + std::string(what) + ", more than the " + std::to_string(limit) +
                        " allowed (" + std::string(limitName) + ")");
    }
}

// Sections are read so that each finds what it names already stored: families, members, parents,
// sessions, invitations, children, devices, then enrolments. Entries go straight into the store as
// they are read.
void readState(const json& document, Store& store) {
    Node root(document, "");
    const ServiceLimits& limit = store.options.limits;
    std::int64_t version = root.integer(key::version);
    // Only the exact version is read; an older or newer file is refused with both numbers in the
    // message.
    if (version != stateFileVersion) {
        fail("", "written in version " + std::to_string(version) + " of the file, this stand-in reads version " +
                     std::to_string(stateFileVersion));
    }
    // nextOrder bounds every order read below, so the order counter read here must be in place
    // before any member, child or device.
    Store::Counters counters{root.count(key::nextOrder), root.integer(key::nextLogId)};

    // Families first: everything else names one.
    const json& families = root.list(key::families);
    for (std::size_t i = 0; i < families.size(); ++i) {
        Node entry(families[i], at(key::families, i));
        FamilyEntry family{entry.record<r::Family>(key::family), {}, {}, {}, {}, std::nullopt};
        if (entry.has(key::home)) {
            Node home = entry.object(key::home);
            family.home = Home{home.record<r::HomeNetwork>(key::network),
                               home.record<r::HomeNetworkPolicy>(key::policy)};
            // The network name gets the same character bound as other names, on top of what the
            // record's decoder checks.
            if (characterCount(family.home->network.name) > limits::name) {
                fail(at(home.where(), key::network), "name longer than the characters allowed");
            }
        }
        std::string id = family.record.id;
        insertOnce(store.families, id, std::move(family), entry.where(), "family " + id);
    }
    // Fails when the family is missing, and otherwise returns the entry itself, so callers can add
    // to its member, child, device and invitation lists.
    auto familyOf = [&](const std::string& id, const std::string& where) -> FamilyEntry& {
        auto found = store.families.find(id);
        if (found == store.families.end()) fail(where, "names a family that is not in the file");
        return found->second;
    };
    // Orders must lie in 1 .. nextOrder - 1: with next_order 5, orders 1 to 4 pass, and 0 or 5
    // fail. The list is keyed by order, so it iterates in creation order, and two entries of one
    // list cannot share an order.
    auto placeInOrder = [&](std::map<std::uint64_t, std::string>& list, std::uint64_t order, const std::string& id,
                            const std::string& where) {
        if (order == 0 || order >= counters.nextOrder) fail(at(where, key::order), "out of range");
        if (!list.emplace(order, id).second) fail(at(where, key::order), "used twice");
    };

    const json& members = root.list(key::members);
    // Members are read before parents, so the link back to a parent is checked only after every
    // parent is in.
    for (std::size_t i = 0; i < members.size(); ++i) {
        Node entry(members[i], at(key::members, i));
        Member member{entry.record<r::FamilyMember>(key::member), entry.count(key::order)};
        if (characterCount(member.record.displayName) > limits::name) {
            fail(at(entry.where(), key::member), "display name longer than the characters allowed");
        }
        placeInOrder(familyOf(member.record.familyId, entry.where()).members, member.order, member.record.id,
                     entry.where());
        std::string id = member.record.id;
        insertOnce(store.members, id, std::move(member), entry.where(), "member " + id);
    }

    const json& parents = root.list(key::parents);
    for (std::size_t i = 0; i < parents.size(); ++i) {
        Node entry(parents[i], at(key::parents, i));
        ParentAccount parent;
        parent.id = entry.text(key::id, limits::identifier);
        parent.email = entry.text(key::email, limits::email);
        parent.phone = entry.text(key::phone, limits::phone);
        parent.name = entry.text(key::name, limits::name);
        if (entry.has(key::region)) parent.region = entry.text(key::region, limits::name);
        Node password = entry.object(key::password);
        // The salt must be 16 bytes and the hash 32. The iteration count must lie between 1 and
        // maxPasswordIterations before it is narrowed to int.
        parent.password.salt = bytesOfHex(password.text(key::salt), 16, at(password.where(), key::salt));
        parent.password.hash = bytesOfHex(password.text(key::hash), 32, at(password.where(), key::hash));
        std::int64_t iterations = password.integer(key::iterations);
        if (iterations < 1) fail(at(password.where(), key::iterations), "expected a whole number of at least 1");
        if (iterations > maxPasswordIterations) {
            fail(at(password.where(), key::iterations),
                 std::to_string(iterations) + ", more than the " + std::to_string(maxPasswordIterations) + " allowed");
        }
        parent.password.iterations = static_cast<int>(iterations);
        parent.familyId = entry.text(key::familyId, limits::identifier);
        parent.memberId = entry.text(key::memberId, limits::identifier);
        familyOf(parent.familyId, entry.where());
        // The parent's member must exist and name both this parent and this parent's family, so
        // the two records agree both ways.
        auto member = store.members.find(parent.memberId);
        if (member == store.members.end() || member->second.record.parentId != parent.id ||
            member->second.record.familyId != parent.familyId) {
            fail(at(entry.where(), key::memberId), "names no member of this parent's family");
        }
        const json& sessions = entry.list(key::sessions, limit.sessionsPerParent, "sessions per parent");
        for (std::size_t s = 0; s < sessions.size(); ++s) {
            if (!sessions[s].is_string()) fail(at(at(entry.where(), key::sessions), s), "expected a text");
            parent.sessions.push_back(sessions[s].get<std::string>());
        }
        parent.registeredFrom = entry.text(key::registeredFrom, limits::identifier);
        // An empty registeredFrom is not counted. Otherwise the count per address is rebuilt here,
        // and one address over registrationsPerSource fails the whole file.
        if (!parent.registeredFrom.empty()) {
            checkCount(++store.registrationsBySource[parent.registeredFrom], limit.registrationsPerSource,
                       entry.where(), "accounts registered from " + parent.registeredFrom,
                       "--registrations-per-address");
        }
        // The index is keyed by the lower-cased e-mail address, so two parents whose addresses
        // differ only in case fail as a duplicate.
        insertOnce(store.parentByEmail, lowerAscii(parent.email), parent.id, at(entry.where(), key::email),
                   "this e-mail address");
        std::string id = parent.id;
        insertOnce(store.parents, id, std::move(parent), entry.where(), "parent " + id);
    }
    // Run after all parents are in, so a member read earlier whose parent is missing from the file
    // is caught here.
    for (const auto& [id, member] : store.members) {
        if (!store.parents.contains(member.record.parentId)) {
            fail(key::members, "member " + id + " names a parent that is not in the file");
        }
    }

    const json& sessions = root.list(key::sessions);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        Node entry(sessions[i], at(key::sessions, i));
        // The token hash is read as text of at most 64 characters.
        std::string hash = entry.text(key::tokenHash, 64);
        Session session{entry.text(key::parentId, limits::identifier), entry.time(key::expiresAt),
                        entry.time(key::refreshUntil)};
        auto parent = store.parents.find(session.parentId);
        // A session its parent does not list fails here. The loop that follows checks the reverse:
        // every listed hash must be a stored session of the same parent, so sessions and parents'
        // lists match one to one.
        if (parent == store.parents.end() ||
            std::find(parent->second.sessions.begin(), parent->second.sessions.end(), hash) ==
                parent->second.sessions.end()) {
            fail(entry.where(), "not a session its parent lists");
        }
        insertOnce(store.sessions, hash, std::move(session), entry.where(), "this session");
    }
    for (const auto& [id, parent] : store.parents) {
        for (const auto& hash : parent.sessions) {
            auto session = store.sessions.find(hash);
            if (session == store.sessions.end() || session->second.parentId != id) {
                fail(key::parents, "parent " + id + " lists a session that is not in the file");
            }
        }
    }

    const json& invitations = root.list(key::invitations);
    for (std::size_t i = 0; i < invitations.size(); ++i) {
        Node entry(invitations[i], at(key::invitations, i));
        Invitation invitation{entry.record<r::FamilyInvitation>(key::invitation), entry.time(key::expiresAt)};
        FamilyEntry& family = familyOf(invitation.record.familyId, entry.where());
        // The code goes into the family's set before the count check, so the size checked includes
        // this invitation. A repeated code does not grow the set, but insertOnce then fails on it.
        family.invitations.insert(invitation.record.inviteCode);
        checkCount(family.invitations.size(), limit.invitationsPerFamily, entry.where(), "invitations in its family",
                   "invitations per family");
        std::string code = invitation.record.inviteCode;
        insertOnce(store.invitations, code, std::move(invitation), entry.where(), "invitation code " + code);
    }

    const json& children = root.list(key::children);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Node entry(children[i], at(key::children, i));
        Child child{entry.record<r::ChildProfile>(key::profile), entry.record<r::ChildPolicy>(key::policy),
                    entry.count(key::order), {}};
        if (characterCount(child.profile.name) > limits::name) {
            fail(at(entry.where(), key::profile), "name longer than the characters allowed");
        }
        checkDomains(child.policy.blockedDomains, at(entry.where(), key::policy));
        checkDomains(child.policy.allowedDomains, at(entry.where(), key::policy));
        FamilyEntry& family = familyOf(child.profile.familyId, entry.where());
        // The child takes its place in the family's ordered list, and only then is the family's
        // child count checked against its limit.
        placeInOrder(family.children, child.order, child.profile.id, entry.where());
        checkCount(family.children.size(), limit.childrenPerFamily, entry.where(), "children in its family",
                   "children per family");
        std::string id = child.profile.id;
        insertOnce(store.children, id, std::move(child), entry.where(), "child " + id);
    }

    const json& devices = root.list(key::devices);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        Node entry(devices[i], at(key::devices, i));
        r::Device record = entry.record<r::Device>(key::device);
        std::string id = record.id;
        if (characterCount(record.deviceName) > limits::name || characterCount(record.deviceType) > limits::deviceType) {
            fail(at(entry.where(), key::device), "name or type longer than the characters allowed");
        }
        DeviceEntry device{std::move(record), entry.text(key::familyId, limits::identifier),
                           entry.record<r::DevicePolicy>(key::policy), std::nullopt, DeviceActivity(id),
                           {}, entry.count(key::order)};
        checkDomains(device.policy.blockedDomains, at(entry.where(), key::policy));
        checkDomains(device.policy.allowedDomains, at(entry.where(), key::policy));
        if (entry.has(key::lastCheckin)) device.lastCheckin = entry.time(key::lastCheckin);

        Node logs = entry.object(key::logs);
        // Bounds the raw list against logsPerDevice before the whole logs member is decoded as a
        // DNSLogsResponse.
        logs.list(key::logs, limit.logsPerDevice, "--logs-per-device");
        for (r::DNSLog& log : entry.record<r::DNSLogsResponse>(key::logs).logs) {
            auto instant = r::readInternetDateTime(log.timestamp);
            if (!instant) fail(at(logs.where(), key::logs), "a timestamp that is not a date-time");
            // Only the whole seconds of the timestamp are kept, counted from the epoch. The log's
            // JSON is written again from the decoded record, so it is stored as the records coding
            // would write it.
            WallTime when = wallTimeOf(0) + std::chrono::seconds(instant->seconds);
            device.logs.push_back({when, log.id, r::write(log)});
        }

        Node activity = entry.object(key::activity);
        DeviceActivity::State state;
        // At most 16 spans; each must be an array of exactly two integers.
        const json& spans = activity.list(key::spans, 16, "check-in spans");
        for (std::size_t s = 0; s < spans.size(); ++s) {
            const std::string where = at(at(activity.where(), key::spans), s);
            if (!spans[s].is_array() || spans[s].size() != 2) fail(where, "expected a start and an end");
            state.spans.push_back({Node::integerOf(spans[s][0], where), Node::integerOf(spans[s][1], where)});
        }
        const json& again = activity.list(key::again, activityDomains().size(), "built-in domains");
        for (std::size_t a = 0; a < again.size(); ++a) {
            std::int64_t index = Node::integerOf(again[a], at(at(activity.where(), key::again), a));
            // A negative index becomes activityDomains().size(), one past the last domain, instead
            // of wrapping through the unsigned cast; restore then decides whether the state is one
            // it can take.
            state.again.push_back(index < 0 ? activityDomains().size() : static_cast<std::size_t>(index));
        }
        if (activity.has(key::generatedUntil)) state.generatedUntil = activity.integer(key::generatedUntil);
        if (activity.has(key::againFrom)) state.againFrom = activity.integer(key::againFrom);
        if (!device.activity.restore(std::move(state))) fail(activity.where(), "not a state the activity can take");

        FamilyEntry& family = familyOf(device.familyId, entry.where());
        placeInOrder(family.devices, device.order, id, entry.where());
        checkCount(family.devices.size(), limit.devicesPerFamily, entry.where(), "devices in its family",
                   "--devices-per-family");
        // Children are read before devices, so the linked child can be found here. It must belong
        // to the same family, and it records the device under the device's order.
        if (device.device.childId) {
            auto child = store.children.find(*device.device.childId);
            if (child == store.children.end() || child->second.profile.familyId != device.familyId) {
                fail(at(entry.where(), key::device), "linked to a child that is not in its family");
            }
            child->second.devices[device.order] = id;
        }
        insertOnce(store.devices, id, std::move(device), entry.where(), "device " + id);
    }

    const json& enrollments = root.list(key::enrollments);
    for (std::size_t i = 0; i < enrollments.size(); ++i) {
        Node entry(enrollments[i], at(key::enrollments, i));
        std::string deviceId = entry.text(key::deviceId, limits::identifier);
        Enrollment enrollment{entry.text(key::code, limits::identifier),
                              entry.text(key::deviceName, limits::name),
                              entry.text(key::deviceType, limits::deviceType),
                              entry.time(key::expiresAt),
                              entry.boolean(key::completed),
                              entry.text(key::source, limits::identifier)};
        if (!enrollment.source.empty()) {
            // Counts from each address are rebuilt as enrolments are read, and one address over
            // pendingEnrollmentsPerSource fails the file. An empty source is not counted.
            checkCount(++store.pendingEnrollmentsBySource[enrollment.source], limit.pendingEnrollmentsPerSource,
                       entry.where(), "enrolments waiting from " + enrollment.source,
                       "enrolments waiting per address");
        }
        // The code index is filled before the enrolment itself, so a code used by two devices
        // fails even when their device ids differ.
        insertOnce(store.enrollmentByCode, enrollment.code, deviceId, entry.where(), "enrolment code");
        insertOnce(store.enrollments, deviceId, std::move(enrollment), entry.where(), "enrolment " + deviceId);
    }

    // Reached only when every entry has been read without a Problem.
    store.restored(counters);
}

}  // namespace

// What the file keeps, copied under the store's lock so that encoding it holds no lock. The same
// member names as the store's, so one encoder serves both.
struct StateCopy {
    decltype(Store::parents) parents;
    decltype(Store::sessions) sessions;
    decltype(Store::families) families;
    decltype(Store::members) members;
    decltype(Store::invitations) invitations;
    decltype(Store::children) children;
    decltype(Store::devices) devices;
    decltype(Store::enrollments) enrollments;
    // The counters as they stood when the copy was taken, so the next_order written matches the
    // entries copied with it.
    Store::Counters kept;
    Store::Counters counters() const { return kept; }
};

namespace {

// A log read brings a device's activity up to date while sharing the store's lock, under the
// device's own mutex: the copy takes that mutex too.
decltype(Store::devices) copyDevices(const decltype(Store::devices)& devices) {
    // Each device is copied while its generating mutex is held, so a log read that is bringing
    // activity up to date at the same time cannot be seen half done.
    decltype(Store::devices) copy;
    copy.reserve(devices.size());
    for (const auto& [id, entry] : devices) {
        std::lock_guard generating(*entry.generating);
        copy.emplace(id, DeviceEntry{entry.device, entry.familyId, entry.policy, entry.lastCheckin, entry.activity,
                                     entry.logs, entry.order});
    }
    return copy;
}

}  // namespace

// The returned copy is const and owns everything it holds, so encoding from it needs no lock once
// the copy has been taken.
std::shared_ptr<const StateCopy> copyState(const Store& store) {
    return std::make_shared<const StateCopy>(StateCopy{store.parents, store.sessions, store.families, store.members,
                                                       store.invitations, store.children, copyDevices(store.devices),
                                                       store.enrollments, store.counters()});
}

// Goes through a full copy as well, so a caller encoding straight from the Store must hold the
// store's lock only while the copy is made.
std::string encodeState(const Store& store) { return encodeState(*copyState(store)); }

// Each section follows its map's iteration order. Record texts go in exactly as the records write
// them, wrapped by ObjectText and ListText, and only the counters and the version are encoded
// here.
std::string encodeState(const StateCopy& store) {
    ListText parents;
    for (const auto& [id, parent] : store.parents) parents.add(parentText(parent));
    ListText sessions;
    for (const auto& [hash, session] : store.sessions) {
        sessions.add(jsonText(json{{key::tokenHash, hash},
                                   {key::parentId, session.parentId},
                                   {key::expiresAt, nanosecondsOf(session.expiresAt)},
                                   {key::refreshUntil, nanosecondsOf(session.refreshUntil)}}));
    }
    ListText families;
    for (const auto& [id, family] : store.families) {
        ObjectText out;
        out.record(key::family, family.record);
        if (family.home) {
            out.raw(key::home,
                    ObjectText().record(key::network, family.home->network).record(key::policy, family.home->policy).done());
        }
        families.add(out.done());
    }
    ListText members;
    for (const auto& [id, member] : store.members) {
        members.add(ObjectText().record(key::member, member.record).value(key::order, member.order).done());
    }
    ListText invitations;
    for (const auto& [code, invitation] : store.invitations) {
        invitations.add(ObjectText()
                            .record(key::invitation, invitation.record)
                            .value(key::expiresAt, nanosecondsOf(invitation.expiresAt))
                            .done());
    }
    ListText children;
    for (const auto& [id, child] : store.children) {
        children.add(ObjectText()
                         .record(key::profile, child.profile)
                         .record(key::policy, child.policy)
                         .value(key::order, child.order)
                         .done());
    }
    ListText devices;
    for (const auto& [id, device] : store.devices) devices.add(deviceText(device));
    ListText enrollments;
    for (const auto& [deviceId, enrollment] : store.enrollments) {
        enrollments.add(jsonText(json{{key::deviceId, deviceId},
                                      {key::code, enrollment.code},
                                      {key::deviceName, enrollment.deviceName},
                                      {key::deviceType, enrollment.deviceType},
                                      {key::expiresAt, nanosecondsOf(enrollment.expiresAt)},
                                      {key::completed, enrollment.completed},
                                      {key::source, enrollment.source}}));
    }
    Store::Counters counters = store.counters();
    ObjectText out;
    out.value(key::version, stateFileVersion)
        .value(key::nextOrder, counters.nextOrder)
        .value(key::nextLogId, counters.nextLogId)
        .raw(key::parents, parents.done())
        .raw(key::sessions, sessions.done())
        .raw(key::families, families.done())
        .raw(key::members, members.done())
        .raw(key::invitations, invitations.done())
        .raw(key::children, children.done())
        .raw(key::devices, devices.done())
        .raw(key::enrollments, enrollments.done());
    std::string text = out.done();
    // The file ends with a newline after the single JSON object.
    text += '\n';
    return text;
}

std::expected<void, std::string> decodeState(std::string_view text, Store& store) {
    json document;
    try {
        // Empty, cut-short or damaged text makes nlohmann's parse throw parse_error, which is
        // reported as the file not being whole JSON.
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        return std::unexpected("not whole JSON (cut short or damaged): " + std::string(error.what()));
    }
    try {
        readState(document, store);
    } catch (const Problem& problem) {
        return std::unexpected(problem.text);
    } catch (const std::exception& error) {
        return std::unexpected(std::string("could not be read: ") + error.what());
    }
    return {};
}

}  // namespace norvanta::standin
