/*
 * Checks that characterCount and firstCharacters measure and cut text by user-perceived characters
 * rather than by bytes. Each case gives a text, its expected count and its first two characters.
 * The one test then also checks cuts of zero characters, of exactly the count and of more than the
 * count. The cases cover empty text, a CR LF pair taken as one character, a lone CR or an LF CR
 * taken as two, control bytes, a combining mark, an emoji with a skin-tone modifier and an accent
 * before CR LF.
 */
#include "client/LogText.h"

#include <gtest/gtest.h>

#include <string>

using norvanta::client::characterCount;
using norvanta::client::firstCharacters;

namespace {

struct CharactersCase {
    const char* name;
    std::string text;
    // The expected number of characters; the test also uses it as the cut length that must return
    // the whole text.
    std::size_t count;
    // The first two characters.
    std::string firstTwo;
};
// Lets googletest print a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const CharactersCase& c, std::ostream* out) { *out << c.name; }

class LogTextCharacters : public testing::TestWithParam<CharactersCase> {};

TEST_P(LogTextCharacters, AreCountedAndCutAsUserPerceivedCharacters) {
    const auto& c = GetParam();
    EXPECT_EQ(characterCount(c.text), c.count);
    // A CR LF pair counts as one character here, so for "a\r\nb" the first two characters span
    // three bytes, "a\r\n". For "\r\r\n" they are the lone CR followed by the pair.
    EXPECT_EQ(firstCharacters(c.text, 2), c.firstTwo);
    EXPECT_EQ(firstCharacters(c.text, 0), "");
    // A cut at the exact count, or five past it, returns the text unchanged. For the token case,
    // cuts of 15 and 20 both return all 15 bytes.
    EXPECT_EQ(firstCharacters(c.text, c.count), c.text);
    EXPECT_EQ(firstCharacters(c.text, c.count + 5), c.text);
}

// The empty prefix leaves the case name as the only suffix, so each name must be a distinct
// identifier that googletest accepts.
INSTANTIATE_TEST_SUITE_P(
    , LogTextCharacters,
    testing::Values(CharactersCase{"empty", "", 0, ""}, CharactersCase{"token", "eyJhbGciOi.x-_Z", 15, "ey"},
                    CharactersCase{"crlfIsOneCharacter", "a\r\nb", 3, "a\r\n"},
                    CharactersCase{"crlfFirst", "\r\n\r\nx", 3, "\r\n\r\n"},
                    CharactersCase{"crBeforeCrlf", "\r\r\n", 2, "\r\r\n"},
                    CharactersCase{"lfCrIsTwo", "\n\r", 2, "\n\r"}, CharactersCase{"crAtTheEnd", "ab\r", 3, "ab"},
                    CharactersCase{"controlsStandAlone", "\t\x01\x7f", 3, "\t\x01"},
                    CharactersCase{"combiningMark",
                                   "e\xcc\x81"
                                   "f",
                                   2,
                                   "e\xcc\x81"
                                   "f"},
                    CharactersCase{"emojiWithSkinTone", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd!", 2,
                                   "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd!"},
                    CharactersCase{"accentThenCrlf", "\xc3\xa9\r\nz", 3, "\xc3\xa9\r\n"}),
    [](const testing::TestParamInfo<CharactersCase>& info) { return std::string(info.param.name); });

}  // namespace
