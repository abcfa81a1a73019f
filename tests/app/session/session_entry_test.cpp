// The application entry: the order in which it makes the state objects, the delegate's start
// sequence on an enrolled child device, the token age check on activation, and the routing by
// role, session and enrolment.

#include "QmlHarness.h"
#include "SessionTestSupport.h"

#include "app/ChildBackgroundService.h"
#include "app/NorvantaApp.h"

#include <QFileInfo>
#include <QFont>
#include <QQmlContext>

#include <chrono>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace norvanta::app {
namespace {

using namespace std::chrono_literals;
using Role = RoleManager::DeviceRole;
using test::authBody;
using test::json;
using test::refreshPath;

// Records the operations of the start sequence in the order they were called.
class RecordingBackgroundService final : public ChildBackgroundService {
public:
    // Keeps the pointer it was handed, so a test can compare it with the app's childAppState.
    void setChildAppState(ChildAppState* state) override {
        calls.push_back("childAppState");
        held = state;
    }
    void stopTimers() override { calls.push_back("stopTimers"); }
    void startCheckinTimer() override { calls.push_back("startCheckinTimer"); }
    void startVPNStatusTimer() override { calls.push_back("startVPNStatusTimer"); }
    void performCheckin() override { calls.push_back("performCheckin"); }
    void applyVPNDNSConfiguration() override { calls.push_back("applyVPNDNSConfiguration"); }
    void checkVPNStatus() override { calls.push_back("checkVPNStatus"); }
    void enableProtection() override { calls.push_back("enableProtection"); }

    std::vector<std::string> calls;
    ChildAppState* held = nullptr;
};

// The calls each activation of an enrolled child device must make, in this order; enableProtection
// is not among them.
const std::vector<std::string> startSequence{"childAppState",       "stopTimers",     "startCheckinTimer",
                                             "startVPNStatusTimer", "performCheckin", "applyVPNDNSConfiguration",
                                             "checkVPNStatus"};

// A defaults store that records the first read of each key, in order.
class ReadRecordingDefaults final : public platform::MemoryDefaultsStore {
public:
    // Records only the first read of each key, so a key's position reflects the order in which the
    // state objects first load.
    std::optional<platform::DefaultsValue> value(const std::string& key) const override {
        if (std::find(reads.begin(), reads.end(), key) == reads.end()) reads.push_back(key);
        return MemoryDefaultsStore::value(key);
    }
    // Mutable because the overridden value() is const.
    mutable std::vector<std::string> reads;
};

// Every entry test installs the recording service and uninstalls it before the member is
// destroyed.
class EntryTest : public test::SessionTest {
protected:
    EntryTest() { installChildBackgroundService(&background); }
    ~EntryTest() override { installChildBackgroundService(nullptr); }

    // Always sets the child role; enrolment adds the enrolled flag, a device id and a
    // DNS-over-HTTPS endpoint.
    void makeChildDevice(bool enrolled) {
        defaults.set(RoleManager::roleKey, std::string("child"));
        if (enrolled) {
            defaults.set(ChildAppState::isEnrolledKey, true);
            defaults.set(ChildAppState::deviceIDKey, std::string("dev-1"));
            defaults.set(ChildAppState::dohEndpointKey, std::string("https://doh.example/q/abc"));
        }
    }

    RecordingBackgroundService background;
};

// The order of first reads shows the construction order: role, region, session token, enrolment,
// appearance. The recording store needs its own region so the client has a base, and the fixture
// store is reinstalled before the local store goes away.
TEST_F(EntryTest, MakesTheStateObjectsInOrderEachLoadingWhatItStored) {
    ReadRecordingDefaults recording;
    recording.set(client::NetworkService::regionKey, std::string("australia"));
    platform::installDefaults(&recording);
    NorvantaApp app;
    auto position = [&](const std::string& key) {
        const auto it = std::find(recording.reads.begin(), recording.reads.end(), key);
        EXPECT_NE(it, recording.reads.end()) << key << " was never read";
        return it - recording.reads.begin();
    };
    EXPECT_LT(position(RoleManager::roleKey), position(RoleManager::regionKey));
    EXPECT_LT(position(RoleManager::regionKey), position("authToken"));  // the session's token, older place
    EXPECT_LT(position("authToken"), position(ChildAppState::isEnrolledKey));
    EXPECT_LT(position(ChildAppState::isEnrolledKey), position(AppearanceManager::modeKey));
    platform::installDefaults(&defaults);
}

// Activation before rootViewShown starts nothing. After it, every activation repeats the whole
// sequence, and the service is handed the app's childAppState.
TEST_F(EntryTest, AnEnrolledChildDeviceRunsTheStartSequenceOnEachActivation) {
    makeChildDevice(true);
    NorvantaApp app;
    // Before the root screen was first shown the delegate knows nothing and starts nothing.
    app.sceneBecameActive();
    EXPECT_TRUE(background.calls.empty());

    app.rootViewShown();
    app.sceneBecameActive();
    EXPECT_EQ(background.calls, startSequence);
    EXPECT_EQ(background.held, app.childAppState());

    background.calls.clear();
    app.sceneBecameActive();
    app.sceneBecameActive();
    std::vector<std::string> twice = startSequence;
    twice.insert(twice.end(), startSequence.begin(), startSequence.end());
    EXPECT_EQ(background.calls, twice);
}

// A parent device and an unenrolled child device never call the background service.
TEST_F(EntryTest, NothingStartsOnAParentOrAnUnenrolledChildDevice) {
    {
        defaults.set(RoleManager::roleKey, std::string("parent"));
        NorvantaApp app;
        app.rootViewShown();
        app.sceneBecameActive();
    }
    {
        defaults.set(RoleManager::roleKey, std::string("child"));
        NorvantaApp app;
        app.rootViewShown();
        app.sceneBecameActive();
    }
    EXPECT_TRUE(background.calls.empty());
}

// The made service, and how often it was made.
RecordingBackgroundService madeService;
// Globals because makeService is handed over by address and captures nothing.
int servicesMade = 0;
ChildBackgroundService& makeService() {
    ++servicesMade;
    return madeService;
}

// Once the maker is installed, no service is made on a parent or unenrolled device. An enrolled
// child device makes one on its first activation and reuses it on the second, and
// childBackgroundService then returns it.
TEST_F(EntryTest, TheBackgroundServiceIsMadeOnlyWhenAnEnrolledChildDeviceFirstNeedsIt) {
    installChildBackgroundServiceMaker(&makeService);
    // Reset here because the globals outlive each test.
    servicesMade = 0;
    madeService.calls.clear();
    for (const char* role : {"parent", "child"}) {
        defaults.set(RoleManager::roleKey, std::string(role));
        NorvantaApp app;
        app.rootViewShown();
        app.sceneBecameActive();
    }
    EXPECT_EQ(servicesMade, 0) << "made on a device that never runs it";

    makeChildDevice(true);
    NorvantaApp app;
    app.rootViewShown();
    app.sceneBecameActive();
    app.sceneBecameActive();
    EXPECT_EQ(servicesMade, 1);
    std::vector<std::string> twice = startSequence;
    twice.insert(twice.end(), startSequence.begin(), startSequence.end());
    EXPECT_EQ(madeService.calls, twice);
    EXPECT_EQ(childBackgroundService(), &madeService);
}

// With no background service at all, start-up and activation on an enrolled child device still
// complete, and the device still reads as enrolled.
TEST_F(EntryTest, WithoutABackgroundServiceAnEnrolledChildDeviceStillStartsFine) {
    installChildBackgroundService(nullptr);
    makeChildDevice(true);
    NorvantaApp app;
    app.rootViewShown();
    app.sceneBecameActive();
    EXPECT_TRUE(app.childAppState()->isEnrolled());
}

// A stamp set at construction logs an age of 0 hours. After 13 hours, activation repeats the check
// and refreshes, without rootViewShown being needed.
TEST_F(EntryTest, ActivationRunsTheTokenAgeCheck) {
    defaults.set(RoleManager::roleKey, std::string("parent"));
    keychain.add("app.norvanta.credentials", "authToken", {'t', 'o', 'k'});
    defaults.set("authTokenTimestamp", loop.now());
    service.on("POST", refreshPath, json(200, authBody("fresh")));
    platform::LogCapture logs;
    NorvantaApp app;
    EXPECT_TRUE(logs.contains("[AuthState] Token is 0 hours old, no refresh needed"));
    loop.advance(13h);
    app.sceneBecameActive();
    EXPECT_TRUE(logs.contains("[AuthState] Token is 13 hours old, refreshing proactively"));
    ASSERT_TRUE(runUntil([&] { return keychainText("authToken") == "fresh"; }));
}

// Without a session, activation adds no log line and sends no request.
TEST_F(EntryTest, ActivationWithoutASessionDoesNothing) {
    platform::LogCapture logs;
    NorvantaApp app;
    app.rootViewShown();
    app.sceneBecameActive();
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"[AuthState] loadState - no token found, isLoggedIn: false"}));
    EXPECT_EQ(service.requestCount(), 0u);
}

// ---- Routing ---------------------------------------------------------------------------------

class RoutingTest : public EntryTest {
protected:
    // Makes a BiometricAuthManager and installs it as the shared one before any screen is shown;
    // the fixture's destructor uninstalls it.
    RoutingTest() {
        manager = std::make_unique<BiometricAuthManager>();
        BiometricAuthManager::installShared(manager.get());
    }
    // Shows ContentView without animation, with the app's four state objects as its properties.
    bool showRoot(NorvantaApp& app) {
        return ui.show("ContentView", "animated: false",
                       {{"roleManager", QVariant::fromValue(app.roleManager())},
                        {"authState", QVariant::fromValue(app.authState())},
                        {"childAppState", QVariant::fromValue(app.childAppState())},
                        {"appearanceManager", QVariant::fromValue(app.appearanceManager())}});
    }
    // The entry compiles the files `firstScreenFiles` names while it makes the window: each must be
    // one the root made for what it shows, the last the shown `screen` itself.
    void expectFirstScreenFilesShown(NorvantaApp& app, const char* screen) {
        // Read before the window is made, as the entry reads them.
        const QStringList files = app.firstScreenFiles();
        ASSERT_TRUE(showRoot(app));
        QQuickItem* shown = ui.findVisible(screen);
        ASSERT_TRUE(shown) << screen;
        QStringList made;
        collectFiles(ui.window.contentItem(), made);
        for (const QString& file : files) EXPECT_TRUE(made.contains(file)) << file.toStdString();
        // At least one file is required, and the last must be the file that made the shown
        // screen's item.
        ASSERT_FALSE(files.isEmpty());
        EXPECT_EQ(fileOf(shown), files.last());
    }
    // File name of the QML file whose context made the item, or empty when the item has no
    // context.
    static QString fileOf(const QObject* item) {
        const QQmlContext* context = qmlContext(item);
        return context ? QFileInfo(context->baseUrl().path()).fileName() : QString();
    }
    // Walks only visible items and skips hidden subtrees entirely; each file is listed once, in
    // order of first appearance.
    static void collectFiles(const QQuickItem* item, QStringList& files) {
        if (!item->isVisible()) return;
        if (const QString file = fileOf(item); !file.isEmpty() && !files.contains(file)) files.push_back(file);
        for (const QQuickItem* child : item->childItems()) collectFiles(child, files);
    }
    // A font as a text draws in it: family, pixel size, weight.
    using FontKey = std::tuple<std::string, int, int>;
    static FontKey keyOf(const QFont& font) { return {font.family().toStdString(), font.pixelSize(), font.weight()}; }
    // Only text items add a font, and hidden subtrees are skipped.
    static void collectFonts(const QQuickItem* item, std::set<FontKey>& fonts) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickText")) fonts.insert(keyOf(item->property("font").value<QFont>()));
        for (const QQuickItem* child : item->childItems()) collectFonts(child, fonts);
    }
    std::unique_ptr<BiometricAuthManager> manager;
    test::QmlHarness ui;
};

// No role stored, so the root shows the role choice.
TEST_F(RoutingTest, TheFilesCompiledAheadAreThoseOfTheRoleChoiceOnANewDevice) {
    NorvantaApp app;
    expectFirstScreenFilesShown(app, "roleSelectionView");
}

TEST_F(RoutingTest, TheFilesCompiledAheadAreThoseOfTheSignInScreenWithoutASession) {
    defaults.set(RoleManager::roleKey, std::string("parent"));
    NorvantaApp app;
    expectFirstScreenFilesShown(app, "loginView");
}

// A saved session puts the dashboard first.
TEST_F(RoutingTest, TheFilesCompiledAheadAreThoseOfTheDashboardWithASession) {
    defaults.set(RoleManager::roleKey, std::string("parent"));
    NorvantaApp app;
    app.authState()->saveLogin({"tok", "p-1", "pat@example.com", std::nullopt, "Pat Lee", {}, {}, {}});
    expectFirstScreenFilesShown(app, "deviceListView");
}

// The unenrolled case stores only the child role; the enrolled case adds the enrolment keys.
TEST_F(RoutingTest, TheFilesCompiledAheadAreThoseOfTheChildsScreenBeforeAndAfterEnrolment) {
    for (const bool enrolled : {false, true}) {
        SCOPED_TRACE(enrolled ? "enrolled" : "not enrolled");
        makeChildDevice(enrolled);
        NorvantaApp app;
        expectFirstScreenFilesShown(app, enrolled ? "childHomeView" : "childEnrollmentView");
    }
}

// The entry loads the fonts `firstScreenFonts` names while the dashboard compiles: they must be
// those of the texts and symbols its first frame shows, while it loads.
TEST_F(RoutingTest, TheFontsLoadedAheadAreThoseOfTheDashboardWhileItLoads) {
    // The fonts loaded ahead must equal, with nothing missing and nothing extra, the fonts of the
    // dashboard's visible texts while its loading view is still shown.
    defaults.set(RoleManager::roleKey, std::string("parent"));
    NorvantaApp app;
    app.authState()->saveLogin({"tok", "p-1", "pat@example.com", std::nullopt, "Pat Lee", {}, {}, {}});
    std::set<FontKey> ahead;
    for (const QFont& font : app.firstScreenFonts()) ahead.insert(keyOf(font));
    ASSERT_TRUE(showRoot(app));
    QQuickItem* dashboard = ui.findVisible("deviceListView");
    ASSERT_TRUE(dashboard);
    ASSERT_TRUE(ui.isShown("loadingView"));
    std::set<FontKey> shown;
    collectFonts(dashboard, shown);
    EXPECT_EQ(ahead, shown);
}

TEST_F(RoutingTest, ARoleChoiceLeadsToItsBranch) {
    NorvantaApp app;
    ASSERT_TRUE(showRoot(app));
    EXPECT_TRUE(ui.isShown("roleSelectionView"));
    EXPECT_FALSE(ui.isShown("loginView"));
    app.roleManager()->setRole(Role::Parent);
    // Lets pending Qt events run before the branch is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.isShown("roleSelectionView"));
    EXPECT_TRUE(ui.isShown("loginView"));
}

TEST_F(RoutingTest, TheParentBranchFollowsTheSession) {
    defaults.set(RoleManager::roleKey, std::string("parent"));
    NorvantaApp app;
    ASSERT_TRUE(showRoot(app));
    EXPECT_TRUE(ui.isShown("loginView"));
    // The switch to the dashboard is checked without processing events.
    app.authState()->saveLogin({"tok", "p-1", "pat@example.com", std::nullopt, "Pat Lee", {}, {}, {}});
    EXPECT_FALSE(ui.isShown("loginView"));
    ASSERT_TRUE(ui.isShown("deviceListView"));
    // Signing out on the dashboard brings the sign-in screen back at once.
    ui.tap("accountMenuButton");
    // Sign-out goes through the account menu and its confirmation.
    ui.tap("menuLogout");
    ui.tap("confirmButton");
    EXPECT_FALSE(app.authState()->isLoggedIn());
    EXPECT_TRUE(ui.isShown("loginView"));
    EXPECT_FALSE(ui.isShown("deviceListView"));
}

TEST_F(RoutingTest, TheChildBranchFollowsTheEnrolment) {
    makeChildDevice(false);
    NorvantaApp app;
    ASSERT_TRUE(showRoot(app));
    ASSERT_TRUE(ui.isShown("childEnrollmentView"));
    // Saving an enrolment switches to the child's home screen, and reset returns to enrolment.
    app.childAppState()->saveEnrollment("dev-1", "https://doh.example/q/abc", std::nullopt, std::nullopt);
    EXPECT_FALSE(ui.isShown("childEnrollmentView"));
    EXPECT_TRUE(ui.isShown("childHomeView"));
    app.childAppState()->reset();
    EXPECT_TRUE(ui.isShown("childEnrollmentView"));
}

TEST_F(RoutingTest, CreatingAnAccountFromTheSignInScreenOpensTheDashboard) {
    defaults.set(RoleManager::roleKey, std::string("parent"));
    // Registration answers with a session, which is enough to open the dashboard.
    service.on("POST", test::registerPath, json(200, authBody("tok-new")));
    NorvantaApp app;
    ASSERT_TRUE(showRoot(app));
    ui.tap("signUpButton");
    ASSERT_TRUE(ui.isShown("registerView"));
    ui.type("registerView/nameField", "Pat Lee");
    ui.type("registerView/emailField", "pat@example.com");
    ui.type("registerView/phoneField", "0412345678");
    ui.type("registerView/passwordField", "secret1");
    ui.type("registerView/confirmPasswordField", "secret1");
    // All five fields are filled, so the button must be enabled before it is tapped.
    ASSERT_TRUE(ui.find("registerView/createAccountButton")->isEnabled());
    ui.tap("registerView/createAccountButton");
    // The predicate also processes Qt events on each pass, so the screen can switch while the loop
    // waits for the answer.
    ASSERT_TRUE(runUntil([&] {
        QCoreApplication::processEvents();
        return ui.isShown("deviceListView");
    }));
    EXPECT_FALSE(ui.isShown("registerView"));
    EXPECT_FALSE(ui.isShown("loginView"));
}

}  // namespace
}  // namespace norvanta::app
