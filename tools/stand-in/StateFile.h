#pragma once

// The stand-in's state kept in a file across restarts, so that a try-out keeps its accounts,
// families, children, devices, policies, sessions and made-up activity when the stand-in is
// started again on the same file. What the file holds and how it is read is StateCoding.h; this is
// the file itself.
//
// It never holds a password or a session token, only their hashes, and it is written with mode
// 0600 all the same: a token's hash is enough to tell a stolen token from a made-up one.
//
// The name given may be a link: it is followed once, at the start, and from then on the file it
// names is read, locked and replaced, in its own folder, so the link goes on naming it.
//
// One stand-in alone uses a file: it holds a lock on FILE.lock beside it for as long as it runs, taken
// before the file is read, and a lock on the file itself (as found at the start and as last
// written), so that a second stand-in on the same file, through a link or under another name (a
// hard link) stops at once and touches nothing. Once the locks are held, temporary files a killed
// writer left beside FILE are removed: only names of the writer's own form, never a person's.
//
// A file that is missing is made at start; one that exists is not written until the first change,
// so a start that fails later (a port in use, say) leaves it as it was. One that is not a regular
// file (a FIFO, a device, a socket, a folder), cannot be read, is not whole JSON, is of another
// version, or holds more than the stand-in's limits allow stops the start with a message that
// names the file and what is wrong, and the file is left as it is; nothing in the start waits on
// what the name stands for.
//
// After a request changed the store, one writer thread copies what the file keeps under the
// store's shared lock, and encodes and writes it outside the lock: to a temporary file in the same
// folder, synced, and renamed over the old one, so the file is always either the old state or the
// new one. Changes made while it writes are taken by its next round, so a burst of changes costs a
// few writes, not one each, and no request waits for the disk. A write that fails (a full disk)
// leaves the old file whole and is tried again, after a wait that grows on the stand-in's clock,
// for as long as a change waits; at the stop the last change is written, and what could not be
// written is reported by finish().

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Clock.h"

namespace norvanta::standin {

class Store;

// Writes `text` to `path` atomically, with mode 0600: a temporary file in the same folder,
// synced, renamed over `path`, and the folder synced. On an error nothing but the old file is
// left behind; the error names the file and the failure.
std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view text);

// The type of the console lines about the file: a write that failed and was tried again. The
// program sends them to standard error.
inline constexpr std::string_view stateFileLogType = "StateFile";

// The first wait before a failed write is tried again, and the longest.
inline constexpr std::chrono::seconds firstRetryWait{1};
inline constexpr std::chrono::seconds longestRetryWait{10};

class StateFile {
public:
    // Follows `path` to the file it names (through links), takes that file's lock, loads it into
    // `store` (empty, and not yet serving), makes it when it is missing, and from then on keeps it
    // up to date. Links stay links: the file they name is written.
    static std::expected<std::unique_ptr<StateFile>, std::string> open(const std::filesystem::path& path,
                                                                       Store& store);
    // finish(), its error logged only.
    ~StateFile();
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // The store changed; the writer writes a snapshot taken after this call. Cheap, never blocks
    // on the disk; may be called with the store's lock held.
    void changed();

    // Writes the last change, if it is not written yet (once more, whatever wait a failed write
    // was in), and stops the writer; call once nothing changes the store any more. The error
    // names the file and says why a change could not be written. The lock is held until the
    // StateFile is destroyed.
    std::expected<void, std::string> finish();

private:
    StateFile(std::string name, std::filesystem::path path, Store& store, int lockDescriptor, int fileDescriptor);
    void run();
    std::expected<void, std::string> write();

    std::string name_;            // as it was given, for messages
    std::filesystem::path path_;  // the file itself, links followed
    Store& store_;
    int lockDescriptor_;  // FILE.lock beside the file itself
    // The file as it was at the start, and as this stand-in last wrote it (-1 before the first
    // write), each open and locked while it runs.
    int startDescriptor_;
    int writtenDescriptor_ = -1;  // the writer thread's
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;   // a change not yet in the file
    bool stopping_ = false;
    int failures_ = 0;       // writes failed in a row
    std::optional<platform::MonotonicTime> retryAt_;  // after a failed write, on the stand-in's clock
    std::optional<std::string> unwritten_;  // why the last change could not be written at the stop
    std::thread writer_;
};

}  // namespace norvanta::standin
