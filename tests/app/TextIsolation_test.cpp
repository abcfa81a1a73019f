// A name from outside shown on one line: every line break and other control character becomes a
// space, a run of them one space, and nothing else of the name changes. A code drops them instead.

#include "app/ui/TextIsolation.h"

#include <gtest/gtest.h>

namespace norvanta::app {
namespace {

TEST(OneLine, LineBreaksAndControlCharactersBecomeOneSpacePerRun) {
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"plain name unchanged", QStringLiteral("Mia Rose"), QStringLiteral("Mia Rose")},
        {"empty stays empty", QStringLiteral(""), QStringLiteral("")},
        {"line feed", QStringLiteral("Mia\nRose"), QStringLiteral("Mia Rose")},
        {"carriage return", QStringLiteral("Mia\rRose"), QStringLiteral("Mia Rose")},
        {"CR LF is one break", QStringLiteral("Mia\r\nRose"), QStringLiteral("Mia Rose")},
        {"blank lines are one break", QStringLiteral("Mia\n\n\nRose"), QStringLiteral("Mia Rose")},
        {"line separator", QStringLiteral("Mia\u2028Rose"), QStringLiteral("Mia Rose")},
        {"paragraph separator", QStringLiteral("Mia\u2029Rose"), QStringLiteral("Mia Rose")},
        {"next line (C1)", QStringLiteral("Mia\u0085Rose"), QStringLiteral("Mia Rose")},
        {"tab", QStringLiteral("Mia\tRose"), QStringLiteral("Mia Rose")},
        {"vertical tab and form feed", QStringLiteral("Mia\u000B\u000CRose"), QStringLiteral("Mia Rose")},
        {"other C0 controls", QStringLiteral("Mia\u0001\u001FRose"), QStringLiteral("Mia Rose")},
        {"delete and other C1 controls", QStringLiteral("Mia\u007F\u0080\u009FRose"), QStringLiteral("Mia Rose")},
        {"NUL", QString::fromUtf16(u"Mia\0Rose", 8), QStringLiteral("Mia Rose")},
        {"leading and trailing breaks", QStringLiteral("\nMia\n"), QStringLiteral(" Mia ")},
        {"spaces beside a break are kept", QStringLiteral("Mia \n Rose"), QStringLiteral("Mia   Rose")},
        {"breaks between every word", QStringLiteral("a\nb\r\nc\u2028d"), QStringLiteral("a b c d")},
        // Direction marks, isolates and joiners are no control characters: they shape the name.
        {"format characters kept", QStringLiteral("\u202Eabc\u2069\u200D"), QStringLiteral("\u202Eabc\u2069\u200D")},
        {"right-to-left name kept", QStringLiteral("\u05DE\u05D9\u05D4\n\u05DB\u05D4\u05DF"), QStringLiteral("\u05DE\u05D9\u05D4 \u05DB\u05D4\u05DF")},
        {"emoji kept", QStringLiteral("Leo \U0001F981\nKid"), QStringLiteral("Leo \U0001F981 Kid")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(oneLine(c.text), c.shown) << c.name;
    }
}

// A code from outside is one line of characters: its line breaks and other control characters are
// dropped, not turned into spaces a reader would copy, and every other character stays.
TEST(CodeLine, LineBreaksAndControlCharactersAreDropped) {
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"plain code unchanged", QStringLiteral("K7P2QD"), QStringLiteral("K7P2QD")},
        {"empty stays empty", QStringLiteral(""), QStringLiteral("")},
        {"line breaks of every kind", QStringLiteral("K7\nP2\r\nQD\rX\u2028Y\u2029Z\u0085W"), QStringLiteral("K7P2QDXYZW")},
        {"tabs and other C0 and C1 controls", QStringLiteral("K7\tP2\u000B\u000C\u0001\u007F\u009FQD"), QStringLiteral("K7P2QD")},
        {"NUL", QString::fromUtf16(u"K7\0QD", 5), QStringLiteral("K7QD")},
        {"leading and trailing breaks", QStringLiteral("\r\nK7P2QD\n"), QStringLiteral("K7P2QD")},
        {"spaces are the code's own", QStringLiteral("2001:db8 ::1"), QStringLiteral("2001:db8 ::1")},
        {"format characters and emoji kept", QStringLiteral("\u2060K7\u00AD\uFEFF\U0001F1E9\U0001F1EA"),
         QStringLiteral("\u2060K7\u00AD\uFEFF\U0001F1E9\U0001F1EA")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeLine(c.text), c.shown) << c.name;
    }
}

// The same cleaning placed inside a sentence: no line break reaches the isolated name, so it is
// wrapped as one piece rather than paragraph by paragraph.
TEST(OneLine, AnIsolatedOneLineNameIsOneIsolate) {
    EXPECT_EQ(isolated(oneLine(QStringLiteral("Mia\nRose"))), QStringLiteral("\u2068Mia Rose\u2069"));
}

}  // namespace
}  // namespace norvanta::app
