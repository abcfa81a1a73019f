/*
 * Reduces newest-first DNS log entries to one row per site, and merges a partial answer with rows
 * kept from before. reduce filters entries by kind and keeps the first one for each cached key, up
 * to the cap. keepMissing adds the earlier rows of missing devices, re-sorts by time and cuts the
 * result to the cap.
 */
#include "parent/children/ActivityReducer.h"

#include "records/DisplayValues.h"

#include <QString>

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace norvanta::parent {

std::string ActivityReducer::keyOf(const std::string& baseDomain) {
    // ASCII names skip Unicode folding and only A–Z change, so "Example.COM" gives "example.com".
    // Any byte of 0x80 or more sends the whole name through QString case folding.
    const bool ascii =
        std::all_of(baseDomain.begin(), baseDomain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return QString::fromStdString(baseDomain).toCaseFolded().toStdString();
    std::string key = baseDomain;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

const ActivityReducer::Names& ActivityReducer::namesOf(const std::string& domain) {
    // The cache is keyed by the raw domain as logged. The returned reference stays valid as the
    // map grows, because unordered_map keeps its elements in place when it rehashes.
    if (const auto found = names_.find(domain); found != names_.end()) return found->second;
    std::string base = records::baseDomain(domain);
    std::string key = keyOf(base);
    return names_.emplace(domain, Names{std::move(base), std::move(key)}).first->second;
}

std::vector<ActivityRow> ActivityReducer::reduce(const std::vector<records::DNSLog>& entries, Keep keep,
                                                 std::optional<std::size_t> cap) {
    // Forgetting happens only here, before the walk: the views below point into the table.
    if (names_.size() > rememberedNames) names_.clear();
    std::vector<ActivityRow> rows;
    std::unordered_set<std::string_view> taken;
    for (const auto& entry : entries) {
        // The cap is checked before filtering, so a cap of 0 gives no rows.
        if (cap && rows.size() >= *cap) break;
        if ((keep == Keep::blocked && !entry.wasBlocked) || (keep == Keep::allowed && entry.wasBlocked)) continue;
        const Names& names = namesOf(entry.domain);
        // The first entry for a key wins; with newest-first input, that is the newest entry.
        if (!taken.insert(names.key).second) continue;
        rows.push_back(ActivityRow{entry, names.baseDomain, names.key});
    }
    return rows;
}

std::vector<ActivityRow> ActivityReducer::keepMissing(std::vector<ActivityRow> came,
                                                      const std::vector<ActivityRow>& before,
                                                      const std::vector<std::string>& missingDevices,
                                                      std::optional<std::size_t> cap) {
    const std::unordered_set<std::string_view> missing(missingDevices.begin(), missingDevices.end());
    std::unordered_set<std::string> taken;
    for (const auto& row : came) taken.insert(row.key);
    for (const auto& row : before) {
        if (missing.contains(row.log.deviceId) && !taken.contains(row.key)) came.push_back(row);
    }
    // Timestamps of one form in one zone order as texts, as the entries themselves were ordered.
    std::stable_sort(came.begin(), came.end(),
                     [](const ActivityRow& a, const ActivityRow& b) { return a.log.timestamp > b.log.timestamp; });
    if (cap && came.size() > *cap) came.erase(came.begin() + static_cast<std::ptrdiff_t>(*cap), came.end());
    return came;
}

}  // namespace norvanta::parent
