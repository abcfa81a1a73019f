#pragma once

// The field-table vocabulary of the service records. Every record declares, once, a
// `static constexpr auto fields = std::tuple{...}` listing its fields in declaration order, each
// with its JSON key, its member and its presence rule. The one generic reader and writer
// (Coding.cpp) walk these tables; no record has coding code of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvanta::records {

enum class Presence {
    // Must be present, not null, and of the field's JSON form.
    required,
    // Missing or null reads as absent; absent writes no key at all (never null).
    optional,
    // Missing or null reads as the type's empty value (an empty list, the integer 0); a value of
    // the wrong form still fails. Always written.
    defaulted,
};

template <class Record, class Member>
struct Field {
    std::string_view key;
    Member Record::*member;
    Presence presence;
};

template <class Record, class Member>
constexpr Field<Record, Member> required(std::string_view key, Member Record::*member) {
    return {key, member, Presence::required};
}

template <class Record, class Value>
constexpr Field<Record, std::optional<Value>> optional(std::string_view key, std::optional<Value> Record::*member) {
    return {key, member, Presence::optional};
}

template <class Record, class Member>
constexpr Field<Record, Member> defaulted(std::string_view key, Member Record::*member) {
    return {key, member, Presence::defaulted};
}

}  // namespace norvanta::records
