// Where a domain's registrable part begins in the text as stored, and the form in which two texts
// name one domain.

#include "records/DomainNames.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace norvanta::records {
namespace {

// One row of the table: a label that becomes the test's name, the domain text exactly as stored,
// and the suffix that registrableStart must point at.
struct StartCase {
    const char* name;
    std::string domain;
    std::string site;  // what stands from the start on
};
// With this PrintTo, gtest prints only the row's label when a parameterised case fails, not the
// raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class RegistrableStartTest : public ::testing::TestWithParam<StartCase> {};

// The test compares the substring, not a bare index, so the position is checked against the stored
// text itself. Letter case, trailing dots and multi-byte labels must come through unchanged. For
// example, "shop.Example.CO.UK" needs a start of 5, which skips the five characters of "shop." and
// leaves "Example.CO.UK".
TEST_P(RegistrableStartTest, TheSiteIsTheRegistrablePartAsStored) {
    const auto& c = GetParam();
    EXPECT_EQ(c.domain.substr(registrableStart(c.domain)), c.site);
}

// The rows cover a long look-alike prefix, a country code under a second-level label in either
// case, a trailing dot, runs of empty labels, a single label, empty text and text made only of
// dots. The closing lambda names each generated test after its row's label.
INSTANTIATE_TEST_SUITE_P(
    Domains, RegistrableStartTest,
    ::testing::Values(
        StartCase{"LookAlikeBehindAnotherSite", "accounts.google.com.secure-login-verify-session-0042.evil.example",
                  "evil.example"},
        StartCase{"TwoLabelsAreTheirOwnSite", "example.com", "example.com"},
        StartCase{"CountryUnderASecondLevelLabel", "news.bbc.co.uk", "bbc.co.uk"},
        StartCase{"LetterCaseKept", "WWW.Example.COM", "Example.COM"},
        StartCase{"TrailingDotKeptWithTheSite", "www.example.com.", "example.com."},
        StartCase{"EmptyLabelsCountForNothing", "a..b...example.com", "example.com"},
        StartCase{"OneLabelIsAllSite", "localhost", "localhost"},
        StartCase{"Empty", "", ""},
        StartCase{"OnlyDots", "...", "..."},
        StartCase{"NonAsciiLabels", "ПОЧТА.пример.рф", "пример.рф"},
        StartCase{"CapitalCountryUnderASecondLevelLabel", "shop.Example.CO.UK", "Example.CO.UK"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pair of domain texts, with `same` saying whether their match keys must be equal or must
// differ.
struct MatchCase {
    const char* name;
    std::string a;
    std::string b;
    bool same;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class DomainMatchKeyTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(DomainMatchKeyTest, TextsOfOneDomainMatch) {
    const auto& c = GetParam();
    // Both keys are streamed into the failure message, so a mismatch shows what each text reduced
    // to.
    EXPECT_EQ(domainMatchKey(c.a) == domainMatchKey(c.b), c.same) << domainMatchKey(c.a) << " / " << domainMatchKey(c.b);
}

// Letter case folds, for ASCII and non-ASCII letters alike, and so does a single trailing dot. A
// second trailing dot, a leading dot, an extra label or a leading blank keeps the two keys apart.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DomainMatchKeyTest,
    ::testing::Values(MatchCase{"LetterCase", "KHANACADEMY.ORG", "khanacademy.org", true},
                      MatchCase{"TrailingDotOfAFullyQualifiedName", "example.com.", "example.com", true},
                      MatchCase{"TrailingDotAndLetterCase", "Example.COM.", "example.com", true},
                      MatchCase{"NonAsciiLetterCase", "ПРИМЕР.РФ", "пример.рф", true},
                      MatchCase{"TwoTrailingDotsAreNoName", "example.com..", "example.com", false},
                      MatchCase{"LeadingDotIsNotTheSameName", ".example.com", "example.com", false},
                      MatchCase{"SubDomainIsAnotherName", "www.example.com", "example.com", false},
                      MatchCase{"BlanksAreKept", " example.com", "example.com", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::records
