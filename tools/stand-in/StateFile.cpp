#include "StateFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "StateCoding.h"
#include "Store.h"
#include "platform/Log.h"

namespace norvanta::standin {

namespace {

std::string systemError(int error) { return std::strerror(error); }

std::string writeProblem(const std::filesystem::path& path, const std::string& step, int error) {
    return "could not write " + path.string() + ": " + step + ": " + systemError(error);
}

// Writes all of `text` to `descriptor`, carrying on after short writes and interruptions.
bool writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The name mkstemp gives a temporary copy of `path` before it is renamed into place: a dot, the
// file's name, a dot and six characters.
std::string temporaryPattern(const std::filesystem::path& path) { return "." + path.filename().string() + ".XXXXXX"; }

bool isTemporaryOf(const std::filesystem::path& path, const std::string& name) {
    const std::string pattern = temporaryPattern(path);
    return name.size() == pattern.size() && name.compare(0, pattern.size() - 6, pattern, 0, pattern.size() - 6) == 0;
}

// Temporary copies of `path` that a writer killed before its rename left behind; only ever called
// with the file's lock held, so no writer of ours is under way.
void removeLeftTemporaries(const std::filesystem::path& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(path), error)) {
        if (isTemporaryOf(path, entry.path().filename().string()) && entry.is_regular_file(error)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

// Takes the lock that makes one stand-in alone use `path`: FILE.lock beside it, held by the
// returned descriptor (flock, so two StateFiles in one process exclude each other too).
std::expected<int, std::string> lockStateFile(const std::filesystem::path& path) {
    const std::string lockPath = path.string() + ".lock";
    int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return std::unexpected("state file " + path.string() + ": could not make its lock file " + lockPath + ": " +
                               systemError(errno));
    }
    int locked = 0;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            return std::unexpected("state file " + path.string() + ": another stand-in uses it (it holds " + lockPath +
                                   "); stop that one first, or give this one another file");
        }
        return std::unexpected("state file " + path.string() + ": could not lock " + lockPath + ": " +
                               systemError(error));
    }
    return descriptor;
}

}  // namespace

std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
    const std::filesystem::path folder = folderOf(path);
    std::string temporary = (folder / temporaryPattern(path)).string();
    // mkstemp makes the file with mode 0600, so the state is never readable by others, not even
    // before the rename.
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        return std::unexpected(writeProblem(path, "could not make a temporary file in " + folder.string(), errno));
    }
    auto failed = [&](const std::string& step, int error, bool open) -> std::expected<void, std::string> {
        if (open) ::close(descriptor);
        ::unlink(temporary.c_str());
        return std::unexpected(writeProblem(path, step, error));
    };
    if (!writeAll(descriptor, text)) return failed("writing", errno, true);
    if (::fsync(descriptor) != 0) return failed("syncing", errno, true);
    if (::close(descriptor) != 0) return failed("closing", errno, false);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return failed("renaming", errno, false);
    // The rename itself is durable once the folder is synced; until then a crash may bring the old
    // file back, so a failure here is a failed write like the others (and the next try writes the
    // same state again).
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0) return std::unexpected(writeProblem(path, "opening its folder to sync it", errno));
    int synced = ::fsync(folderDescriptor);
    int error = errno;
    ::close(folderDescriptor);
    if (synced != 0) return std::unexpected(writeProblem(path, "syncing its folder", error));
    return {};
}

std::expected<std::unique_ptr<StateFile>, std::string> StateFile::open(const std::filesystem::path& path,
                                                                       Store& store) {
    auto lock = lockStateFile(path);
    if (!lock) return std::unexpected(lock.error());
    const int lockDescriptor = *lock;
    auto refuse = [lockDescriptor](std::string message) -> std::expected<std::unique_ptr<StateFile>, std::string> {
        ::close(lockDescriptor);
        return std::unexpected(std::move(message));
    };
    removeLeftTemporaries(path);

    const std::string name = "state file " + path.string();
    const std::string untouched = " (the file was left as it is; move it away to start from scratch)";
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 && errno != ENOENT) {
        return refuse(name + ": cannot be read: " + systemError(errno) + untouched);
    }
    if (descriptor >= 0) {
        std::string text;
        char buffer[1 << 16];
        for (;;) {
            ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                int error = errno;
                ::close(descriptor);
                return refuse(name + ": cannot be read: " + systemError(error) + untouched);
            }
            if (got == 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(descriptor);
        if (auto decoded = decodeState(text, store); !decoded) {
            return refuse(name + ": " + decoded.error() + untouched);
        }
    } else {
        // A missing file is made at once, so a folder that cannot take it is found now; one that
        // exists is left as it is until something changes.
        std::shared_lock storeLock(store.mutex);
        if (auto written = writeFileAtomically(path, encodeState(store)); !written) return refuse(written.error());
    }
    return std::unique_ptr<StateFile>(new StateFile(path, store, lockDescriptor));
}

StateFile::StateFile(std::filesystem::path path, Store& store, int lockDescriptor)
    : path_(std::move(path)), store_(store), lockDescriptor_(lockDescriptor) {
    writer_ = std::thread([this] { run(); });
}

StateFile::~StateFile() {
    if (auto finished = finish(); !finished) platform::log("StandIn", finished.error());
    ::close(lockDescriptor_);  // only now may another stand-in take the file
}

void StateFile::changed() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    wake_.notify_one();
}

std::expected<void, std::string> StateFile::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
    std::lock_guard lock(mutex_);
    if (auto unwritten = std::exchange(unwritten_, std::nullopt)) {
        return std::unexpected("state file " + path_.string() + ": the last change could not be written, the file " +
                               "holds the state before it: " + *unwritten);
    }
    return {};
}

std::expected<void, std::string> StateFile::write() {
    if (const auto& hook = store_.options.hooks.beforeStateWrite) {
        if (int error = hook(); error != 0) return std::unexpected(writeProblem(path_, "writing", error));
    }
    std::shared_ptr<const StateCopy> copy;
    {
        std::shared_lock storeLock(store_.mutex);
        copy = copyState(store_);
    }
    return writeFileAtomically(path_, encodeState(*copy));
}

void StateFile::run() {
    // While a failed write waits to be tried again, the stand-in's clock is looked at this often:
    // in tests it is virtual, and moves without waking anyone.
    constexpr auto lookAgain = std::chrono::milliseconds(100);
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!pending_) {
            if (stopping_) return;  // everything is written
            wake_.wait(lock);
            continue;
        }
        if (retryAt_ && !stopping_) {
            auto left = *retryAt_ - platform::clock().monotonicNow();
            if (left > left.zero()) {
                wake_.wait_for(lock, std::min<std::chrono::nanoseconds>(left, lookAgain));
                continue;
            }
        }
        pending_ = false;
        const bool lastTry = stopping_;
        lock.unlock();
        auto written = write();
        lock.lock();
        if (written) {
            if (failures_ > 0) platform::log("StandIn", "wrote " + path_.string() + " again");
            failures_ = 0;
            retryAt_.reset();
            continue;
        }
        // The change still waits: the old file is whole, and the next try writes the state as it
        // is by then.
        pending_ = true;
        if (lastTry) {
            unwritten_ = written.error();
            pending_ = false;
            return;
        }
        const auto wait =
            std::min<std::chrono::seconds>(firstRetryWait * (1 << std::min(failures_, 8)), longestRetryWait);
        ++failures_;
        retryAt_ = platform::clock().monotonicNow() + wait;
        platform::log("StandIn", written.error() + "; trying again in " + std::to_string(wait.count()) + " s");
    }
}

}  // namespace norvanta::standin
