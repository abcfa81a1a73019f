#pragma once

// What the operation files of NetworkService share: the log line, a failure, a record read from
// a body, the record mapping and the written bodies. Private to the client.

#include "NetworkService.h"
#include "platform/Log.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace norvanta::client {

inline void log(std::string_view message) { platform::log("NetworkService", message); }

inline std::unexpected<ClientError> failure(ClientError error) { return std::unexpected(std::move(error)); }

template <class T>
Result<T> decode(const std::string& body) {
    auto record = records::read<T>(body);
    if (!record) {
        return failure(record.error());
    }
    return std::move(*record);
}

// A request body written from its record.
template <class Record>
Result<std::string> jsonBody(const Record& record) {
    return records::write(record);
}

// A body that must reach the service exactly as typed: a text that is not UTF-8 is refused.
template <class Record>
Result<std::string> exactJsonBody(const Record& record) {
    if (auto written = records::writeExact(record)) {
        return std::move(*written);
    }
    return failure(EncodingFailure{"a text is not valid UTF-8"});
}

// The service's error text of a failed answer, or `fallback`.
inline std::string serverText(const HttpResponse& response, const std::string& fallback) {
    const auto error = records::read<records::ErrorResponse>(response.body);
    return error ? error->error : fallback;
}

template <class T>
Result<T> NetworkService::mapRecord(const Result<HttpResponse>& delivered) {
    if (!delivered) {
        return failure(delivered.error());
    }
    if (auto checked = validateResponse(*delivered); !checked) {
        return failure(checked.error());
    }
    return decode<T>(delivered->body);
}

template <class T>
void NetworkService::sendFor(Call call, Callback<T> callback, bool isRetry) {
    send(
        std::move(call),
        [callback = std::move(callback)](Result<HttpResponse> delivered) {
            if constexpr (std::is_void_v<T>) {
                callback(mapNoResult(delivered));
            } else {
                callback(mapRecord<T>(delivered));
            }
        },
        isRetry);
}

}  // namespace norvanta::client
