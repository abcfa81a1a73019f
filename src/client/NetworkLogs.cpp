// DNS logs: one device's entries, and the recent entries of several devices merged.

#include "LogText.h"
#include "NetworkService.h"
#include "RequestFlow.h"
#include "URLText.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <ctime>

namespace norvanta::client {

namespace {

// A text in a form whose byte order is the order of its Unicode scalar values, with canonically
// equivalent texts (a precomposed letter, or the letter and a combining mark) made the same.
std::string comparableText(const std::string& text) {
    if (isAscii(text)) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    const auto normalized = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), status);
    if (U_FAILURE(status)) {
        return text;
    }
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

// RFC 3339 in UTC without fractional seconds: 2025-03-14T08:04:09Z.
std::string internetDateTime(platform::WallTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

// One device's entries under `query`, as the list the callers keep.
void NetworkService::fetchDeviceLogs(const std::string& deviceId, const std::string& query,
                                     Callback<std::vector<records::DNSLog>> callback) {
    sendFor<records::DNSLogsResponse>(
        Call("GET", RequestPath().literal("/devices/").segment(deviceId).literal("/logs?" + query)),
        [callback](Result<records::DNSLogsResponse> response) {
            if (!response) {
                callback(failure(response.error()));
                return;
            }
            callback(std::move(response->logs));
        });
}

void NetworkService::getDeviceLogs(const std::string& deviceId, long long limit, long long offset,
                                   Callback<std::vector<records::DNSLog>> callback) {
    fetchDeviceLogs(deviceId, "limit=" + std::to_string(limit) + "&offset=" + std::to_string(offset),
                    std::move(callback));
}

struct NetworkService::LogsFetch {
    // Changed only by work on `queue`; read on the main queue once the group is empty.
    std::vector<records::DNSLog> gathered;
    std::optional<ClientError> firstError;
    std::vector<std::string> failedDevices;
    platform::DispatchGroup group;
    std::shared_ptr<platform::DispatchQueue> queue = platform::makeSerialQueue("com.norvanta.logs-fetch");
};

void NetworkService::getLogs(const std::vector<std::string>& deviceIds, long long seconds, long long limit,
                             Callback<GatheredLogs> callback) {
    if (deviceIds.empty()) {
        callback(GatheredLogs{});
        return;
    }
    // Callers pass 20 or 100; a negative limit keeps nothing rather than failing.
    const long long overallLimit = std::max(0LL, limit);
    const long long perDeviceLimit = overallLimit / static_cast<long long>(deviceIds.size());
    auto fetch = std::make_shared<LogsFetch>();

    const auto record = [fetch](std::string deviceId) {
        return [fetch, deviceId = std::move(deviceId)](Result<std::vector<records::DNSLog>> outcome) {
            fetch->queue->async([fetch, deviceId, outcome = std::move(outcome)] {
                if (!outcome) {
                    if (!fetch->firstError) {
                        fetch->firstError = outcome.error();
                    }
                    // Kept, so that what came is not taken for the whole of the devices' activity.
                    fetch->failedDevices.push_back(deviceId);
                } else {
                    fetch->gathered.insert(fetch->gathered.end(), outcome->begin(), outcome->end());
                }
                fetch->group.leave();
            });
        };
    };

    for (const auto& deviceId : deviceIds) {
        fetch->group.enter();
        const auto since =
            percentEncodeQueryValue(internetDateTime(platform::clock().now() - std::chrono::seconds(seconds)));
        fetchDeviceLogs(deviceId, "limit=" + std::to_string(perDeviceLimit) + "&since=" + since, record(deviceId));
    }

    fetch->group.notify(platform::mainQueue(), [fetch, overallLimit, callback] {
        if (fetch->firstError && fetch->gathered.empty()) {
            callback(failure(*fetch->firstError));
            return;
        }
        auto gathered = std::move(fetch->gathered);
        // Timestamps are compared as texts: one ISO 8601 form in one zone orders newest first.
        std::vector<std::string> keys;
        keys.reserve(gathered.size());
        for (const auto& entry : gathered) {
            keys.push_back(comparableText(entry.timestamp));
        }
        std::vector<std::size_t> order(gathered.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });
        const auto kept = std::min(order.size(), static_cast<std::size_t>(overallLimit));
        GatheredLogs answer;
        answer.entries.reserve(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            answer.entries.push_back(std::move(gathered[order[i]]));
        }
        if (fetch->firstError) {
            answer.missing = GatheredLogs::Missing{std::move(fetch->failedDevices), *fetch->firstError};
        }
        callback(std::move(answer));
    });
}

}  // namespace norvanta::client
