// The made-up DNS activity of a device, newest first. Reading it shares the store's lock: the
// device's traffic is brought up to date under its own mutex, and the page is put together from
// each entry's JSON, written once when the entry was made.

#include <algorithm>
#include <mutex>

#include "Checks.h"
#include "Routes.h"
#include "records/DateFormats.h"

namespace norvanta::standin::routes {

namespace r = records;

namespace {

constexpr std::int64_t maxLogLimit = 1000;
constexpr std::int64_t defaultLogLimit = 100;

}  // namespace

ServiceReply deviceLogs(Call& call) {
    DeviceEntry* entry = call.store.findDevice(call.familyId(), call.params[0]);
    if (entry == nullptr) return errorReply(404, "Device not found");
    const auto& query = call.target.query;
    std::int64_t limit = defaultLogLimit;
    std::int64_t offset = 0;
    std::optional<r::Instant> since;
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
        since = r::readInternetDateTime(it->second);
        if (!since) return errorReply(400, "since must be an ISO 8601 date-time");
    }
    // The page is put together from each entry's own JSON, as DNSLogsResponse writes it.
    std::string body = R"({"logs":[)";
    bool generated = false;
    {
        std::lock_guard generating(*entry->generating);
        auto newest = [&] { return entry->logs.empty() ? std::int64_t{0} : entry->logs.back().id; };
        const std::int64_t before = newest();
        call.store.catchUp(*entry, call.now);
        generated = newest() != before;
        std::int64_t taken = 0;
        std::int64_t skipped = 0;
        for (auto it = entry->logs.rbegin(); it != entry->logs.rend(); ++it) {
            if (taken >= limit) break;
            if (since && r::instantOf(it->at) < *since) break;
            if (skipped < offset) {
                ++skipped;
                continue;
            }
            if (taken++ > 0) body += ',';
            body += it->json;
        }
    }
    call.lock.unlock();
    body += "]}";
    ServiceReply reply{200, std::move(body), {}};
    reply.changed = generated;  // the made-up traffic the client has now seen is kept
    return reply;
}

}  // namespace norvanta::standin::routes
