#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace norvanta::records {

// Why a body did not read as a record. `path` names the key path ("children[3].devices[0].id"),
// empty for the top level. Neither part ever quotes a value from the body, so a description may be
// logged even for bodies that carry a session token.
struct DecodingError {
    std::string path;
    std::string reason;
    // Readable description, e.g. "children[3].id: expected a text, found null".
    std::string description() const;
};

template <class Record>
using ReadResult = std::expected<Record, DecodingError>;

// Reads one record from the bytes of a JSON text: the whole record or an error, never a partly
// filled record. Never throws; no input, however malformed, large or deeply nested, crashes it.
// Defined for every type of NORVANTA_RECORD_TYPES (Records.h).
template <class Record>
ReadResult<Record> read(std::string_view json);

// Writes one record as compact JSON (UTF-8), fields in declaration order, absent optional fields
// left out. Bytes of a text that are not valid UTF-8 are written as U+FFFD, so the output is always
// valid JSON. Throws nothing but std::bad_alloc.
template <class Record>
std::string write(const Record& record);

// As write, but absent when a text is not valid UTF-8: for a body that must reach the service
// exactly as typed (a password), never with a character replaced.
template <class Record>
std::optional<std::string> writeExact(const Record& record);

}  // namespace norvanta::records
