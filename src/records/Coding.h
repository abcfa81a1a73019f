#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace norvanta::records {

// Why a body did not read as a record. `path` names the key path ("children[3].devices[0].id"),
// empty for the top level.
struct DecodingError {
    std::string path;
    std::string reason;
    // Readable description, e.g. "children[3].id: expected a text, found null".
    std::string description() const;
};

template <class Record>
using ReadResult = std::expected<Record, DecodingError>;

// Reads one record from the bytes of a JSON text. Never throws.
template <class Record>
ReadResult<Record> read(std::string_view json);

// Writes one record as compact JSON. Never throws.
template <class Record>
std::string write(const Record& record);

}  // namespace norvanta::records
