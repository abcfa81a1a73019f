// The one reader and writer of every record, driven by the records' field tables.
//
// Reading streams the JSON text through nlohmann's SAX parser straight into the record: there is
// no intermediate document, so reading costs about what a bare parse costs, and nothing recurses
// with the input's nesting (the parser keeps its nesting on the heap, values under unknown keys
// are skipped with a counter, and our own frame stack only grows with the records' own nesting).

#include "records/Coding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/Records.h"

namespace norvanta::records {

std::string DecodingError::description() const { return path.empty() ? reason : path + ": " + reason; }

namespace {

// ---------------------------------------------------------------------------------------------
// Type-erased description of every field type, generated from the field tables.

enum class Kind : std::uint8_t { text, integer, boolean, list, record };

struct RecordOps;
struct ListOps;

struct ValueOps {
    Kind kind;
    const RecordOps* record;  // for Kind::record
    const ListOps* list;      // for Kind::list
};

struct ListOps {
    const ValueOps* element;
    // Appends an empty element and returns its storage.
    void* (*append)(void* list);
};

struct FieldOps {
    std::string_view key;
    Presence presence;
    const ValueOps* value;
    // Returns the field's storage, emptied (an optional is engaged), ready to be filled. A key
    // that appears twice thus keeps only its last value, as a DOM parser would.
    void* (*prepare)(void* record);
    // For null or a missing key: an optional becomes absent, a defaulted field takes its default.
    void (*clear)(void* record);
};

struct RecordOps {
    const FieldOps* fields;
    std::size_t count;
    std::uint32_t requiredMask;
    std::uint32_t defaultedMask;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct Stored {
    using type = T;
};
template <class T>
struct Stored<std::optional<T>> {
    using type = T;
};

template <class T>
concept RecordType = requires {
    T::fields;
};

template <class T>
struct ValueTraits;

template <>
struct ValueTraits<std::string> {
    static constexpr ValueOps ops{Kind::text, nullptr, nullptr};
};
template <>
struct ValueTraits<std::int64_t> {
    static constexpr ValueOps ops{Kind::integer, nullptr, nullptr};
};
template <>
struct ValueTraits<bool> {
    static constexpr ValueOps ops{Kind::boolean, nullptr, nullptr};
};

template <class Element>
struct ValueTraits<std::vector<Element>> {
    static void* append(void* list) { return &static_cast<std::vector<Element>*>(list)->emplace_back(); }
    static constexpr ListOps list{&ValueTraits<Element>::ops, &append};
    static constexpr ValueOps ops{Kind::list, nullptr, &list};
};

template <class Record, std::size_t I>
struct FieldTraits {
    static constexpr auto field = std::get<I>(Record::fields);
    using Member = std::remove_cvref_t<decltype(std::declval<Record&>().*(field.member))>;
    using Value = typename Stored<Member>::type;

    static_assert(IsOptional<Member>::value == (field.presence == Presence::optional),
                  "optional fields, and only they, are held in std::optional");

    static void* prepare(void* record) {
        Member& member = static_cast<Record*>(record)->*(field.member);
        if constexpr (IsOptional<Member>::value) {
            return &member.emplace();
        } else {
            member = Member{};
            return &member;
        }
    }
    static void clear(void* record) {
        Member& member = static_cast<Record*>(record)->*(field.member);
        if constexpr (IsOptional<Member>::value) {
            member.reset();
        } else {
            // Every default the records name is the type's empty value: an empty list, 0.
            member = Member{};
        }
    }
    static constexpr FieldOps ops{field.key, field.presence, &ValueTraits<Value>::ops, &prepare,
                                  field.presence == Presence::required ? nullptr : &clear};
};

template <class Record, std::size_t... I>
constexpr std::uint32_t maskOf(Presence presence, std::index_sequence<I...>) {
    return ((std::get<I>(Record::fields).presence == presence ? (std::uint32_t{1} << I) : 0u) | ... | 0u);
}

template <RecordType Record>
struct ValueTraits<Record> {
    static constexpr std::size_t count = std::tuple_size_v<decltype(Record::fields)>;
    static_assert(count > 0 && count <= 32, "a record's seen-mask holds 32 fields");

    template <std::size_t... I>
    static constexpr std::array<FieldOps, count> makeFields(std::index_sequence<I...>) {
        return {FieldTraits<Record, I>::ops...};
    }
    static constexpr std::array<FieldOps, count> fields = makeFields(std::make_index_sequence<count>{});
    static constexpr RecordOps record{fields.data(), count,
                                      maskOf<Record>(Presence::required, std::make_index_sequence<count>{}),
                                      maskOf<Record>(Presence::defaulted, std::make_index_sequence<count>{})};
    static constexpr ValueOps ops{Kind::record, &record, nullptr};
};

const char* expectedName(Kind kind) {
    switch (kind) {
    case Kind::text: return "expected a text";
    case Kind::integer: return "expected an integer";
    case Kind::boolean: return "expected a Boolean";
    case Kind::list: return "expected a list";
    case Kind::record: return "expected an object";
    }
    return "expected a value";
}

// Whether a JSON number lexeme with a fraction or exponent ("1.0", "2e3", "1.5") is a whole
// number, and its value when it is one that fits in 64 signed bits. Decided on the digits, not on
// a double, so that "1.0000000000000000001" is not taken for 1.
enum class WholeNumber { whole, notWhole, outOfRange };

WholeNumber wholeNumberOf(std::string_view lexeme, std::int64_t& out) {
    bool negative = false;
    std::size_t i = 0;
    if (i < lexeme.size() && lexeme[i] == '-') {
        negative = true;
        ++i;
    }
    std::string digits;
    std::int64_t scale = 0;  // value = digits * 10^scale
    for (; i < lexeme.size() && lexeme[i] >= '0' && lexeme[i] <= '9'; ++i) {
        digits += lexeme[i];
    }
    if (i < lexeme.size() && lexeme[i] == '.') {
        for (++i; i < lexeme.size() && lexeme[i] >= '0' && lexeme[i] <= '9'; ++i) {
            digits += lexeme[i];
            --scale;
        }
    }
    if (i < lexeme.size() && (lexeme[i] == 'e' || lexeme[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < lexeme.size() && (lexeme[i] == '+' || lexeme[i] == '-')) {
            negativeExponent = lexeme[i] == '-';
            ++i;
        }
        std::int64_t exponent = 0;
        for (; i < lexeme.size() && lexeme[i] >= '0' && lexeme[i] <= '9'; ++i) {
            // Saturate: any exponent beyond a million decides the answer on its sign alone.
            exponent = std::min<std::int64_t>(exponent * 10 + (lexeme[i] - '0'), 1'000'000);
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        out = 0;
        return WholeNumber::whole;
    }
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }
    if (scale < 0) {
        return WholeNumber::notWhole;
    }
    if (static_cast<std::int64_t>(digits.size()) + scale > 19) {
        return WholeNumber::outOfRange;
    }
    // At most 19 digits: the magnitude fits in an unsigned 64-bit integer.
    std::uint64_t magnitude = 0;
    for (char digit : digits) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    for (std::int64_t s = 0; s < scale; ++s) {
        if (magnitude > std::numeric_limits<std::uint64_t>::max() / 10) {
            return WholeNumber::outOfRange;
        }
        magnitude *= 10;
    }
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > limit + 1) {
            return WholeNumber::outOfRange;
        }
        out = magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > limit) {
            return WholeNumber::outOfRange;
        }
        out = static_cast<std::int64_t>(magnitude);
    }
    return WholeNumber::whole;
}

// ---------------------------------------------------------------------------------------------
// The reader: a SAX handler that fills the record through the field tables.

using Json = nlohmann::json;

class Reader {
public:
    Reader(const RecordOps& root, void* target) : root_(root), target_(target) {}

    std::optional<DecodingError>& error() { return error_; }
    bool finished() const { return started_ && stack_.empty(); }

    // --- SAX events ---------------------------------------------------------------------------

    bool null() {
        if (skipValue()) {
            return true;
        }
        if (!started_) {
            return failTop("found null");
        }
        Frame& frame = stack_.back();
        if (frame.list != nullptr) {
            frame.index = frame.count;
            return fail(std::string(expectedName(frame.list->element->kind)) + ", found null");
        }
        const FieldOps& field = frame.record->fields[frame.field];
        if (field.presence == Presence::required) {
            return fail(std::string(expectedName(field.value->kind)) + ", found null");
        }
        field.clear(frame.target);
        frame.seen &= ~(std::uint32_t{1} << frame.field);
        return true;
    }

    bool boolean(bool value) {
        if (skipValue()) {
            return true;
        }
        void* slot = prepare(Kind::boolean, "a Boolean");
        if (slot == nullptr) {
            return false;
        }
        *static_cast<bool*>(slot) = value;
        return true;
    }

    bool number_integer(Json::number_integer_t value) {
        if (skipValue()) {
            return true;
        }
        void* slot = prepare(Kind::integer, "a number");
        if (slot == nullptr) {
            return false;
        }
        *static_cast<std::int64_t*>(slot) = value;
        return true;
    }

    bool number_unsigned(Json::number_unsigned_t value) {
        if (skipValue()) {
            return true;
        }
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return outOfRangeOrMismatch();
        }
        void* slot = prepare(Kind::integer, "a number");
        if (slot == nullptr) {
            return false;
        }
        *static_cast<std::int64_t*>(slot) = static_cast<std::int64_t>(value);
        return true;
    }

    bool number_float(Json::number_float_t, const Json::string_t& lexeme) {
        if (skipValue()) {
            return true;
        }
        const ValueOps* expected = destination();
        if (expected == nullptr) {
            return failTop("found a number");
        }
        if (expected->kind != Kind::integer) {
            return fail(std::string(expectedName(expected->kind)) + ", found a number");
        }
        std::int64_t whole = 0;
        switch (wholeNumberOf(lexeme, whole)) {
        case WholeNumber::notWhole: return fail("expected an integer, found a number that is not whole");
        case WholeNumber::outOfRange: return fail("expected an integer, found a number out of range");
        case WholeNumber::whole: break;
        }
        *static_cast<std::int64_t*>(prepare(Kind::integer, "a number")) = whole;
        return true;
    }

    bool string(Json::string_t& value) {
        if (skipValue()) {
            return true;
        }
        void* slot = prepare(Kind::text, "a text");
        if (slot == nullptr) {
            return false;
        }
        *static_cast<std::string*>(slot) = std::move(value);
        return true;
    }

    bool binary(Json::binary_t&) {
        return fail("found binary data");  // not produced by the JSON parser
    }

    bool start_object(std::size_t) {
        if (skipContainer(false)) {
            return true;
        }
        if (!started_) {
            started_ = true;
            stack_.push_back(Frame{target_, &root_, nullptr});
            return true;
        }
        const ValueOps* expected = destination();
        if (expected == nullptr) {
            return failTop("found a second value");  // the parser reports trailing text first
        }
        if (expected->kind != Kind::record) {
            return fail(std::string(expectedName(expected->kind)) + ", found an object");
        }
        void* slot = prepare(Kind::record, "an object");
        stack_.push_back(Frame{slot, expected->record, nullptr});
        return true;
    }

    bool key(Json::string_t& key) {
        if (skipDepth_ > 0) {
            if (skipDepth_ == skipped_.size()) {
                skipped_.back().key = key;
            }
            return true;
        }
        unknownKey_.reset();
        Frame& frame = stack_.back();
        const RecordOps& record = *frame.record;
        // Services usually send keys in declaration order: try the next field first.
        const std::size_t hint = frame.field + 1;
        for (std::size_t n = 0; n < record.count; ++n) {
            std::size_t i = hint + n;
            if (i >= record.count) {
                i -= record.count;
            }
            if (record.fields[i].key == key) {
                frame.field = i;
                return true;
            }
        }
        skipNext_ = true;  // a key the table does not hold: its value is ignored
        unknownKey_ = key;
        return true;
    }

    bool end_object() {
        if (skipDepth_ > 0) {
            leaveSkipped();
            return true;
        }
        unknownKey_.reset();
        Frame& frame = stack_.back();
        const RecordOps& record = *frame.record;
        if (const std::uint32_t missing = record.requiredMask & ~frame.seen; missing != 0) {
            std::size_t i = 0;
            while ((missing & (std::uint32_t{1} << i)) == 0) {
                ++i;
            }
            frame.field = i;
            return fail("required key is missing");
        }
        if (const std::uint32_t unset = record.defaultedMask & ~frame.seen; unset != 0) {
            for (std::size_t i = 0; i < record.count; ++i) {
                if ((unset & (std::uint32_t{1} << i)) != 0) {
                    record.fields[i].clear(frame.target);
                }
            }
        }
        stack_.pop_back();
        return true;
    }

    bool start_array(std::size_t) {
        if (skipContainer(true)) {
            return true;
        }
        if (!started_) {
            return failTop("found a list");
        }
        const ValueOps* expected = destination();
        if (expected == nullptr) {
            return failTop("found a second value");
        }
        if (expected->kind != Kind::list) {
            return fail(std::string(expectedName(expected->kind)) + ", found a list");
        }
        void* slot = prepare(Kind::list, "a list");
        stack_.push_back(Frame{slot, nullptr, expected->list});
        return true;
    }

    bool end_array() {
        if (skipDepth_ > 0) {
            leaveSkipped();
            return true;
        }
        stack_.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        // The parser's own message quotes the text it last read, which may be part of a token;
        // only the position is kept.
        if (!error_) {
            error_ = DecodingError{path(), "not valid JSON (at byte " + std::to_string(position) + ")"};
        }
        return false;
    }

private:
    struct Frame {
        void* target;
        const RecordOps* record;                           // set for an object being read
        const ListOps* list;                               // set for a list being read
        std::uint32_t seen = 0;                            // record: fields that hold a read value
        std::size_t field = static_cast<std::size_t>(-1);  // record: the field being read
        std::size_t count = 0;                             // list: elements appended so far
        std::size_t index = 0;                             // list: the element being read
    };

    static constexpr std::size_t maxShownSkippedDepth = 16;

    // A container being skipped, kept only so that an error inside it names where it is.
    struct Skipped {
        bool isList;
        std::string key;        // object: the key being read
        std::size_t count = 0;  // list: elements met so far
        std::size_t index = 0;  // list: the element being read
    };

    // A scalar under an unknown key, or anything inside a skipped container.
    bool skipValue() {
        if (skipDepth_ > 0) {
            countSkippedElement();
            return true;
        }
        if (skipNext_) {
            skipNext_ = false;
            return true;
        }
        return false;
    }

    bool skipContainer(bool isList) {
        if (skipDepth_ > 0) {
            countSkippedElement();
        } else if (skipNext_) {
            skipNext_ = false;
        } else {
            return false;
        }
        // Only the outer levels are kept: a path deeper than that ends in an ellipsis.
        if (skipped_.size() == skipDepth_ && skipped_.size() < maxShownSkippedDepth) {
            skipped_.push_back(Skipped{isList, {}});
        }
        ++skipDepth_;
        return true;
    }

    void leaveSkipped() {
        if (skipDepth_ == skipped_.size()) {
            skipped_.pop_back();
        }
        --skipDepth_;
    }

    void countSkippedElement() {
        if (skipDepth_ != skipped_.size()) {
            return;
        }
        if (Skipped& top = skipped_.back(); top.isList) {
            top.index = top.count++;
        }
    }

    // What the next value of the top frame must be; nullptr before the top-level object.
    const ValueOps* destination() {
        if (stack_.empty()) {
            return nullptr;
        }
        Frame& frame = stack_.back();
        if (frame.list != nullptr) {
            frame.index = frame.count;
            return frame.list->element;
        }
        return frame.record->fields[frame.field].value;
    }

    // Checks the value's form against the destination and returns the storage to fill, or
    // nullptr after recording the error.
    void* prepare(Kind found, const char* foundName) {
        const ValueOps* expected = destination();
        if (expected == nullptr) {
            failTop(std::string("found ") + foundName);
            return nullptr;
        }
        if (expected->kind != found) {
            fail(std::string(expectedName(expected->kind)) + ", found " + foundName);
            return nullptr;
        }
        Frame& frame = stack_.back();
        if (frame.list != nullptr) {
            ++frame.count;
            return frame.list->append(frame.target);
        }
        frame.seen |= std::uint32_t{1} << frame.field;
        return frame.record->fields[frame.field].prepare(frame.target);
    }

    bool outOfRangeOrMismatch() {
        const ValueOps* expected = destination();
        if (expected == nullptr) {
            return failTop("found a number");
        }
        if (expected->kind != Kind::integer) {
            return fail(std::string(expectedName(expected->kind)) + ", found a number");
        }
        return fail("expected an integer, found a number out of range");
    }

    bool failTop(const std::string& found) {
        if (!error_) {
            error_ = DecodingError{{}, "expected an object, " + found};
        }
        return false;
    }

    bool fail(std::string reason) {
        if (!error_) {
            error_ = DecodingError{path(), std::move(reason)};
        }
        return false;
    }

    // The key path of the value being read, e.g. "children[3].devices[0].is_active", keys the
    // tables do not hold included.
    std::string path() const {
        std::string result;
        const auto addKey = [&result](std::string_view key) {
            if (!result.empty()) {
                result += '.';
            }
            result += key;
        };
        const auto addIndex = [&result](std::size_t index) {
            result += '[';
            result += std::to_string(index);
            result += ']';
        };
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const Frame& frame = stack_[i];
            const bool innermost = i + 1 == stack_.size();
            if (frame.list != nullptr) {
                addIndex(frame.index);
            } else if (innermost && unknownKey_) {
                addKey(*unknownKey_);
            } else if (frame.field < frame.record->count) {
                addKey(frame.record->fields[frame.field].key);
            }
        }
        for (const Skipped& skipped : skipped_) {
            if (skipped.isList) {
                if (skipped.count > 0) addIndex(skipped.index);
            } else if (!skipped.key.empty()) {
                addKey(skipped.key);
            }
        }
        if (skipDepth_ > skipped_.size()) {
            result += "\u2026";
        }
        return result;
    }

    const RecordOps& root_;
    void* target_;
    std::vector<Frame> stack_;
    bool started_ = false;
    bool skipNext_ = false;
    std::size_t skipDepth_ = 0;
    std::vector<Skipped> skipped_;
    // The key of the innermost record when the table does not hold it.
    std::optional<std::string> unknownKey_;
    std::optional<DecodingError> error_;
};

// ---------------------------------------------------------------------------------------------
// The writer: builds an insertion-ordered document from the field tables and dumps it compactly.

using OrderedJson = nlohmann::ordered_json;

template <class T>
OrderedJson toJson(const T& value);

template <class Record, std::size_t... I>
void writeFields(const Record& record, OrderedJson& object, std::index_sequence<I...>) {
    (
        [&] {
            constexpr auto field = std::get<I>(Record::fields);
            const auto& member = record.*(field.member);
            if constexpr (IsOptional<std::remove_cvref_t<decltype(member)>>::value) {
                if (member.has_value()) {
                    object.emplace(field.key, toJson(*member));
                }
            } else {
                object.emplace(field.key, toJson(member));
            }
        }(),
        ...);
}

template <class T>
OrderedJson toJson(const T& value) {
    if constexpr (RecordType<T>) {
        OrderedJson object = OrderedJson::object();
        writeFields(value, object, std::make_index_sequence<std::tuple_size_v<decltype(T::fields)>>{});
        return object;
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, bool>) {
        return OrderedJson(value);
    } else {
        OrderedJson array = OrderedJson::array();
        for (const auto& element : value) {
            array.push_back(toJson(element));
        }
        return array;
    }
}

}  // namespace

template <class Record>
ReadResult<Record> read(std::string_view json) {
    if (json.empty()) {
        return std::unexpected(DecodingError{{}, "not valid JSON (the text is empty)"});
    }
    try {
        Record record{};
        Reader reader(ValueTraits<Record>::record, &record);
        const bool parsed = Json::sax_parse(json.data(), json.data() + json.size(), &reader,
                                            nlohmann::detail::input_format_t::json, true);
        if (auto& error = reader.error()) {
            return std::unexpected(std::move(*error));
        }
        if (!parsed || !reader.finished()) {
            return std::unexpected(DecodingError{{}, "not valid JSON"});
        }
        return record;
    } catch (const std::exception& error) {
        // Only allocation can throw here; a body too large to hold is reported like any other.
        return std::unexpected(DecodingError{{}, std::string("could not be read: ") + error.what()});
    }
}

template <class Record>
std::string write(const Record& record) {
    return toJson(record).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

template <class Record>
std::optional<std::string> writeExact(const Record& record) {
    try {
        return toJson(record).dump(-1, ' ', false, OrderedJson::error_handler_t::strict);
    } catch (const OrderedJson::type_error&) {
        return std::nullopt;
    }
}

#define NORVANTA_INSTANTIATE_CODING(Type)                        \
    template ReadResult<Type> read<Type>(std::string_view json); \
    template std::string write<Type>(const Type& record);        \
    template std::optional<std::string> writeExact<Type>(const Type& record);
NORVANTA_RECORD_TYPES(NORVANTA_INSTANTIATE_CODING)
#undef NORVANTA_INSTANTIATE_CODING

}  // namespace norvanta::records
