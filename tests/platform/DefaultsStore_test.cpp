/*
 * Checks the defaults store from outside: text, booleans, integers and dates survive a trip
 * through the JSON file with their type intact, typed reads answer only for the stored type, each
 * save replaces the file by rename with owner-only permissions, reads never wait on a write in
 * progress and changes made meanwhile reach disk in one further write, and a damaged file is set
 * aside so the store starts empty. Most checks write with one FileDefaultsStore and reopen the
 * file with another to see what reached disk. HeldWriter takes the place of the store's document
 * writer to pause its first write, and the last checks cover where the default store's file lives.
 */
#include "Patience.h"
#include "TempFolder.h"

#include "doubles/LogCapture.h"
#include "doubles/TestRunLoop.h"
#include "platform/DefaultsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace std::chrono_literals;
using namespace norvanta::platform;

namespace {

// Sorted because directory_iterator gives no order, so listings can be compared with exact
// vectors.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct RoundTripCase {
    const char* name;
    DefaultsValue value;
};
// Lets googletest print a parameter by its case name instead of its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class DefaultsRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// The first store is closed before the file is reopened, so the value read comes from disk.
// Comparing index() first catches a value that came back as another alternative, such as the text
// "42" read as the integer 42.
TEST_P(DefaultsRoundTrip, ValueReadsBackExactlyFromTheFileWithItsType) {
    TempFolder folder;
    const auto file = folder / "defaults.json";
    {
        FileDefaultsStore store(file);
        store.set("key", GetParam().value);
    }
    FileDefaultsStore reopened(file);
    const auto value = reopened.value("key");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->index(), GetParam().value.index()) << "type changed on the way through the file";
    EXPECT_TRUE(*value == GetParam().value);
}

// The nanosecond part means a date that loses sub-second precision fails to compare equal.
const WallTime someInstant = TestRunLoop::defaultStart() + 123456789ns;

// Edges of each type: empty and escaped text, text that looks like a number, both booleans, zero
// and both int64 limits, and a date one day and one nanosecond before WallTime's zero, so negative
// counts must survive too.
INSTANTIATE_TEST_SUITE_P(
    AllFourTypes, DefaultsRoundTrip,
    testing::Values(RoundTripCase{"text", std::string("https://api.au.example/api/v1")},
                    RoundTripCase{"emptyText", std::string()},
                    RoundTripCase{"unicodeText", std::string("Zoë ✓ 家族 \"quoted\" \\ back\nslash")},
                    RoundTripCase{"textThatLooksLikeANumber", std::string("42")}, RoundTripCase{"boolTrue", true},
                    RoundTripCase{"boolFalse", false}, RoundTripCase{"integerZero", std::int64_t{0}},
                    RoundTripCase{"integerNegative", std::int64_t{-17}},
                    RoundTripCase{"integerLargest", std::numeric_limits<std::int64_t>::max()},
                    RoundTripCase{"integerSmallest", std::numeric_limits<std::int64_t>::min()},
                    RoundTripCase{"dateWithNanoseconds", someInstant},
                    RoundTripCase{"dateBefore1970", WallTime{} - 86400s - 1ns}),
    [](const auto& info) { return std::string(info.param.name); });

// Each typed read returns nothing for a key of another type rather than converting it; boolValue()
// falls back to false both for another type and for a missing key. The memory store is used here,
// under the file store's suite name.
TEST(FileDefaultsStore, TypedReadsAnswerOnlyForTheStoredType) {
    MemoryDefaultsStore store;
    store.set("flag", true);
    store.set("count", std::int64_t{3});
    EXPECT_EQ(store.boolean("flag"), true);
    EXPECT_EQ(store.string("flag"), std::nullopt);
    EXPECT_EQ(store.integer("flag"), std::nullopt);
    EXPECT_EQ(store.integer("count"), 3);
    EXPECT_EQ(store.boolean("count"), std::nullopt);
    EXPECT_FALSE(store.boolValue("count"));
    EXPECT_FALSE(store.boolValue("missing"));
    EXPECT_EQ(store.date("count"), std::nullopt);
}

// The last set of a key wins, removing a key that was never set is harmless, and only what remains
// when the first store closes is read back.
TEST(FileDefaultsStore, SetReplaceAndRemoveAreSaved) {
    TempFolder folder;
    const auto file = folder / "defaults.json";
    {
        FileDefaultsStore store(file);
        store.set("com.norvanta.deviceRole", std::string("parent"));
        store.set("com.norvanta.region", std::string("australia"));
        store.set("child_isEnrolled", true);
        store.set("com.norvanta.region", std::string("singapore"));
        store.remove("child_isEnrolled");
        store.remove("never-set");
    }
    FileDefaultsStore reopened(file);
    EXPECT_EQ(reopened.string("com.norvanta.deviceRole"), "parent");
    EXPECT_EQ(reopened.string("com.norvanta.region"), "singapore");
    EXPECT_EQ(reopened.value("child_isEnrolled"), std::nullopt);
}

// A missing file and missing folders read as empty with nothing logged; only the first write
// creates the folders.
TEST(FileDefaultsStore, MissingFileAndFolderStartEmptyWithoutComplaint) {
    TempFolder folder;
    const auto file = folder / "not" / "yet" / "defaults.json";
    LogCapture log;
    FileDefaultsStore store(file);
    EXPECT_EQ(store.value("anything"), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
    store.set("k", std::string("v"));
    EXPECT_TRUE(std::filesystem::exists(file)) << "the folder is created on first write";
}

// Two saves of the same key; the second must give the file a new inode and leave nothing else in
// the folder.
TEST(FileDefaultsStore, FileIsReplacedByRenameAndLeavesNoTemporaryFiles) {
    TempFolder folder;
    const auto file = folder / "defaults.json";
    FileDefaultsStore store(file);
    store.set("a", std::string("1"));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    store.set("a", std::string("2"));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A new inode means the document was written elsewhere and renamed into place, never
    // rewritten where a reader or a crash could see half of it.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"defaults.json"});
    // The 0077 mask covers the group and other permission bits, which must all be clear after a
    // save.
    EXPECT_EQ(after.st_mode & 0077, 0u) << "the user's settings are not readable by others";
}

// A reader thread parses the file in a loop without exceptions while a hundred saves replace it; a
// read that fails to parse or lacks either key counts as incomplete.
TEST(FileDefaultsStore, FileOnDiskIsAlwaysACompleteDocument) {
    TempFolder folder;
    const auto file = folder / "defaults.json";
    FileDefaultsStore store(file);
    store.set("counter", std::int64_t{0});
    // Big enough that a write in place would be seen half done.
    store.set("padding", std::string(64 * 1024, 'x'));

    // Shared with the reader thread, hence atomic.
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0};
    std::atomic<int> incomplete{0};
    std::thread reader([&] {
        while (writing) {
            const auto document = nlohmann::json::parse(readFile(file), nullptr, false);
            if (document.is_discarded() || !document.contains("values") || !document["values"].contains("counter") ||
                !document["values"].contains("padding")) {
                ++incomplete;
            }
            ++reads;
        }
    });
    for (std::int64_t i = 1; i <= 100; ++i) {
        store.set("counter", i);
    }
    writing = false;
    reader.join();
    // At least one read must have happened, or the check proved nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(incomplete.load(), 0) << "a reader saw a missing or half-written file";
    EXPECT_EQ(FileDefaultsStore(file).integer("counter"), 100);
}

// A writer that holds its first document until released, and writes every document plainly.
class HeldWriter {
public:
    // The first call flags holding, wakes awaitHolding() and blocks until release(); waiting gives
    // up the mutex, so calls() and release() can take it meanwhile. Later calls write at once, in
    // place.
    FileDefaultsStore::DocumentWriter writer() {
        return [this](const std::filesystem::path& file, const std::string& text) -> std::optional<std::string> {
            std::unique_lock lock(mutex_);
            if (++calls_ == 1) {
                holding_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            }
            std::ofstream(file) << text;
            return std::nullopt;
        };
    }
    int calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    // Returns once the store is known to be inside its first write.
    void awaitHolding() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return holding_; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    bool holding_ = false;
    bool released_ = false;
};

// A read made while a write sits in the writer must answer from memory with the new value.
TEST(FileDefaultsStore, ReadsDoNotWaitForAnotherThreadsWriteToReachTheDisk) {
    TempFolder folder;
    HeldWriter disk;
    FileDefaultsStore store(folder / "defaults.json", disk.writer());
    std::thread writer([&] { store.set("com.norvanta.deviceRole", std::string("parent")); });
    disk.awaitHolding();

    auto read = std::async(std::launch::async, [&] { return store.string("com.norvanta.deviceRole"); });
    // Bounded only so that a store that does wait fails here rather than hanging; a store that
    // does not answers at once.
    const bool answered = read.wait_for(norvanta::testing::patience) == std::future_status::ready;
    // Released before the assertion so the writer thread finishes and joins even when the read
    // timed out.
    disk.release();
    writer.join();
    ASSERT_TRUE(answered) << "a read waited for the disk";
    EXPECT_EQ(read.get(), "parent");
    EXPECT_EQ(FileDefaultsStore(folder / "defaults.json").string("com.norvanta.deviceRole"), "parent");
}

// While the first save is held, eight threads each set a key; once all eight are readable the hold
// is released, and exactly one more document, holding every change, must be written.
TEST(FileDefaultsStore, ChangesMadeWhileAWriteIsOnItsWayReachTheFileInOneWrite) {
    TempFolder folder;
    HeldWriter disk;
    FileDefaultsStore store(folder / "defaults.json", disk.writer());
    std::thread first([&] { store.set("first", std::int64_t{1}); });
    disk.awaitHolding();
    // These writers queue behind the held one, in an order of the scheduler's choosing.
    std::vector<std::thread> others;
    for (int i = 0; i < 8; ++i) {
        others.emplace_back([&store, i] { store.set("key" + std::to_string(i), std::int64_t{i}); });
    }
    // A change is in memory, and has its place in the order of writes, before its writer waits.
    for (int i = 0; i < 8; ++i) {
        while (!store.integer("key" + std::to_string(i))) std::this_thread::yield();
    }
    // Released only after every key is readable, so every change is already in memory.
    disk.release();
    first.join();
    for (auto& other : others) other.join();

    EXPECT_EQ(disk.calls(), 2) << "the held document, then one with every change made meanwhile";
    FileDefaultsStore reread(folder / "defaults.json");
    EXPECT_EQ(reread.integer("first"), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(reread.integer("key" + std::to_string(i)), i) << "key" << i;
    }
}

// A partial temporary file beside the real one is neither read nor reported, and a later save
// leaves the real value in place.
TEST(FileDefaultsStore, LeftoverTemporaryFileIsIgnored) {
    TempFolder folder;
    const auto file = folder / "defaults.json";
    FileDefaultsStore(file).set("com.norvanta.region", std::string("newzealand"));
    // What a crash between writing the temporary file and renaming it leaves behind.
    writeFile(folder / "defaults.json.tmp-Ab12Cd", R"({"version":1,"values":{"com.norvanta.region":{"type":"str)");

    LogCapture log;
    FileDefaultsStore store(file);
    EXPECT_EQ(store.string("com.norvanta.region"), "newzealand");
    EXPECT_TRUE(log.lines().empty());
    store.set("other", true);
    EXPECT_EQ(FileDefaultsStore(file).string("com.norvanta.region"), "newzealand");
}

struct DamagedCase {
    const char* name;
    std::string text;
};
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedDefaultsFile : public testing::TestWithParam<DamagedCase> {};

// A file that cannot be read as a valid document is renamed beside the original, with the run
// loop's fixed time in its new name, and kept byte for byte; one log line with the store's prefix
// says so, and the store reads as empty.
TEST_P(DamagedDefaultsFile, IsSetAsideAndTheStoreStartsEmpty) {
    TempFolder folder;
    const auto file = folder / "defaults.json";
    writeFile(file, GetParam().text);
    TestRunLoop loop;  // fixes the time in the set-aside name

    LogCapture log;
    FileDefaultsStore store(file);
    EXPECT_EQ(store.value("com.norvanta.deviceRole"), std::nullopt);
    EXPECT_EQ(store.value("a"), std::nullopt);

    const auto aside = folder / "defaults.json.damaged-20260101T000000Z";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{aside.filename().string()});
    EXPECT_EQ(readFile(aside), GetParam().text) << "the damaged file is kept as it was";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("[DefaultsStore] ", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("set aside"), std::string::npos) << log.lines()[0];

    // The store works on from empty and writes a good file.
    store.set("com.norvanta.deviceRole", std::string("child"));
    // A fresh store reads the new file while the set-aside copy stays.
    EXPECT_EQ(FileDefaultsStore(file).string("com.norvanta.deviceRole"), "child");
    EXPECT_TRUE(std::filesystem::exists(aside));
}

// Cases range from text that is not JSON to well-formed JSON of the wrong shape: an unknown
// version or type tag, a value of the wrong JSON kind, an entry without a value, and an integer
// larger than any int64 can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDefaultsFile,
    testing::Values(DamagedCase{"truncatedDocument",
                                R"({"version":1,"values":{"com.norvanta.deviceRole":{"type":"string","val)"},
                    DamagedCase{"emptyFile", ""}, DamagedCase{"binaryGarbage", std::string("\x00\xff\xfe garbage", 11)},
                    DamagedCase{"topLevelArray", R"([1,2,3])"},
                    DamagedCase{"unknownVersion", R"({"version":99,"values":{}})"},
                    DamagedCase{"valuesNotAnObject", R"({"version":1,"values":[]})"},
                    DamagedCase{"unknownTypeTag", R"({"version":1,"values":{"a":{"type":"float","value":1.5}}})"},
                    DamagedCase{"valueOfTheWrongKind", R"({"version":1,"values":{"a":{"type":"bool","value":"yes"}}})"},
                    DamagedCase{"integerOutOfRange",
                                R"({"version":1,"values":{"a":{"type":"integer","value":18446744073709551615}}})"},
                    DamagedCase{"entryWithoutValue", R"({"version":1,"values":{"a":{"type":"string"}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two damaged files are set aside at the same fixed time; the second name gets "-1" appended
// instead of replacing the first.
TEST(FileDefaultsStore, SecondDamagedFileDoesNotOverwriteTheFirstOneSetAside) {
    TempFolder folder;
    const auto file = folder / "defaults.json";
    TestRunLoop loop;
    writeFile(file, "first damage");
    { FileDefaultsStore store(file); }
    writeFile(file, "second damage");
    { FileDefaultsStore store(file); }
    EXPECT_EQ(readFile(folder / "defaults.json.damaged-20260101T000000Z"), "first damage");
    EXPECT_EQ(readFile(folder / "defaults.json.damaged-20260101T000000Z-1"), "second damage");
}

// ---- where the store lives -------------------------------------------------------------------

class ScopedVariable {
public:
    // Saves the variable's previous value, then sets it or, for a null value, unsets it; the
    // destructor restores the saved value or unsets again. Only the name pointer is kept, so the
    // name must outlive the object, as the literals used here do.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// XDG_DATA_HOME is used when set and absolute, and the app's folder under it is created; when it
// is unset or relative the folder falls back to HOME/.local/share, since the XDG base directory
// rules ignore relative paths.
TEST(ApplicationDataDirectory, FollowsTheBaseDirectoryRules) {
    TempFolder folder;
    const std::string dataHome = (folder / "data").string();
    const std::string home = (folder / "home").string();
    ScopedVariable homeVariable("HOME", home.c_str());
    {
        ScopedVariable xdg("XDG_DATA_HOME", dataHome.c_str());
        EXPECT_EQ(applicationDataDirectory(), folder / "data" / "norvanta");
        EXPECT_TRUE(std::filesystem::is_directory(folder / "data" / "norvanta"));
    }
    {
        ScopedVariable xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(applicationDataDirectory(), folder / "home" / ".local" / "share" / "norvanta");
    }
    {
        ScopedVariable xdg("XDG_DATA_HOME", "relative/data");  // must be ignored
        EXPECT_EQ(applicationDataDirectory(), folder / "home" / ".local" / "share" / "norvanta");
    }
}

// Swaps out the installed store, lets installDefaults(nullptr) bring back the default file store,
// writes through it, then reinstalls the original; the value is read back from the expected file.
TEST(ApplicationDataDirectory, DefaultStoreIsAFileThere) {
    // The default store is made once per process, so its folder must last as long.
    static TempFolder folder;
    const std::string dataHome = folder.path().string();
    ScopedVariable xdg("XDG_DATA_HOME", dataHome.c_str());
    // Keeps the store installed before this test so it can be put back afterwards.
    DefaultsStore* isolated = &defaults();
    installDefaults(nullptr);
    auto* store = dynamic_cast<FileDefaultsStore*>(&defaults());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->file(), folder / "norvanta" / "defaults.json");
    store->set("appearanceMode", std::string("Dark"));
    installDefaults(isolated);
    EXPECT_EQ(FileDefaultsStore(folder / "norvanta" / "defaults.json").string("appearanceMode"), "Dark");
}

}  // namespace
