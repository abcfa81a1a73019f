/*
 * Checks that bytes are well-formed UTF-8, and counts or cuts text by user-perceived characters
 * for lines written to the log. Pure ASCII takes a fast path that needs no ICU data: every byte is
 * one character, except CR LF, which counts as one. Other text is converted to a UTF-16
 * icu::UnicodeString and walked with an ICU character break iterator for the root locale. When
 * that iterator cannot be made, counting falls back to the byte count and cutting returns the
 * whole text.
 */
#include "LogText.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace norvanta::client {

// A byte below 0x80 stands alone. For any other byte, the high bits of the lead byte fix the
// sequence length. A lead byte in 0x80–0xBF, or 0xF8 and above, is rejected at once.
bool isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    const auto n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // A sequence that runs past the end is rejected: E2 82 as the last two bytes is refused,
        // because E2 needs three bytes.
        if (i + length > n) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Each length has a smallest value. C0 80 decodes to 0 with length 2 and is refused. ED A0
        // 80 decodes to the surrogate 0xD800 and fails the test below.
        const bool overlong = (length == 2 && codePoint < 0x80) || (length == 3 && codePoint < 0x800) ||
                              (length == 4 && codePoint < 0x10000);
        // Lead bytes F5 to F7 pass the four-byte test above, but they decode beyond 0x10FFFF and
        // are refused here.
        if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

namespace {

std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    characters->setText(text);
    return characters;
}

// Where the first `count` characters of an ASCII text end. Each byte is a character of its own,
// except a line break written CR LF, which is one.
std::size_t asciiCharactersEnd(std::string_view text, std::size_t count) {
    // Stops early at the end of the text, so a count larger than the text gives text.size(). For
    // "a\r\nb" with count 2, end goes to 1, then to 3.
    std::size_t end = 0;
    for (std::size_t taken = 0; taken < count && end < text.size(); ++taken) {
        end += text.substr(end, 2) == "\r\n" ? 2 : 1;
    }
    return end;
}

icu::UnicodeString unicodeText(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

}  // namespace

std::size_t characterCount(std::string_view utf8) {
    // What is logged is mostly ASCII (tokens, identifiers, JSON), which needs none of the break
    // rules' data: the text is counted without loading it.
    if (isAscii(utf8)) {
        std::size_t count = 0;
        for (std::size_t at = 0; at < utf8.size(); at += asciiCharactersEnd(utf8.substr(at), 1)) ++count;
        return count;
    }
    const auto text = unicodeText(utf8);
    auto characters = characterBreaks(text);
    if (!characters) {
        return utf8.size();
    }
    std::size_t count = 0;
    characters->first();
    while (characters->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

std::string firstCharacters(std::string_view utf8, std::size_t count) {
    if (isAscii(utf8)) return std::string(utf8.substr(0, asciiCharactersEnd(utf8, count)));
    const auto text = unicodeText(utf8);
    auto characters = characterBreaks(text);
    if (!characters) {
        return std::string(utf8);
    }
    int32_t end = characters->first();
    for (std::size_t taken = 0; taken < count; ++taken) {
        const int32_t next = characters->next();
        if (next == icu::BreakIterator::DONE) {
            return std::string(utf8);
        }
        end = next;
    }
    std::string out;
    // end counts UTF-16 units, so the prefix is taken from the converted text and encoded back to
    // UTF-8, not cut from the input bytes.
    text.tempSubString(0, end).toUTF8String(out);
    return out;
}

}  // namespace norvanta::client
