#pragma once

// The request target as the stand-in routes it: the raw path split into segments, each
// percent-decoded on its own (so an encoded "/" stays inside its segment and cannot add one),
// and the query's parameters.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvanta::standin {

struct RequestTarget {
    std::vector<std::string> segments;
    std::map<std::string, std::string> query;  // the first value of each name

    // Nothing for a target that is not an absolute path, has an empty segment or a malformed
    // percent escape.
    static std::optional<RequestTarget> parse(std::string_view target);
};

// Decodes %XX escapes; nothing when an escape is malformed.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace norvanta::standin
