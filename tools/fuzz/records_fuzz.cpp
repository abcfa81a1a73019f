// Feeds arbitrary bytes to the reader of every record. A read must return a record or an error,
// never crash, hang or throw; a record that reads must write a text that reads back to the same
// record (compared through its written text, as records have no equality of their own); and
// nothing the JSON parser rejects may read as a record.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "records/Records.h"

namespace {

using namespace norvanta::records;

[[noreturn]] void failure(const char* record, const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s: %s\n", record, what, detail.c_str());
    std::abort();
}

template <class Record>
void check(const char* name, std::string_view text, bool acceptedAsJson) {
    auto result = read<Record>(text);
    if (!result) {
        if (result.error().reason.empty()) {
            failure(name, "an error without a reason", result.error().path);
        }
        return;
    }
    if (!acceptedAsJson) {
        failure(name, "read text that is not JSON", std::string(text));
    }
    const std::string written = write(*result);
    auto back = read<Record>(written);
    if (!back) {
        failure(name, "its own text does not read back", written + " -> " + back.error().description());
    }
    if (write(*back) != written) {
        failure(name, "reading back changed the record", written + " -> " + write(*back));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool acceptedAsJson = nlohmann::json::accept(text);
#define NORVANTA_FUZZ_RECORD(Type) check<Type>(#Type, text, acceptedAsJson);
    NORVANTA_RECORD_TYPES(NORVANTA_FUZZ_RECORD)
#undef NORVANTA_FUZZ_RECORD
    return 0;
}
