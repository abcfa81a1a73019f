/*
 * Keeps typed settings in a map guarded by a mutex and, for the file-backed store, mirrors every
 * change to one JSON document on disk. Typed reads go through the virtual value() and keep a value
 * only when its variant alternative matches. FileDefaultsStore loads the file once at construction
 * and sets a damaged file aside. After that, each set or remove that changes something bumps a
 * generation counter and calls persist, which makes writers take turns on a second mutex so that
 * one write can cover several changes. defaults() hands out an installed store, or else a lazily
 * built file store in the application data folder.
 */
#include "DefaultsStore.h"

#include "Log.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace norvanta::platform {

// ---- typed reads -----------------------------------------------------------------------------

namespace {
template <typename T>
std::optional<T> typed(const DefaultsStore& store, const std::string& key) {
    // value() is virtual, so this reads through whichever store it is given and takes that store's
    // lock once.
    const auto value = store.value(key);
    if (value) {
        // A key holding another alternative, such as an integer read as a string, yields nullopt
        // just as a missing key does.
        if (const T* held = std::get_if<T>(&*value)) {
            return *held;
        }
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> DefaultsStore::string(const std::string& key) const {
    return typed<std::string>(*this, key);
}
std::optional<bool> DefaultsStore::boolean(const std::string& key) const { return typed<bool>(*this, key); }
std::optional<std::int64_t> DefaultsStore::integer(const std::string& key) const {
    return typed<std::int64_t>(*this, key);
}
std::optional<WallTime> DefaultsStore::date(const std::string& key) const { return typed<WallTime>(*this, key); }

// ---- memory ----------------------------------------------------------------------------------

std::optional<DefaultsValue> MemoryDefaultsStore::value(const std::string& key) const {
    // The result is a copy made under the lock, so the caller never holds a reference into the
    // map.
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void MemoryDefaultsStore::set(const std::string& key, DefaultsValue value) {
    std::lock_guard lock(mutex_);
    // Overwrites any earlier value under the key, whatever its type.
    values_[key] = std::move(value);
}

void MemoryDefaultsStore::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

// ---- file ------------------------------------------------------------------------------------
//
// The file is one JSON document:
//   {"version": 1, "values": {"<key>": {"type": "string"|"bool"|"integer"|"date", "value": ...}}}
// A date's value is whole nanoseconds since 1970-01-01T00:00:00Z, so it reads back exactly.

namespace {

using Json = nlohmann::json;
// readDocument rejects any document whose version field is not exactly this number.
constexpr int fileVersion = 1;

Json encode(const DefaultsValue& value) {
    return std::visit(
        [](const auto& held) -> Json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return {{"type", "string"}, {"value", held}};
            } else if constexpr (std::is_same_v<T, bool>) {
                return {{"type", "bool"}, {"value", held}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return {{"type", "integer"}, {"value", held}};
            } else {
                // A time point is stored as a nanosecond count; for example, one second after the
                // epoch is written as 1000000000.
                const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(held.time_since_epoch());
                return {{"type", "date"}, {"value", static_cast<std::int64_t>(since.count())}};
            }
        },
        value);
}

std::optional<DefaultsValue> decode(const Json& entry) {
    // Each entry must be an object with exactly the two fields type and value; an extra field
    // makes the entry unreadable, and with it the whole document.
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") || !entry.contains("value")) {
        return std::nullopt;
    }
    const Json& type = entry.at("type");
    const Json& value = entry.at("value");
    // Comparing the JSON type field with a string means a non-string type field matches no branch
    // and falls through to nullopt.
    if (type == "string" && value.is_string()) {
        return DefaultsValue(value.get<std::string>());
    }
    if (type == "bool" && value.is_boolean()) {
        return DefaultsValue(value.get<bool>());
    }
    // An integer above INT64_MAX parses as unsigned; it was never written by us.
    if (type == "integer" && value.is_number_integer() && !value.is_number_unsigned()) {
        return DefaultsValue(value.get<std::int64_t>());
    }
    // nlohmann parses non-negative integers as unsigned, so this branch accepts them from 0 up to
    // INT64_MAX; for example, 5 parses as unsigned and is kept as int64 5, while the branch above
    // only sees negatives.
    if (type == "integer" && value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
        return DefaultsValue(static_cast<std::int64_t>(value.get<std::uint64_t>()));
    }
    // Dates get the same range check: signed values, or unsigned ones no larger than INT64_MAX.
    if (type == "date" && value.is_number_integer() &&
        (!value.is_number_unsigned() || value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))) {
        const std::chrono::nanoseconds since(value.get<std::int64_t>());
        // The nanosecond count is cast to the system clock's own duration, which truncates if that
        // duration is coarser.
        return DefaultsValue(WallTime(std::chrono::duration_cast<WallTime::duration>(since)));
    }
    return std::nullopt;
}

// Reads the whole document; nullopt when it is unreadable or not one we wrote.
std::optional<std::map<std::string, DefaultsValue>> readDocument(const std::filesystem::path& file) {
    // A file that cannot be opened counts as unreadable, and load() then sets it aside.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    // Parsing without exceptions turns malformed text into a discarded value instead of a throw.
    const Json document = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    const auto version = document.find("version");
    const auto entries = document.find("values");
    if (version == document.end() || *version != fileVersion || entries == document.end() || !entries->is_object()) {
        return std::nullopt;
    }
    std::map<std::string, DefaultsValue> values;
    // One undecodable entry discards the whole document rather than loading the rest.
    for (const auto& [key, entry] : entries->items()) {
        auto value = decode(entry);
        if (!value) {
            return std::nullopt;
        }
        values.emplace(key, std::move(*value));
    }
    return values;
}

std::string timestampForName() {
    // Goes through the installable clock, so tests control the name.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock().now());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    // Formats UTC as year, month, day, a T, hour, minute, second and a Z: 16 characters, well
    // inside the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves a damaged file out of the way under a name that no earlier one holds.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file) {
    // For defaults.json the first candidate is defaults.json.damaged-<stamp>, followed by the same
    // name with -1, -2 and so on up to -99.
    const std::string base = file.string() + ".damaged-" + timestampForName();
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (std::filesystem::exists(candidate, error)) {
            continue;
        }
        std::filesystem::rename(file, candidate, error);
        if (!error) {
            return candidate;
        }
        // A failed rename ends the search at once instead of trying the next name.
        return std::nullopt;
    }
    // When all 100 names are taken the result is also nullopt, and load() logs that the file could
    // not be set aside.
    return std::nullopt;
}

// Loops because write() may accept fewer bytes than asked, and retries when a signal interrupts
// the call.
bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Replaces `file` with `text` so that at every moment the file on disk is either the old document
// or the new one, also across a crash or power loss: write a temporary file in the same folder,
// flush it to disk, rename it over the old one, then flush the folder so the rename itself lasts.
std::optional<std::string> replaceAtomically(const std::filesystem::path& file, const std::string& text) {
    // A bare file name has an empty parent, so the current folder stands in for it.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    // mkstemp replaces the six X characters in place, so pattern ends up holding the temporary
    // file's real name, which rename and unlink below use.
    std::string pattern = file.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return std::string("cannot create a temporary file: ") + std::strerror(errno);
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // errno is saved before close(), which could overwrite it.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(pattern.c_str());
        return std::string("cannot write the temporary file: ") + std::strerror(writeErrno);
    }
    // The temporary file lives in the target's folder so this rename replaces the name in one
    // step.
    if (::rename(pattern.c_str(), file.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(pattern.c_str());
        return std::string("cannot replace the file: ") + std::strerror(renameErrno);
    }
    // Flushing the folder makes the rename itself durable; a failure to open or sync the folder is
    // not reported.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return std::nullopt;
}

}  // namespace

FileDefaultsStore::FileDefaultsStore(std::filesystem::path file)
    : FileDefaultsStore(std::move(file), replaceAtomically) {}

FileDefaultsStore::FileDefaultsStore(std::filesystem::path file, DocumentWriter writer)
    : file_(std::move(file)), writer_(std::move(writer)) {
    // Loading in the constructor means the file is read once, before the store is handed to
    // anyone.
    load();
}

void FileDefaultsStore::load() {
    std::lock_guard lock(mutex_);
    std::error_code error;
    const bool exists = std::filesystem::exists(file_, error);
    // Only a definite absence counts as a first run; when existence cannot be checked, reading is
    // attempted, and a failed read sets the file aside.
    if (!exists && !error) {
        return;  // first run
    }
    if (auto values = readDocument(file_)) {
        values_ = std::move(*values);
        return;
    }
    const auto asideAs = setAside(file_);
    log("DefaultsStore", asideAs ? "load - damaged file " + file_.string() + " set aside as " +
                                       asideAs->filename().string() + "; starting empty"
                                 : "load - damaged file " + file_.string() + " could not be set aside; starting empty");
}

void FileDefaultsStore::set(const std::string& key, DefaultsValue value) {
    std::unique_lock lock(mutex_);
    const auto it = values_.find(key);
    // Setting the value already held skips both the generation bump and the disk write.
    if (it != values_.end() && it->second == value) {
        return;
    }
    values_[key] = std::move(value);
    persist(std::move(lock));
}

void FileDefaultsStore::remove(const std::string& key) {
    std::unique_lock lock(mutex_);
    // erase returns the number removed, so removing a missing key writes nothing.
    if (values_.erase(key) == 0) {
        return;
    }
    persist(std::move(lock));
}

void FileDefaultsStore::persist(std::unique_lock<std::mutex> lock) {
    // Each change gets its own number under the values' lock; the document that records it must be
    // written with a generation at least this high.
    const std::uint64_t change = ++generation_;
    lock.unlock();

    // Example: A changes a key (generation 1) and takes this lock, and B changes another
    // (generation 2) and waits here. If A snapshots after B's change, A writes generation 2 and B
    // then finds writtenGeneration_ at 2 and returns; otherwise B writes generation 2 itself.
    const std::lock_guard writing(writing_);
    if (writtenGeneration_ >= change) {
        return;  // a document written while this writer waited holds the change already
    }
    // The values as they stand now, with every change made while this writer waited.
    lock.lock();
    // The generation is read under the same lock as the values it describes, so writtenGeneration_
    // never claims a change the document lacks.
    const std::uint64_t generation = generation_;
    Json values = Json::object();
    for (const auto& [key, value] : values_) {
        values[key] = encode(value);
    }
    // Only the snapshot holds the values' lock; the dump and the disk write run after it is
    // released.
    lock.unlock();
    const Json document = {{"version", fileVersion}, {"values", std::move(values)}};
    // Text that is not valid UTF-8 is written with replacement characters rather than failing.
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    // writer_ returns nullopt on success; any text it returns is the reason for the failure.
    if (const auto failure = writer_(file_, text)) {
        // The value stays in memory for this run; the next successful write saves it too.
        log("DefaultsStore", "save - " + *failure + " (" + file_.string() + ")");
        return;
    }
    // Updated only after a successful write and only under writing_, so a failed write leaves
    // later writers to save the change.
    writtenGeneration_ = generation;
}

// ---- application data folder and the store in force ----------------------------------------

std::filesystem::path applicationDataDirectory() {
    std::filesystem::path base;
    // A value that is set but empty, or not absolute, falls through to the home folder.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    if (dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute()) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            // When HOME is missing or empty, the password database supplies the home folder; if
            // that also fails, the current folder is used.
            const passwd* entry = ::getpwuid(::getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
    }
    const auto folder = base / "norvanta";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The path is returned either way; only this log line records the failure.
    if (error) {
        log("DefaultsStore", "applicationDataDirectory - cannot create " + folder.string() + ": " + error.message());
    }
    return folder;
}

namespace {
std::atomic<DefaultsStore*> installedDefaults{nullptr};
}  // namespace

DefaultsStore& defaults() {
    // An installed store takes precedence over the file store, and this is checked on every call.
    if (DefaultsStore* installed = installedDefaults.load(std::memory_order_acquire)) {
        return *installed;
    }
    // Built on the first call made while no store is installed, which is when the data folder is
    // created and the file loaded; initialisation of a function-local static runs only once, even
    // across threads.
    static FileDefaultsStore store(applicationDataDirectory() / "defaults.json");
    return store;
}

// Passing nullptr makes defaults() fall back to the file store.
void installDefaults(DefaultsStore* store) { installedDefaults.store(store, std::memory_order_release); }

}  // namespace norvanta::platform
