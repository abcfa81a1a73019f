#pragma once

#include "records/DeviceRecords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace norvanta::parent {

// One site of an activity list: the newest entry of its base domain, with the names the rows show
// and key by.
struct ActivityRow {
    records::DNSLog log;
    std::string baseDomain;  // as the rows show it
    std::string key;         // the case-folded base domain: one row per key
};

// Turns a batch of DNS log entries, newest first, into the rows of an activity list: entries of
// the wanted kind only, the first (newest) entry of each base domain, at most `cap` of them.
//
// Working out a base domain takes Unicode case mapping and a walk over the labels; a child's
// devices look up the same few hundred names again and again, so the names worked out are kept
// between batches (up to a bound) and a 2-second refresh mostly reads them back.
class ActivityReducer {
public:
    enum class Keep { all, blocked, allowed };

    static constexpr std::size_t rememberedNames = 4096;

    std::vector<ActivityRow> reduce(const std::vector<records::DNSLog>& entries, Keep keep,
                                    std::optional<std::size_t> cap = std::nullopt);

    // The case-folded form of a base domain, the key by which entries count as one site.
    static std::string keyOf(const std::string& baseDomain);

    // The rows of an answer that lacks the entries of `missingDevices`, with the rows applied before
    // that came from those devices kept beside them: activity that could not be loaded this time is
    // not taken away. A site that came again keeps its new row. Newest first, at most `cap`.
    static std::vector<ActivityRow> keepMissing(std::vector<ActivityRow> came, const std::vector<ActivityRow>& before,
                                                const std::vector<std::string>& missingDevices,
                                                std::optional<std::size_t> cap = std::nullopt);

private:
    struct Names {
        std::string baseDomain;
        std::string key;
    };
    const Names& namesOf(const std::string& domain);

    std::unordered_map<std::string, Names> names_;
};

}  // namespace norvanta::parent
