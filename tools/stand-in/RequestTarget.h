#pragma once

// The request target as the stand-in routes it: the raw path split into segments, each
// percent-decoded on its own (so an encoded "/" stays inside its segment and cannot add one),
// and the query's parameters. Before routing, the transport takes a target in either form HTTP/1.1
// gives it to a server down to its path and query.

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

// The path and query of a request target in origin form ("/a/b?c", returned as it is) or absolute
// form ("https://127.0.0.1:8443/a/b?c" gives "/a/b?c", an empty path "/"), whose authority then
// stands for the Host header. Nothing for any other form, for an "http" or "https" target with no
// host or with user information, or for a malformed percent escape in the path or the query: such
// a request is a bad one, not one for a resource that is missing.
std::optional<std::string> originForm(std::string_view target);

}  // namespace norvanta::standin
