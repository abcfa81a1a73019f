#include "StateFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "Secrets.h"
#include "StateCoding.h"
#include "Store.h"
#include "platform/Log.h"

namespace norvanta::standin {

namespace {

std::string systemError(int error) { return std::strerror(error); }

std::string writeProblem(const std::string& file, const std::string& step, int error) {
    return "could not write " + file + ": " + step + ": " + systemError(error);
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

// What a temporary copy of a state file is called before it is renamed into place: a dot, the
// file's name, this mark, six characters of mkstemps and the ending. Only a name of exactly this
// form is taken for a writer's leftover, so that a person's own ".state.json.backup" is left alone.
constexpr std::string_view temporaryMark = ".stand-in-";
constexpr std::string_view temporaryEnding = ".tmp";
constexpr std::size_t temporaryRandom = 6;
// A file name whose temporary would pass the longest name a folder takes (NAME_MAX) keeps only
// its start in the temporary's name, followed by this many characters of the SHA-256 of the whole
// name, so that two long names alike at the start still have temporaries of their own; the mark
// then ends in '~' where the usual one ends in '-', so that no file's temporary of one form is
// ever taken for another file's of the other.
constexpr std::string_view shortenedMark = ".stand-in~";
constexpr std::size_t nameDigest = 16;

// The temporary's name without its random part and ending.
std::string temporaryHead(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t tail = temporaryRandom + temporaryEnding.size();
    if (1 + name.size() + temporaryMark.size() + tail <= NAME_MAX) return "." + name + std::string(temporaryMark);
    const std::size_t kept = NAME_MAX - (1 + 1 + nameDigest + shortenedMark.size() + tail);
    return "." + name.substr(0, kept) + "." + sha256Hex(name).substr(0, nameDigest) + std::string(shortenedMark);
}

std::string temporaryPattern(const std::filesystem::path& path) {
    return temporaryHead(path) + std::string(temporaryRandom, 'X') + std::string(temporaryEnding);
}

bool isTemporaryOf(const std::filesystem::path& path, std::string_view name) {
    const std::string head = temporaryHead(path);
    if (name.size() != head.size() + temporaryRandom + temporaryEnding.size() || !name.starts_with(head) ||
        !name.ends_with(temporaryEnding)) {
        return false;
    }
    const std::string_view random = name.substr(head.size(), temporaryRandom);
    return std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// Temporary copies of `path` that a writer killed before its rename left behind; only ever called
// with the file's lock held, so no writer of ours is under way. A link of that name is not ours.
void removeLeftTemporaries(const std::filesystem::path& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(path), error)) {
        if (isTemporaryOf(path, entry.path().filename().string()) && entry.is_regular_file(error) &&
            !entry.is_symlink(error)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

// The file the name `given` stands for: every link followed, to the file or to where it will be
// made, in a folder named without links. The lock, the temporaries and the rename all go beside
// that file, so that a link to it stays a link and a stand-in started on any of its names finds
// the same lock.
std::expected<std::filesystem::path, std::string> resolveStateFile(const std::filesystem::path& given) {
    namespace fs = std::filesystem;
    const std::string name = "state file " + given.string();
    std::error_code error;
    fs::path current = fs::absolute(given, error);
    if (error) return std::unexpected(name + ": cannot be found: " + error.message());
    // As many links as the system follows in one path.
    constexpr int mostLinks = 40;
    for (int links = 0;; ++links) {
        const fs::file_status status = fs::symlink_status(current, error);
        if (!fs::is_symlink(status)) break;
        if (links == mostLinks) return std::unexpected(name + ": cannot be found: too many links to follow");
        fs::path target = fs::read_symlink(current, error);
        if (error) return std::unexpected(name + ": cannot be found: " + error.message());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    fs::path folder = fs::canonical(folderOf(current), error);
    if (error) {
        return std::unexpected(name + ": its folder " + folderOf(current).string() + " cannot be used: " +
                               error.message());
    }
    return folder / current.filename();
}

// Takes `descriptor`'s lock without waiting (flock, so two StateFiles in one process exclude each
// other too); the error number when it cannot, EWOULDBLOCK when another holds it.
int lockAtOnce(int descriptor) {
    int locked = 0;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

// What a file that is not a regular one is, for messages.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown type";
}

std::string inUse(const std::string& name, const std::string& holding) {
    return name + ": another stand-in uses it (it holds " + holding +
           "); stop that one first, or give this one another file";
}

// Takes the lock that makes one stand-in alone use `path` (the resolved file): FILE.lock beside
// it, held by the returned descriptor. It is there before the file is, so two stand-ins making a
// missing file exclude each other too.
std::expected<int, std::string> lockStateFile(const std::filesystem::path& path, const std::string& name) {
    const std::string lockPath = path.string() + ".lock";
    // Without waiting, as for the file itself (see StateFile::open).
    int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (descriptor < 0) {
        return std::unexpected(name + ": could not make its lock file " + lockPath + ": " + systemError(errno));
    }
    if (struct stat lockFile {}; ::fstat(descriptor, &lockFile) == 0 && !S_ISREG(lockFile.st_mode)) {
        ::close(descriptor);
        return std::unexpected(name + ": its lock file " + lockPath + " is " + kindOf(lockFile.st_mode) +
                               ", not a file; move it away");
    }
    if (int error = lockAtOnce(descriptor); error != 0) {
        ::close(descriptor);
        if (error == EWOULDBLOCK) return std::unexpected(inUse(name, lockPath));
        return std::unexpected(name + ": could not lock " + lockPath + ": " + systemError(error));
    }
    return descriptor;
}

// Writes `text` to `path` as writeFileAtomically does, naming the file `shown` in errors. With
// `held`, the new file is locked before it takes `path`'s place and `held` keeps it (and its lock)
// open: a stand-in started on another name of the file (a hard link) finds it locked.
std::expected<void, std::string> writeAtomically(const std::filesystem::path& path, const std::string& shown,
                                                 std::string_view text, int* held) {
    const std::filesystem::path folder = folderOf(path);
    std::string temporary = (folder / temporaryPattern(path)).string();
    // mkstemps makes the file with mode 0600, so the state is never readable by others, not even
    // before the rename.
    int descriptor = ::mkstemps(temporary.data(), static_cast<int>(temporaryEnding.size()));
    if (descriptor < 0) {
        return std::unexpected(writeProblem(shown, "could not make a temporary file in " + folder.string(), errno));
    }
    int kept = -1;
    auto failed = [&](const std::string& step, int error, bool open) -> std::expected<void, std::string> {
        if (open) ::close(descriptor);
        if (kept >= 0) ::close(kept);
        ::unlink(temporary.c_str());
        return std::unexpected(writeProblem(shown, step, error));
    };
    if (!writeAll(descriptor, text)) return failed("writing", errno, true);
    if (::fsync(descriptor) != 0) return failed("syncing", errno, true);
    if (held != nullptr) {
        if (int error = lockAtOnce(descriptor); error != 0) return failed("locking", error, true);
        // The lock lasts while any descriptor of the file is open; the close below still reports
        // what the file system could not keep.
        kept = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (kept < 0) return failed("keeping it open", errno, true);
    }
    if (::close(descriptor) != 0) return failed("closing", errno, false);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return failed("renaming", errno, false);
    if (held != nullptr) {
        if (*held >= 0) ::close(*held);
        *held = kept;
    }
    // The rename itself is durable once the folder is synced; until then a crash may bring the old
    // file back, so a failure here is a failed write like the others (and the next try writes the
    // same state again).
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0) return std::unexpected(writeProblem(shown, "opening its folder to sync it", errno));
    int synced = ::fsync(folderDescriptor);
    int error = errno;
    ::close(folderDescriptor);
    if (synced != 0) return std::unexpected(writeProblem(shown, "syncing its folder", error));
    return {};
}

}  // namespace

std::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
    return writeAtomically(path, path.string(), text, nullptr);
}

std::expected<std::unique_ptr<StateFile>, std::string> StateFile::open(const std::filesystem::path& given,
                                                                       Store& store) {
    const std::string name = "state file " + given.string();
    auto resolved = resolveStateFile(given);
    if (!resolved) return std::unexpected(resolved.error());
    const std::filesystem::path& path = *resolved;
    const std::string untouched = " (the file was left as it is; move it away to start from scratch)";
    // Only a regular file can be read whole and replaced by a rename. Opening anything else may
    // wait for ever (a FIFO waits for a writer) or do what its device does, and a rename over it
    // would put a file in a device's place: it is refused before anything is made beside it.
    auto notAFile = [&](mode_t mode) {
        std::error_code error;
        const std::string what =
            std::filesystem::is_symlink(given, error) ? "it names " + path.string() + ", " : std::string("it is ");
        return name + ": cannot be read: " + what + kindOf(mode) + ", not a file; name a file, or a link to one" +
               untouched;
    };
    if (struct stat found {}; ::stat(path.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
        return std::unexpected(notAFile(found.st_mode));
    }
    auto lock = lockStateFile(path, name);
    if (!lock) return std::unexpected(lock.error());
    const int lockDescriptor = *lock;
    int fileDescriptor = -1;
    auto refuse = [&](std::string message) -> std::expected<std::unique_ptr<StateFile>, std::string> {
        if (fileDescriptor >= 0) ::close(fileDescriptor);
        ::close(lockDescriptor);
        return std::unexpected(std::move(message));
    };

    // Without waiting, and looked at once open, as what has the name now may not be what was
    // looked at above; for a regular file O_NONBLOCK changes nothing.
    fileDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fileDescriptor < 0 && errno != ENOENT) {
        return refuse(name + ": cannot be read: " + systemError(errno) + untouched);
    }
    struct stat opened {};
    if (fileDescriptor >= 0 && ::fstat(fileDescriptor, &opened) != 0) {
        return refuse(name + ": cannot be read: " + systemError(errno) + untouched);
    }
    if (fileDescriptor >= 0 && !S_ISREG(opened.st_mode)) return refuse(notAFile(opened.st_mode));
    if (fileDescriptor >= 0) {
        // The file itself is locked too, and stays locked while this stand-in runs: a stand-in
        // started on another name of it (a hard link, whose lock file is elsewhere) stops here.
        if (int error = lockAtOnce(fileDescriptor); error != 0) {
            if (error == EWOULDBLOCK) return refuse(inUse(name, "the file itself, under another name"));
            return refuse(name + ": could not lock it: " + systemError(error));
        }
        // A write replaces the file whole, which a hard link cannot follow: said once, so that
        // no one trusts the other names to keep up.
        if (opened.st_nlink > 1) {
            platform::log(stateFileLogType, name + ": the file has " + std::to_string(opened.st_nlink) +
                                                " names (hard links); each write replaces it, so its other names " +
                                                "keep the state as it is at this start");
        }
    }
    removeLeftTemporaries(path);

    if (fileDescriptor >= 0) {
        std::string text;
        char buffer[1 << 16];
        for (;;) {
            ssize_t got = ::read(fileDescriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return refuse(name + ": cannot be read: " + systemError(errno) + untouched);
            if (got == 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        if (auto decoded = decodeState(text, store); !decoded) {
            return refuse(name + ": " + decoded.error() + untouched);
        }
    } else {
        // A missing file is made at once, so a folder that cannot take it is found now; one that
        // exists is left as it is until something changes.
        std::shared_lock storeLock(store.mutex);
        if (auto written = writeAtomically(path, given.string(), encodeState(store), &fileDescriptor); !written) {
            return refuse(written.error());
        }
    }
    return std::unique_ptr<StateFile>(new StateFile(given.string(), path, store, lockDescriptor, fileDescriptor));
}

StateFile::StateFile(std::string name, std::filesystem::path path, Store& store, int lockDescriptor,
                     int fileDescriptor)
    : name_(std::move(name)),
      path_(std::move(path)),
      store_(store),
      lockDescriptor_(lockDescriptor),
      startDescriptor_(fileDescriptor) {
    writer_ = std::thread([this] { run(); });
}

StateFile::~StateFile() {
    if (auto finished = finish(); !finished) platform::log(stateFileLogType, finished.error());
    // Only now may another stand-in take the file, under any of its names.
    if (writtenDescriptor_ >= 0) ::close(writtenDescriptor_);
    if (startDescriptor_ >= 0) ::close(startDescriptor_);
    ::close(lockDescriptor_);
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
        return std::unexpected("state file " + name_ + ": the last change could not be written, the file " +
                               "holds the state before it: " + *unwritten);
    }
    return {};
}

std::expected<void, std::string> StateFile::write() {
    if (const auto& hook = store_.options.hooks.beforeStateWrite) {
        if (int error = hook(); error != 0) return std::unexpected(writeProblem(name_, "writing", error));
    }
    std::shared_ptr<const StateCopy> copy;
    {
        std::shared_lock storeLock(store_.mutex);
        copy = copyState(store_);
    }
    // The file first found stays locked as well: a hard link made to it before the start still
    // names it, and a stand-in started on that name must find it in use.
    return writeAtomically(path_, name_, encodeState(*copy), &writtenDescriptor_);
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
            if (failures_ > 0) platform::log(stateFileLogType, "wrote " + name_ + " again");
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
        platform::log(stateFileLogType, written.error() + "; trying again in " + std::to_string(wait.count()) + " s");
    }
}

}  // namespace norvanta::standin
