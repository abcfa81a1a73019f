#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvanta::client {

// Whether the bytes are well-formed UTF-8; a body that is not is never written to the log.
bool isValidUTF8(std::string_view bytes);

// Whether every byte is ASCII: such a text needs no Unicode rules to be compared or cut.
bool isAscii(std::string_view text);

// The first `count` user-perceived characters (grapheme clusters) of a UTF-8 text; the whole text
// when it is shorter.
std::string firstCharacters(std::string_view utf8, std::size_t count);

// The number of user-perceived characters of a UTF-8 text.
std::size_t characterCount(std::string_view utf8);

}  // namespace norvanta::client
