#include "records/DomainNames.h"

#include "records/DisplayValues.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace norvanta::records {

std::size_t registrableStart(std::string_view domain) {
    // baseDomain keeps the last two or three labels; it says which by what it returns. Case
    // mapping neither makes nor takes a full stop, so its labels are the stored text's last ones.
    const std::string base = baseDomain(domain);
    std::size_t keep = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (base[i] != '.' && (i == 0 || base[i - 1] == '.')) ++keep;
    }
    std::size_t labels = 0;
    for (std::size_t i = domain.size(); i > 0; --i) {
        const bool labelStart = domain[i - 1] != '.' && (i == 1 || domain[i - 2] == '.');
        if (labelStart && ++labels >= keep) {
            // A name of fewer than two labels is its own registrable part.
            return labels >= 2 ? i - 1 : 0;
        }
    }
    return 0;
}

std::string domainMatchKey(std::string_view domain) {
    if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
    const bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string key(domain);
        for (char& c : key) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return key;
    }
    std::string key;
    icu::UnicodeString::fromUTF8(icu::StringPiece(domain.data(), static_cast<int32_t>(domain.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(key);
    return key;
}

}  // namespace norvanta::records
