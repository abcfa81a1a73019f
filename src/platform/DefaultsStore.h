#pragma once

#include "Clock.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace norvanta::platform {

using DefaultsValue = std::variant<std::string, bool, std::int64_t, WallTime>;

// Typed values under fixed keys. Safe to use from any thread.
class DefaultsStore {
public:
    virtual ~DefaultsStore() = default;
    virtual std::optional<DefaultsValue> value(const std::string& key) const = 0;
    virtual void set(const std::string& key, DefaultsValue value) = 0;
    virtual void remove(const std::string& key) = 0;

    // Typed reads: absent when the key is missing or holds another type.
    std::optional<std::string> string(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;
    std::optional<std::int64_t> integer(const std::string& key) const;
    std::optional<WallTime> date(const std::string& key) const;
    // A Bool read as the platform does: false when missing or of another type.
    bool boolValue(const std::string& key) const { return boolean(key).value_or(false); }
};

class MemoryDefaultsStore : public DefaultsStore {
public:
    std::optional<DefaultsValue> value(const std::string& key) const override;
    void set(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;

protected:
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue> values_;
};

// Persists every change as one file, replaced atomically (temporary file, fsync, rename). A file
// that cannot be read is set aside beside it (".damaged-<time>") and the store starts empty.
// A change returns once it is on disk; reads, and other threads' changes in memory, never wait
// for the disk meanwhile.
class FileDefaultsStore final : public MemoryDefaultsStore {
public:
    // Writes a document to the file; an error text when it could not.
    using DocumentWriter = std::function<std::optional<std::string>(const std::filesystem::path&, const std::string&)>;

    explicit FileDefaultsStore(std::filesystem::path file);
    // The same with another writer in place of the atomic replacement; for tests.
    FileDefaultsStore(std::filesystem::path file, DocumentWriter writer);
    void set(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;
    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    // Saves the values as they stand under `lock`, which it releases before the disk is touched.
    void persist(std::unique_lock<std::mutex> lock);
    std::filesystem::path file_;
    DocumentWriter writer_;
    // Counts the changes, under the values' lock.
    std::uint64_t generation_ = 0;
    // Writers take turns, each writing the values as they stand when its turn comes; changes made
    // meanwhile are then on disk together, and their own writers have nothing left to write.
    std::mutex writing_;
    std::uint64_t writtenGeneration_ = 0;
};

// $XDG_DATA_HOME/norvanta (else ~/.local/share/norvanta); created when missing.
std::filesystem::path applicationDataDirectory();

// The store in force: the installed one, else a FileDefaultsStore in the application data folder.
DefaultsStore& defaults();
void installDefaults(DefaultsStore* store);

}  // namespace norvanta::platform
