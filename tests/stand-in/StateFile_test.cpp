// The stand-in keeps its state in a file: what a parent made is there after a restart (the
// session included), a file it cannot use stops the start and is left as it was, the file is
// replaced whole, readable by its owner only, one stand-in alone uses it, and a change it took
// reaches the file while it runs, after a full disk too, or the stand-in says it did not.

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "Patience.h"
#include "StandInProgram.h"
#include "Secrets.h"
#include "StandInTestSupport.h"
#include "StateFile.h"
#include "platform/Log.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What a folder holds beside its state file while no stand-in writes: the file and its lock.
const std::vector<std::string> fileAndLock{"state.json", "state.json.lock"};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ProgramRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the program with `arguments`; once it serves, sends SIGTERM.
ProgramRun runProgram(const std::vector<std::string>& arguments) {
    StandInProgram program(arguments);
    if (program.serves()) program.signal(SIGTERM);
    int status = program.status();
    return {status, program.output()};
}

class StateFileTest : public StandInTest {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("norvanta-state-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(folder);
        stateFile = folder / "state.json";
        options.stateFile = stateFile.string();
        start();
    }

    void TearDown() override {
        client.reset();
        server.reset();
        std::error_code ignored;
        fs::permissions(stateFile, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    // Ends the stand-in, which writes its last change, and starts another on the same file.
    void restart() { start(); }

    // Whether the state file comes to hold `text` while the stand-in keeps running (bounded in
    // real time; the writer needs no virtual time unless a write failed).
    bool fileComesToHold(const std::string& text, std::chrono::milliseconds limit = norvanta::testing::patience) {
        return loop.runUntil([&] { return readFile(stateFile).find(text) != std::string::npos; }, limit);
    }

    // The program on this test's file (or another name of it), its CA where the client looks for it.
    std::vector<std::string> programArguments(const fs::path& file = {}) {
        caFile = (folder / "ca.pem").string();
        return {"--quiet", "--ca-out", caFile, "--state-file", (file.empty() ? stateFile : file).string()};
    }

    // A second stand-in started on `name` while this test's runs on the same file, in this process
    // and as the program: it stops at once, saying the file is in use, and does not serve.
    void expectInUse(const fs::path& name) {
        const std::string inUse = "state file " + name.string() + ": another stand-in uses it";
        ServiceOptions second = options;
        second.stateFile = name.string();
        auto started = StandInServer::start(second, 0, transport);
        ASSERT_FALSE(started) << "a second stand-in started on a file in use";
        EXPECT_NE(started.error().find(inUse), std::string::npos) << started.error();

        ProgramRun program = runProgram(programArguments(name));
        EXPECT_EQ(program.status, 2) << program.output;
        EXPECT_NE(program.output.find(inUse), std::string::npos) << program.output;
        EXPECT_EQ(program.output.find("NORVANTA_CA_FILE="), std::string::npos) << "it served all the same";
    }

    // A family with three children, a device with policies and activity, a home network and an
    // invitation, written to the state file by a stand-in that has ended; the file's text.
    std::string familyFile() {
        registerParent();
        auto sam = createChild("Sam");
        createChild("Alex");
        createChild("Jo");
        std::string device = enrollDevice(sam.id);
        EXPECT_TRUE(checkin(device));
        loop.advance(100s);
        auto logs = run<std::vector<records::DNSLog>>([&](auto done) { client->getDeviceLogs(device, 100, 0, done); });
        EXPECT_TRUE(logs && logs->size() > 2) << describe(logs);
        client.reset();
        server.reset();
        return readFile(stateFile);
    }

    fs::path folder;
    fs::path stateFile;
};

TEST_F(StateFileTest, WhatAParentMadeIsThereAfterARestartAndTheSessionStillWorks) {
    auto parent = registerParent("pat@example.com", "Pat", "secret-pass");
    const std::string token = currentToken();
    auto sam = createChild("Sam");
    ASSERT_TRUE(run<records::ChildPolicy>(
        [&](auto done) { client->blockChildDomain(sam.id, "games.example.com", done); }));
    std::string device = enrollDevice(sam.id, "Sam's tablet");
    ASSERT_TRUE(run<void>([&](auto done) { client->blockDeviceDomain(device, "video.example.com", done); }));
    ASSERT_TRUE(run<records::CreateHomeNetworkResponse>(
        [&](auto done) { client->createHomeNetwork(std::string("Home"), true, done); }));
    auto invitation = run<records::CreateInvitationResponse>(
        [&](auto done) { client->createInvitation(std::string("Lee"), done); });
    ASSERT_TRUE(invitation) << describe(invitation);
    ASSERT_TRUE(checkin(device));
    loop.advance(100s);
    auto logsBefore =
        run<std::vector<records::DNSLog>>([&](auto done) { client->getDeviceLogs(device, 100, 0, done); });
    ASSERT_TRUE(logsBefore && !logsBefore->empty()) << describe(logsBefore);

    restart();

    // The session from before the restart is still good.
    useToken(token);
    auto children = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
    ASSERT_TRUE(children) << describe(children);
    ASSERT_EQ(children->children.size(), 1u);
    const auto& kept = children->children[0];
    EXPECT_EQ(kept.id, sam.id);
    EXPECT_EQ(kept.name, "Sam");
    ASSERT_TRUE(kept.policy);
    EXPECT_EQ(kept.policy->blockedDomains, std::vector<std::string>{"games.example.com"});
    ASSERT_EQ(kept.devices.size(), 1u);
    EXPECT_EQ(kept.devices[0].id, device);
    EXPECT_EQ(kept.devices[0].deviceName, "Sam's tablet");
    EXPECT_EQ(currentToken(), token) << "the session was refreshed rather than kept";

    auto devicePolicy = run<records::DevicePolicy>([&](auto done) { client->getDevicePolicy(device, done); });
    ASSERT_TRUE(devicePolicy) << describe(devicePolicy);
    EXPECT_EQ(devicePolicy->blockedDomains, std::vector<std::string>{"video.example.com"});

    auto home = run<records::HomeNetworkResponse>([&](auto done) { client->getHomeNetwork(done); });
    ASSERT_TRUE(home && home->homeNetwork) << describe(home);
    EXPECT_EQ(home->homeNetwork->name, "Home");

    auto family = run<records::FamilyResponse>([&](auto done) { client->getFamily(done); });
    ASSERT_TRUE(family && family->pendingInvitations) << describe(family);
    ASSERT_EQ(family->pendingInvitations->size(), 1u);
    EXPECT_EQ((*family->pendingInvitations)[0].inviteCode, invitation->inviteCode);

    // The activity is as it was, and goes on from there with fresh identifiers.
    auto logsAfter = run<std::vector<records::DNSLog>>([&](auto done) { client->getDeviceLogs(device, 100, 0, done); });
    ASSERT_TRUE(logsAfter) << describe(logsAfter);
    ASSERT_EQ(logsAfter->size(), logsBefore->size());
    for (std::size_t i = 0; i < logsAfter->size(); ++i) {
        EXPECT_EQ((*logsAfter)[i].id, (*logsBefore)[i].id) << i;
        EXPECT_EQ((*logsAfter)[i].domain, (*logsBefore)[i].domain) << i;
        EXPECT_EQ((*logsAfter)[i].timestamp, (*logsBefore)[i].timestamp) << i;
        EXPECT_EQ((*logsAfter)[i].wasBlocked, (*logsBefore)[i].wasBlocked) << i;
    }
    loop.advance(30s);
    auto logsLater = run<std::vector<records::DNSLog>>([&](auto done) { client->getDeviceLogs(device, 100, 0, done); });
    ASSERT_TRUE(logsLater && logsLater->size() > logsAfter->size()) << describe(logsLater);
    EXPECT_GT(logsLater->front().id, logsAfter->front().id);

    // The password signs in as before; another does not.
    client::NetworkService::clearToken();
    auto wrong = run<records::AuthResponse>([&](auto done) { client->login("pat@example.com", "not-the-one", done); });
    EXPECT_FALSE(wrong);
    auto signedIn =
        run<records::AuthResponse>([&](auto done) { client->login("pat@example.com", "secret-pass", done); });
    ASSERT_TRUE(signedIn) << describe(signedIn);
    EXPECT_EQ(signedIn->parentId, parent.parentId);

    // A second account cannot take the address that is kept.
    auto again = run<records::AuthResponse>([&](auto done) {
        client->registerAccount("PAT@example.com", "secret-pass", "0400 000 000", "Pat", std::string("australia"), done);
    });
    EXPECT_EQ(networkError(again), NetworkError::serverError("Email already registered")) << describe(again);
}

TEST_F(StateFileTest, EnrolmentsStillWaitingAtARestartFreeTheirPlaceWhenTheyRunOut) {
    options.limits.pendingEnrollmentsPerSource = 2;
    restart();
    auto begin = [&] {
        return run<records::InitEnrollmentResponse>(
            [&](auto done) { client->initEnrollment("6F1C9A3E-0000-4000-8000-000000000002", "Sam's iPad", done); });
    };
    const auto full = NetworkError::serverError("Too many enrollments are waiting; try again later");
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(begin());
    restart();
    EXPECT_EQ(networkError(begin()), full) << "the kept enrolments still wait";

    loop.advance(options.enrollmentLifetime);
    for (int i = 0; i < 2; ++i) {
        auto started = begin();
        EXPECT_TRUE(started) << "enrolment " << i + 1 << " once the kept ones ran out: " << describe(started);
    }
    EXPECT_EQ(networkError(begin()), full);
}

TEST_F(StateFileTest, TheFileIsReplacedWholeReadableByItsOwnerOnlyAndHoldsNoPasswordOrToken) {
    registerParent("pat@example.com", "Pat", "a-password-kept-only-as-a-hash");
    const std::string token = currentToken();
    createChild("Sam");
    client.reset();
    server.reset();

    EXPECT_EQ(namesIn(folder), fileAndLock) << "a temporary file was left behind";
    auto mode = fs::status(stateFile).permissions();
    EXPECT_EQ(mode & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const std::string text = readFile(stateFile);
    EXPECT_NE(text.find("\"Sam\""), std::string::npos) << text;
    EXPECT_EQ(text.find("a-password-kept-only-as-a-hash"), std::string::npos);
    EXPECT_EQ(text.find(token), std::string::npos);
}

TEST_F(StateFileTest, AFileItCannotUseStopsTheStartAndIsLeftAsItWas) {
    const std::string base = familyFile();
    ASSERT_FALSE(base.empty());
    const ServiceOptions usual = options;

    struct Case {
        std::string name;
        std::function<std::string(nlohmann::json&)> make;  // the file's text
        std::function<void(ServiceOptions&)> adjust;
        std::string expected;  // part of the message
    };
    auto edited = [](std::function<void(nlohmann::json&)> edit) {
        return [edit](nlohmann::json& document) {
            edit(document);
            return document.dump();
        };
    };
    auto none = [](ServiceOptions&) {};
    const std::vector<Case> cases{
        {"cut short", [&](nlohmann::json&) { return base.substr(0, base.size() / 2); }, none, "not whole JSON"},
        {"empty", [](nlohmann::json&) { return std::string(); }, none, "not whole JSON"},
        {"damaged", [&](nlohmann::json&) { return "{\"version\": 1, \"parents\": [}" + base; }, none,
         "not whole JSON"},
        {"another version", edited([](auto& d) { d["version"] = 2; }), none, "version 2"},
        {"no version", edited([](auto& d) { d.erase("version"); }), none, "missing \"version\""},
        {"a name beyond its limit", edited([](auto& d) { d["parents"][0]["name"] = std::string(101, 'x'); }), none,
         "parents[0].name: longer than the 100 characters allowed"},
        {"a record that does not read", edited([](auto& d) { d["children"][0]["profile"]["name"] = 5; }), none,
         "children[0].profile.name: expected a text"},
        {"a session its parent does not list",
         edited([](auto& d) { d["parents"][0]["sessions"] = nlohmann::json::array(); }), none,
         "not a session its parent lists"},
        {"a device of a family not in the file", edited([](auto& d) { d["devices"][0]["family_id"] = "elsewhere"; }),
         none, "devices[0]: names a family that is not in the file"},
        {"more activity than a device keeps", edited([](auto&) {}),
         [](ServiceOptions& o) { o.limits.logsPerDevice = 2; }, "more than the 2 allowed (--logs-per-device)"},
        {"more children than a family keeps", edited([](auto&) {}),
         [](ServiceOptions& o) { o.limits.childrenPerFamily = 2; }, "3 children in its family, more than the 2"},
        {"more accounts from one address than it keeps", edited([](auto&) {}),
         [](ServiceOptions& o) { o.limits.registrationsPerSource = 0; }, "accounts registered from"},
        {"password hashing that would take hours",
         edited([](auto& d) { d["parents"][0]["password"]["iterations"] = 2'000'000'000; }), none,
         "parents[0].password.iterations: 2000000000, more than the 6000000 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json document = nlohmann::json::parse(base);
        const std::string text = c.make(document);
        writeFile(stateFile, text);
        ServiceOptions tried = usual;
        c.adjust(tried);
        auto started = StandInServer::start(tried, 0, transport);
        ASSERT_FALSE(started) << "started on a file it should refuse";
        EXPECT_NE(started.error().find(stateFile.string()), std::string::npos) << started.error();
        EXPECT_NE(started.error().find(c.expected), std::string::npos) << started.error();
        EXPECT_EQ(readFile(stateFile), text) << "the file was changed";
        EXPECT_EQ(namesIn(folder), fileAndLock);
    }

    // The untouched family file itself still starts, and nothing of the refused ones stayed.
    writeFile(stateFile, base);
    auto started = StandInServer::start(usual, 0, transport);
    ASSERT_TRUE(started) << started.error();
}

TEST_F(StateFileTest, AFolderInTheFilesPlaceStopsTheStart) {
    client.reset();
    server.reset();
    fs::remove(stateFile);
    fs::create_directory(stateFile);
    auto started = StandInServer::start(options, 0, transport);
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find(stateFile.string() + ": cannot be read"), std::string::npos) << started.error();
    EXPECT_TRUE(fs::is_directory(stateFile));
    EXPECT_TRUE(fs::is_empty(stateFile));
    fs::remove(stateFile);
}

TEST_F(StateFileTest, AFileWithoutReadPermissionStopsTheStart) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads a file whatever its permissions";
    }
    registerParent();
    client.reset();
    server.reset();
    const std::string text = readFile(stateFile);
    fs::permissions(stateFile, fs::perms::none);
    auto started = StandInServer::start(options, 0, transport);
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find(stateFile.string() + ": cannot be read"), std::string::npos) << started.error();
    fs::permissions(stateFile, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(stateFile), text);
}

// The program itself: a missing file is made (mode 0600) and written again on SIGTERM; a damaged
// one ends the start with a message naming it and stays as it was.
TEST_F(StateFileTest, TheProgramMakesAMissingFileAndRefusesADamagedOne) {
    client.reset();
    server.reset();
    fs::remove(stateFile);
    ProgramRun made = runProgram(programArguments());
    EXPECT_EQ(made.status, 0) << made.output;
    ASSERT_TRUE(fs::exists(stateFile)) << made.output;
    EXPECT_EQ(fs::status(stateFile).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    auto document = nlohmann::json::parse(readFile(stateFile), nullptr, false);
    ASSERT_TRUE(document.is_object());
    EXPECT_EQ(document.value("version", 0), 1);

    const std::string damaged = readFile(stateFile).substr(0, 20);
    writeFile(stateFile, damaged);
    ProgramRun refused = runProgram(programArguments());
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_NE(refused.output.find("state file " + stateFile.string() + ": not whole JSON"), std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("NORVANTA_CA_FILE="), std::string::npos) << "it served all the same";
    EXPECT_EQ(readFile(stateFile), damaged);
}

TEST_F(StateFileTest, ASecondStandInOnAFileInUseStopsAndTouchesNothing) {
    registerParent();
    ASSERT_TRUE(fileComesToHold("pat@example.com"));
    const std::string text = readFile(stateFile);
    const auto names = namesIn(folder);
    struct stat before {};
    ASSERT_EQ(::stat(stateFile.c_str(), &before), 0);

    expectInUse(stateFile);

    struct stat after {};
    ASSERT_EQ(::stat(stateFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(readFile(stateFile), text);
    EXPECT_EQ(namesIn(folder), names);

    // The first one goes on keeping the file; once it has ended, the file is free again.
    createChild("Sam");
    EXPECT_TRUE(fileComesToHold("\"Sam\""));
    client.reset();
    server.reset();
    EXPECT_EQ(runProgram(programArguments()).status, 0);
}

TEST_F(StateFileTest, AnExistingFileIsWrittenOnlyAfterTheFirstChange) {
    const std::string text = familyFile();
    struct stat before {};
    ASSERT_EQ(::stat(stateFile.c_str(), &before), 0);
    auto inode = [&] {
        struct stat now {};
        ::stat(stateFile.c_str(), &now);
        return now.st_ino;
    };

    // A start that fails once the file is loaded (its port is taken) leaves the file as it was.
    int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
    auto refused = StandInServer::start(options, ntohs(address.sin_port), transport);
    ::close(taken);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("already in use"), std::string::npos) << refused.error();
    EXPECT_EQ(inode(), before.st_ino) << "a start that failed replaced the file";

    start();
    EXPECT_EQ(inode(), before.st_ino) << "the file was written at start with nothing changed";
    EXPECT_EQ(readFile(stateFile), text);

    createChild("Kim");
    EXPECT_TRUE(fileComesToHold("\"Kim\""));
    EXPECT_NE(inode(), before.st_ino);
}

TEST_F(StateFileTest, AWriteThatFailedIsTriedAgainOnceTheDiskHasRoomAndAtTheStop) {
    std::atomic<bool> full{false};
    std::atomic<int> tries{0};
    options.hooks.beforeStateWrite = [&] {
        ++tries;
        return full ? ENOSPC : 0;
    };
    restart();
    registerParent();
    ASSERT_TRUE(fileComesToHold("pat@example.com"));

    full = true;
    createChild("Sam");
    ASSERT_TRUE(loop.runUntil([&] { return tries >= 2; }));
    const std::string kept = readFile(stateFile);
    EXPECT_EQ(kept.find("\"Sam\""), std::string::npos);
    EXPECT_TRUE(nlohmann::json::parse(kept, nullptr, false).is_object()) << "the old file is not whole";

    // Space is back: the change that waits is written with no other change to wake the writer.
    // The waits between tries grow; past the longest, one more try is due.
    full = false;
    bool written = false;
    for (int wait = 0; wait < 8 && !written; ++wait) {
        loop.advance(longestRetryWait);
        written = fileComesToHold("\"Sam\"", 2s);
    }
    EXPECT_TRUE(written) << "the change was not written once the disk had room";

    // A change that cannot be written by the stop is reported, naming the file, and the file
    // keeps the state before it.
    full = true;
    createChild("Alex");
    server->stop();
    auto finished = server->service().finishState();
    ASSERT_FALSE(finished) << "a change that could not be written was reported as kept";
    EXPECT_NE(finished.error().find("state file " + stateFile.string()), std::string::npos) << finished.error();
    EXPECT_NE(finished.error().find(std::strerror(ENOSPC)), std::string::npos) << finished.error();
    const std::string last = readFile(stateFile);
    EXPECT_NE(last.find("\"Sam\""), std::string::npos);
    EXPECT_EQ(last.find("\"Alex\""), std::string::npos);
}

// What a program writes to its standard error, apart from what StandInProgram reads of it.
class StandardError {
public:
    StandardError() {
        if (::pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
    }
    ~StandardError() {
        for (int end : ends_) {
            if (end >= 0) ::close(end);
        }
    }
    StandardError(const StandardError&) = delete;
    StandardError& operator=(const StandardError&) = delete;

    // In the program's process, before it starts (dup2 is async-signal-safe).
    void takeInChild() const { ::dup2(ends_[1], STDERR_FILENO); }

    // Reads what it writes until a line holding `wanted` has come whole, at most for `limit` (a
    // bound for a machine far busier than any test expects, not a wait); whether it came.
    bool cameToHold(std::string_view wanted, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (auto at = written_.find(wanted); at != std::string::npos && written_.find('\n', at) != std::string::npos) {
                return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd entry{ends_[0], POLLIN, 0};
            if (ends_[0] < 0 || left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
            if (!readSome()) return false;
        }
    }

    // What it wrote; call once it has ended.
    std::string text() {
        if (ends_[1] >= 0) ::close(std::exchange(ends_[1], -1));
        while (readSome()) {
        }
        return written_;
    }

private:
    // Reads one chunk; false at the end (or on an error).
    bool readSome() {
        char chunk[4096];
        const ssize_t count = ends_[0] >= 0 ? ::read(ends_[0], chunk, sizeof chunk) : -1;
        if (count <= 0) return false;
        written_.append(chunk, static_cast<std::size_t>(count));
        return true;
    }

    int ends_[2] = {-1, -1};
    std::string written_;
};

// A disk that takes no more: the program under a file-size limit (which binds root as well) that
// the state outgrows. It keeps serving; at SIGTERM the change it could not write ends it with a
// failing status and a message naming the file, and the file is whole and as before. Each write
// that failed is told on standard error, as the failing status is, not among the lines of standard
// output.
TEST_F(StateFileTest, TheProgramEndsWithAFailingStatusWhenItsLastChangeCannotBeWritten) {
    client.reset();
    server.reset();
    fs::remove(stateFile);
    StandardError errors;
    StandInProgram program(programArguments(), [&errors] {
        errors.takeInChild();
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, nullptr);  // a write past the limit fails (EFBIG) instead
        rlimit size{2048, 2048};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    ASSERT_TRUE(program.serves()) << program.output();
    const std::string empty = readFile(stateFile);
    ASSERT_FALSE(empty.empty());
    connectTo(program.origin());
    registerParent();
    for (const char* name : {"Sam", "Alex", "Jo", "Kim", "Lee", "Max"}) createChild(name);
    auto children = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
    EXPECT_TRUE(children && children->children.size() == 6) << "it stopped serving: " << describe(children);
    // The writer takes the changes in the background: the stop comes once it has tried them and
    // said that it will try again.
    const std::string failedWrite = "could not write " + stateFile.string() + ": ";
    EXPECT_TRUE(errors.cameToHold(failedWrite, 120s)) << "no write was tried and failed";

    EXPECT_EQ(program.stop(SIGTERM), 1) << program.output();
    const std::string complaints = errors.text();
    EXPECT_NE(complaints.find("state file " + stateFile.string() + ": the last change could not be written"),
              std::string::npos)
        << complaints;
    const auto failure = complaints.find(failedWrite);
    EXPECT_NE(failure, std::string::npos) << "a failed write was not told on standard error: " << complaints;
    EXPECT_NE(complaints.find("; trying again in ", failure), std::string::npos) << complaints;
    EXPECT_EQ(program.output().find(failedWrite), std::string::npos)
        << "a failed write was told on standard output: " << program.output();
    const std::string kept = readFile(stateFile);
    EXPECT_TRUE(nlohmann::json::parse(kept, nullptr, false).is_object()) << kept;
    EXPECT_EQ(kept.find("\"Max\""), std::string::npos);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"ca.pem", "state.json", "state.json.lock"}));
}

// What a parent did reaches the file while the program keeps running, so a kill after that loses
// nothing; the next start removes the temporary files a killed writer leaves, and only this
// file's.
TEST_F(StateFileTest, AChangeReachesTheFileWhileTheProgramRunsAndAKillLosesNothing) {
    client.reset();
    server.reset();
    fs::remove(stateFile);
    const std::string leftOver = ".state.json.stand-in-a1B2c3.tmp", othersFile = ".other.json.stand-in-a1B2c3.tmp";
    for (const auto& name : {leftOver, othersFile}) writeFile(folder / name, std::string(1 << 20, '{'));

    auto first = std::make_unique<StandInProgram>(programArguments());
    ASSERT_TRUE(first->serves()) << first->output();
    connectTo(first->origin());
    registerParent();
    const std::string token = currentToken();
    auto sam = createChild("Sam");
    ASSERT_TRUE(fileComesToHold("\"Sam\"")) << "the change did not reach the file while the program ran";
    // One more temporary, as a writer killed before its rename leaves it.
    writeFile(folder / ".state.json.stand-in-XyZ789.tmp", readFile(stateFile).substr(0, 100));
    first->signal(SIGKILL);
    EXPECT_EQ(first->status(), -1);
    first.reset();

    StandInProgram second(programArguments());
    ASSERT_TRUE(second.serves()) << second.output();
    connectTo(second.origin());
    useToken(token);
    auto children = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
    ASSERT_TRUE(children) << describe(children);
    ASSERT_EQ(children->children.size(), 1u);
    EXPECT_EQ(children->children[0].id, sam.id);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{othersFile, "ca.pem", "state.json", "state.json.lock"}));
    EXPECT_EQ(second.stop(), 0) << second.output();
}

// What is not a regular file is refused at once, before anything is made beside it: a FIFO would
// hold the start in its open() for ever, a device would be opened and then replaced by a file.
// A lock file that is not a file is refused the same way.
TEST_F(StateFileTest, WhatIsNotAFileStopsTheStartAtOnceAndIsLeftAsItIs) {
    client.reset();
    server.reset();
    fs::remove(stateFile);
    fs::remove(folder / "state.json.lock");
    const fs::path realFolder = fs::canonical(folder);
    struct Case {
        const char* name;
        std::function<void()> make;
        fs::path given;
        std::string said;  // after "state file GIVEN: "
    };
    auto fifo = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; };
    int socketDescriptor = -1;
    const Case cases[] = {
        {"a FIFO", [&] { fifo(folder / "pipe.json"); }, folder / "pipe.json",
         "cannot be read: it is a FIFO (named pipe), not a file; name a file, or a link to one"},
        {"a link to a FIFO",
         [&] {
             fifo(folder / "pipe");
             fs::create_symlink("pipe", folder / "to-pipe.json");
         },
         folder / "to-pipe.json",
         "cannot be read: it names " + (realFolder / "pipe").string() + ", a FIFO (named pipe), not a file"},
        {"a link to a character device", [&] { fs::create_symlink("/dev/null", folder / "null.json"); },
         folder / "null.json", "cannot be read: it names /dev/null, a character device, not a file"},
        {"a socket",
         [&] {
             socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = (folder / "socket.json").string();
             ASSERT_LT(path.size(), sizeof address.sun_path);
             path.copy(address.sun_path, path.size());
             ASSERT_EQ(::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         },
         folder / "socket.json", "cannot be read: it is a socket, not a file"},
        {"a file whose lock file is a FIFO", [&] { fifo(folder / "locked.json.lock"); }, folder / "locked.json",
         "its lock file " + (realFolder / "locked.json.lock").string() + " is a FIFO (named pipe), not a file"},
    };
    const bool deviceLockBefore = fs::exists("/dev/null.lock");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto names = namesIn(folder);
        StandInProgram program(programArguments(c.given));
        EXPECT_EQ(program.status(), 2) << program.output();
        EXPECT_NE(program.output().find("state file " + c.given.string() + ": " + c.said), std::string::npos)
            << program.output();
        EXPECT_EQ(program.output().find("NORVANTA_CA_FILE="), std::string::npos) << "it served all the same";
        EXPECT_EQ(namesIn(folder), names);
    }
    if (!deviceLockBefore && fs::exists("/dev/null.lock")) {
        ADD_FAILURE() << "a lock file was made beside /dev/null";
        fs::remove("/dev/null.lock");
    }
    if (socketDescriptor >= 0) ::close(socketDescriptor);
}

// A free port of the loopback, for a program that must be reached before it prints its own.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(probe);
    return port;
}

// Registers an account over HTTPS without checking the certificate (its CA is not to be had): the
// answer's status, -1 when nothing listens on the port yet, 0 when the request failed otherwise.
// The answer is waited for as long as a very busy machine may take to hash the password: a request
// given up early may still have been carried out, and a second one would find the account taken.
long registerUnchecked(int port, const std::string& email) {
    CURL* curl = curl_easy_init();
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/api/v1/auth/register";
    const std::string body = R"({"email":")" + email + R"(","password":"secret-pass","phone":"0400 000 000","name":"Pat"})";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 90000L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    long status = 0;
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_COULDNT_CONNECT) status = -1;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

// The rest of a start may wait: here its CA file is a FIFO that nobody reads. It serves all the
// same, and a stop signal stops it there as at any other time: the program ends, its last change
// written.
TEST_F(StateFileTest, AStopSignalEndsAStartThatWaitsAndKeepsWhatItServed) {
    client.reset();
    server.reset();
    fs::remove(stateFile);
    const fs::path unread = folder / "ca.pem";
    ASSERT_EQ(::mkfifo(unread.c_str(), 0600), 0);
    const int port = freePort();
    ASSERT_NE(port, 0);
    StandInProgram program({"--quiet", "--port", std::to_string(port), "--ca-out", unread.string(), "--state-file",
                            stateFile.string()});
    // Tried again only while nothing listens: its start has not come to serving yet.
    long registered = -1;
    ASSERT_TRUE(loop.runUntil([&] { return (registered = registerUnchecked(port, "pat@example.com")) != -1; },
                              norvanta::testing::patience))
        << "it did not serve: " << program.output();
    EXPECT_EQ(registered, 200) << program.output();
    EXPECT_EQ(program.output().find("NORVANTA_CA_FILE="), std::string::npos) << "its start did not wait";

    EXPECT_EQ(program.stop(SIGTERM), 0) << program.output();
    EXPECT_NE(readFile(stateFile).find("pat@example.com"), std::string::npos);
    EXPECT_EQ(fs::status(unread).type(), fs::file_type::fifo);
}

// A name as long as a folder takes, less what its lock file adds (".lock"), keeps its state. A
// temporary's name would pass that length: it keeps the start of the file's name and a digest of
// the whole. What a killed writer left is removed at the next start, and a person's files alike
// in name stay.
TEST_F(StateFileTest, NamesAsLongAsTheFolderTakesKeepTheirState) {
    client.reset();
    server.reset();
    constexpr std::size_t longest = NAME_MAX - std::string_view(".lock").size();
    for (std::size_t length : {std::size_t{234}, std::size_t{235}, std::size_t{247}, longest}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 5, 'n').replace(0, 3, std::to_string(length)) + ".json";
        ASSERT_EQ(name.size(), length);
        options.stateFile = (folder / name).string();
        stateFile = folder / name;
        start();
        const std::string email = "pat" + std::to_string(length) + "@example.com";
        registerParent(email);
        ASSERT_TRUE(fileComesToHold(email)) << "the change was not written";
        const std::string token = currentToken();
        client.reset();
        server.reset();

        const std::string head = length <= 234 ? "." + name + ".stand-in-"
                                               : "." + name.substr(0, NAME_MAX - 38) + "." +
                                                     sha256Hex(name).substr(0, 16) + ".stand-in~";
        const std::string leftOver = head + "a1B2c3.tmp";
        const std::string personal = head + "backup";
        ASSERT_LE(leftOver.size(), std::size_t{NAME_MAX});
        writeFile(folder / leftOver, "{");
        writeFile(folder / personal, "{");
        start();
        useToken(token);
        auto children = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
        EXPECT_TRUE(children) << "the session was not kept: " << describe(children);
        client.reset();
        server.reset();
        EXPECT_FALSE(fs::exists(folder / leftOver));
        EXPECT_TRUE(fs::exists(folder / personal));
        fs::remove(folder / personal);
    }
}

// At the start only what the stand-in's own writer can have left beside the file is removed: a
// person's files there stay, however much their names look like it.
TEST_F(StateFileTest, TheStartRemovesOnlyTheTemporariesItsOwnWriterLeft) {
    client.reset();
    server.reset();
    const std::vector<std::string> leftByAWriter{".state.json.stand-in-a1B2c3.tmp", ".state.json.stand-in-XyZ789.tmp"};
    const std::vector<std::string> someoneElses{
        ".state.json.backup",                  // a dot, the file's name, a dot and six characters
        ".state.json.a1B2c3",                  //
        ".state.json.stand-in-a1B2c3.tmp.old", // more after the ending
        ".state.json.stand-in-a1B2c.tmp",      // five characters
        ".state.json.stand-in-a1B2c!.tmp",     // one mkstemps does not make
        ".other.json.stand-in-a1B2c3.tmp",     // another file's
        "state.json.stand-in-a1B2c3.tmp",      // not hidden
    };
    for (const auto& names : {leftByAWriter, someoneElses}) {
        for (const auto& name : names) writeFile(folder / name, name);
    }
    start();
    std::vector<std::string> expected = someoneElses;
    expected.insert(expected.end(), fileAndLock.begin(), fileAndLock.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
    for (const auto& name : someoneElses) EXPECT_EQ(readFile(folder / name), name) << name;
}

// Started on a link to its file (here through two), the stand-in keeps the link and writes the
// file it names; while it runs, a stand-in started on any other name of that file (the file
// itself, a link, a hard link made before the start or while it runs) stops and touches nothing.
TEST_F(StateFileTest, AFileNamedThroughALinkStaysLinkedAndIsInUseUnderEveryName) {
    client.reset();
    server.reset();
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path link = elsewhere / "state-link.json";
    fs::create_symlink("../state.json", link);
    const fs::path chain = folder / "chain.json";
    fs::create_symlink(link, chain);
    const fs::path hardBefore = elsewhere / "hard-before.json";
    fs::create_hard_link(stateFile, hardBefore);

    options.stateFile = chain.string();
    std::mutex linesMutex;
    std::vector<std::string> lines;
    struct RestoreAtEnd {
        platform::LogSink previous;
        ~RestoreAtEnd() { platform::installLogSink(std::move(previous)); }
    } restoreAtEnd{platform::installLogSink([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    })};
    start();
    {
        // The other name of the file is told it will not keep up.
        std::lock_guard lock(linesMutex);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("state file " + chain.string() + ": the file has 2 names (hard links)") !=
                   std::string::npos;
        })) << ::testing::PrintToString(lines);
    }
    registerParent();
    ASSERT_TRUE(fileComesToHold("pat@example.com")) << "the file the links name was not written";
    const fs::path hardNow = elsewhere / "hard-now.json";
    fs::create_hard_link(stateFile, hardNow);
    const std::string text = readFile(stateFile);

    for (const fs::path& name : {stateFile, link, chain, hardBefore, hardNow}) {
        SCOPED_TRACE(name.string());
        expectInUse(name);
    }
    EXPECT_EQ(readFile(stateFile), text);

    createChild("Sam");
    EXPECT_TRUE(fileComesToHold("\"Sam\""));
    client.reset();
    server.reset();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../state.json"));
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_EQ(fs::read_symlink(chain), link);
    EXPECT_NE(readFile(stateFile).find("\"Sam\""), std::string::npos);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"chain.json", "elsewhere", "state.json", "state.json.lock"}));
}

}  // namespace
}  // namespace norvanta::standin::testing
