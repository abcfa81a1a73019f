#pragma once

// The stand-in's state kept in a file across restarts, so that a try-out keeps its accounts,
// families, children, devices, policies, sessions and made-up activity when the stand-in is
// started again on the same file.
//
// The file is one JSON object (see StateFile.cpp): records are written by the records' own coding,
// and what only the stand-in keeps (password hashes, hashes of session tokens, expiry times, the
// order of things) under keys of its own. It never holds a password or a session token, only their
// hashes, and it is written with mode 0600 all the same: a token's hash is enough to tell a
// stolen token from a made-up one.
//
// A file that is missing is made at start. One that cannot be read, is not whole JSON, is of
// another version, or holds more than the stand-in's limits allow stops the start with a message
// that names the file and what is wrong, and the file is left as it is.
//
// After a request changed the store, one writer thread copies what the file keeps under the
// store's shared lock, and encodes and writes it outside the lock: to a temporary file in the same folder, synced, and renamed
// over the old one, so the file is always either the old state or the new one. Changes made while
// it writes are taken by its next round, so a burst of changes costs a few writes, not one each,
// and no request waits for the disk. The last change is written when the service stops.

#include <condition_variable>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace norvanta::standin {

class Store;

// The version of the file this stand-in reads and writes.
inline constexpr int stateFileVersion = 1;

// What the file keeps, copied from the store: taken with the store's lock held (shared is
// enough), and encoded once the lock is released.
struct StateCopy;
std::shared_ptr<const StateCopy> copyState(const Store& store);
std::string encodeState(const StateCopy& copy);
// The store as the text of a state file. Call with the store's lock held (shared is enough).
std::string encodeState(const Store& store);

// Fills `store`, which must be empty, from the text of a state file; or says what is wrong, naming
// the value ("devices[2].logs: ..."). On an error the store is half filled and must not be used.
std::expected<void, std::string> decodeState(std::string_view text, Store& store);

// Writes `text` to `path` atomically, with mode 0600: a temporary file in the same folder,
// synced, renamed over `path`, and the folder synced. On an error nothing but the old file is
// left behind; the error names the file and the failure.
std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view text);

class StateFile {
public:
    // Loads `path` into `store` (empty, and not yet serving) and writes it back at once, so a
    // folder that cannot be written is found at start too; then keeps the file up to date.
    static std::expected<std::unique_ptr<StateFile>, std::string> open(const std::filesystem::path& path,
                                                                       Store& store);
    // Writes the last change, if it is not written yet, and stops the writer.
    ~StateFile();
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // The store changed; the writer writes a snapshot taken after this call. Cheap, never blocks
    // on the disk; may be called with the store's lock held.
    void changed();

private:
    StateFile(std::filesystem::path path, Store& store);
    void run();

    std::filesystem::path path_;
    Store& store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace norvanta::standin
