// The parent's screen for one child (ChildDetailView, opened from a child's card) with 0, 100 and
// 1,000 allowed domains and 0 or 1,000 blocked ones, in a real Qt Quick window of 390 x 844
// (offscreen, Qt Quick's software renderer), against the scripted HTTPS test service.
//
// Run it (release preset; about ten minutes with the defaults):
//   cmake --preset release && cmake --build --preset release -j2 --target child_screen_bench &&
//   build/release/bench/child_screen_bench
// Before and after a change, in one run: build this benchmark in a worktree of each, then
//   <before>/build/release/bench/child_screen_bench --against <after>/build/release/bench/child_screen_bench
// Options:
//   --rounds N           processes per case and program (default 3); the table gives medians
//   --cases A/B,...      allowed/blocked domains per case (default 0/0,100/0,1000/0,0/1000,1000/1000)
//   --idle-minutes M     the idle time with live polling, on the virtual clock (default 10)
//   --idle-seconds S     each real idle window for the CPU figure (default 3)
//   --against PROGRAM    also runs PROGRAM (another build of this benchmark, e.g. of a branch),
//                        its processes alternating with this one's, and sets the figures side by side;
//                        given again, a third program and so on, in that order in the table
//   --labels A,B,...     the names of this program and of each PROGRAM in the table (default before,
//                        after, then after2, ...; alone, "this")
//   --item-types         also lists the Qt Quick items in the window at open by type (the QML type,
//                        or the C++ class of an item that has none), and of them those that draw
//                        nothing then (hidden or transparent): what the screen made and does not show
//   --verbose            the screen processes keep their standard error (QML warnings, the log)
// and, to look for where memory goes while the screen sits idle:
//   --under-dashboard    the screen opens as the application opens it: the dashboard (DeviceListView)
//                        is what the window shows before, its model opens the child, and the screen
//                        comes up as its sheet; the dashboard stays shown behind it and refreshes
//                        itself every 30 seconds
//   --idle-tab TAB       the tab shown while idle: realtime (default), blocked or allowed
//   --pointer-over-lists the pointer rests over the lists while idle, so that they hold still
//   --collect-each-minute  before each idle minute's reading the QML engine collects its garbage
//                        and the C heap is trimmed: what still grows is held, not garbage
//
// Every case is a fresh process of its own, which this one spawns (and so each figure below comes
// from a process that opened the screen once). This process runs the test service: it answers the
// family's children, the child (with the case's policy: its allowed and blocked domains) and the
// DNS activity of the child's two devices: an entry every 5 seconds of the window asked for, so
// that polls find new activity, one in three blocked, every other one a site seen only once in a
// while (rows come and go in the lists). The screen's process:
//   1. signs in, shows its window with a line of text in the screens' font (so fonts and the
//      module are loaded, as they are behind any screen of the application), loads the family's
//      children into the dashboard's list, and reads its resident memory: "before";
//      measures its idle CPU in that state (the floor of the method below);
//   2. opens the screen as the dashboard does: selects the child (openChild), makes ChildDetailView
//      with the dashboard and puts it in the window. Time to first frame: from that call to the
//      window's first frame after it. Time to show: to the first frame after the child's answer
//      (the policy, whose domains fill the lists) has been applied, Qt drawing as the application's
//      event loop does while what that answer asked for (the devices' activity) is still out. Time
//      to activity: to the first frame after those requests too are answered (no frame: then the
//      moment they were). --verbose adds each request's times to the log. Beside each, the main thread's
//      CPU time over the same span (it builds the screen and draws it), which a busy machine moves
//      far less than the time. Memory at open: resident memory above "before" once the screen
//      has settled;
//   3. clicks (mouse press and release) the Sites Allowed tab: the time from the click to the
//      first frame that shows the tab (its time filter); then Sites Blocked, then Real-Time; the pointer leaves the window (so that no
//      list holds) and memory is read again ("after the tabs");
//   4. idle CPU with the screen open: CPU time (user + system, every thread of the process) per
//      second of a real idle window. The application's timers (the 2-second activity poll, the
//      15-second status check, the clock tick of the relative times) run on the platform layer's
//      clock; here a 50 ms timer moves that clock with real time, so they fire at their real pace;
//   5. ten minutes idle with live polling, on the virtual clock: the platform run loop's time moves
//      a second at a time; after each second the process waits for every answer the timers asked
//      for and lets Qt render the frames the changes scheduled (the window renders on change, as
//      the application does) and any animation they started play out on real time (up to half a
//      second); memory is read each minute. It takes seconds, not ten minutes;
//   6. idle CPU again, after the ten minutes.
// Memory is the resident set (VmRSS of /proc/self/status). Beside it, as clues to where growth
// comes from: the C heap in use (mallinfo2), the number of Qt Quick items in the window, and at the
// end the resident memory once the QML engine has collected its garbage and the C heap has given
// back what it could (malloc_trim).
//
//   child_screen_bench --screen ALLOWED BLOCKED ORIGIN CAFILE IDLEMINUTES IDLESECONDS
// is one screen process (used by the above); it writes "key value" lines to descriptor 3.

#include "ChildProcess.h"
#include "Patience.h"
#include "PeakMemory.h"
#include "TestService.h"
#include "app/QmlModule.h"
#include "app/Services.h"
#include "client/HttpTransport.h"
#include "client/NetworkService.h"
#include "client/Session.h"
#include "doubles/TestRunLoop.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/dashboard/DeviceListViewModel.h"
#include "platform/DefaultsStore.h"
#include "platform/Dispatch.h"
#include "platform/Keychain.h"

#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

double msBetween(Steady::time_point from, Steady::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---- the screen's process ----------------------------------------------------------------------

double heapMiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int itemCount(const QQuickItem* item) {
    int count = 1;
    for (const QQuickItem* child : item->childItems()) count += itemCount(child);
    return count;
}

// The type an item was made as: its QML type ("PlainText" of "PlainText_QMLTYPE_12"), or its C++
// class for an item made straight from one ("QQuickLoader").
std::string itemType(const QQuickItem* item) {
    std::string name = item->metaObject()->className();
    for (const char* mark : {"_QMLTYPE_", "_QML_"}) {
        if (const auto at = name.find(mark); at != std::string::npos) name.erase(at);
    }
    return name;
}

// Counts the items under `item` by type, and apart those that draw nothing now: hidden, or
// transparent (themselves or an item they are in).
void countTypes(const QQuickItem* item, std::map<std::string, int>& counts, std::map<std::string, int>& unseen,
                bool seen = true) {
    const std::string type = itemType(item);
    ++counts[type];
    seen = seen && item->isVisible() && item->opacity() > 0;
    if (!seen) ++unseen[type];
    for (const QQuickItem* child : item->childItems()) countTypes(child, counts, unseen, seen);
}

QQuickItem* findShown(QQuickItem* item, const QString& name) {
    if (!item->isVisible()) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findShown(child, name)) return found;
    }
    return nullptr;
}

void report(const char* key, double value) { ::dprintf(3, "%s %.3f\n", key, value); }
void reportMiB(const char* key, long long kib) { report(key, static_cast<double>(kib) / 1024.0); }

// The client the screens use, counting the requests under way so that the benchmark can wait for
// their answers. The count goes down on the main run loop, after the answer's own work was posted
// there, so that a wait for it ends once the answer has reached the screen.
class CountingService final : public norvanta::client::NetworkService {
public:
    using NetworkService::NetworkService;
    int underWay() const { return underWay_.load(); }
    long long sent() const { return sent_.load(); }

    void getChildren(norvanta::client::Callback<norvanta::records::ChildrenResponse> callback) override {
        NetworkService::getChildren(counted("children", std::move(callback)));
    }
    void getChild(const std::string& childId,
                  norvanta::client::Callback<norvanta::records::ChildProfileWithDevices> callback) override {
        NetworkService::getChild(childId, counted("child", std::move(callback)));
    }
    void getLogs(const std::vector<std::string>& deviceIds, long long seconds, long long limit,
                 norvanta::client::Callback<norvanta::client::GatheredLogs> callback) override {
        NetworkService::getLogs(deviceIds, seconds, limit,
                                counted("logs of " + std::to_string(deviceIds.size()) + " device(s)", std::move(callback)));
    }
    // Each request since `from`, when it was sent and answered (its answer came back to the client,
    // before the main thread took it), in milliseconds after `from`; for the log of --verbose.
    void printRequests(Steady::time_point from) {
        std::lock_guard lock(mutex_);
        for (const auto& request : requests_) {
            if (request.sent < from) continue;
            std::fprintf(stderr, "child_screen_bench: %-22s sent %7.1f ms, answered %7.1f ms\n", request.what.c_str(),
                         msBetween(from, request.sent),
                         request.answered ? msBetween(from, *request.answered) : -1.0);
        }
    }

private:
    struct Request {
        std::string what;
        Steady::time_point sent;
        std::optional<Steady::time_point> answered;
    };
    template <class T>
    norvanta::client::Callback<T> counted(std::string what, norvanta::client::Callback<T> callback) {
        ++underWay_;
        ++sent_;
        std::size_t at = 0;
        {
            std::lock_guard lock(mutex_);
            at = requests_.size();
            requests_.push_back(Request{std::move(what), Steady::now(), std::nullopt});
        }
        return [this, at, callback = std::move(callback)](norvanta::client::Result<T> result) {
            {
                std::lock_guard lock(mutex_);
                requests_[at].answered = Steady::now();
            }
            callback(std::move(result));
            norvanta::platform::mainRunLoop().post([this] { --underWay_; });
        };
    }

    std::atomic<int> underWay_{0};
    std::atomic<long long> sent_{0};
    std::mutex mutex_;
    std::deque<Request> requests_;
};

class ScreenProcess {
public:
    ScreenProcess(const std::string& origin, const std::string& caFile)
        : service_(settings(origin, caFile)) {
        norvanta::platform::installKeychain(&keychain_);
        norvanta::platform::installDefaults(&defaults_);
        defaults_.set(norvanta::client::NetworkService::regionKey, std::string("australia"));
        norvanta::app::installNetworkService(&service_);
        // Made on the main thread: its clock, read from whichever thread tells of a frame.
        ::pthread_getcpuclockid(::pthread_self(), &mainClock_);
    }

    bool run(int idleMinutes, double idleSeconds);

private:
    static norvanta::client::ClientSettings settings(const std::string& origin, const std::string& caFile) {
        norvanta::client::ClientSettings settings;
        settings.australiaOrigin = settings.newZealandOrigin = settings.singaporeOrigin = origin;
        settings.caFile = caFile;
        return settings;
    }

    // Runs the answers that come in and what they set off, until no request is under way.
    bool settle() {
        for (int pass = 0; pass < 100; ++pass) {
            if (service_.underWay() > 0 &&
                !loop_.runUntil([&] { return service_.underWay() == 0; }, norvanta::testing::patience)) {
                std::fprintf(stderr, "child_screen_bench: an answer never came\n");
                return false;
            }
            loop_.runPending();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (service_.underWay() == 0) return true;
        }
        return service_.underWay() == 0;
    }
    // Lets Qt's event loop run for `ms` of real time: the frames scheduled are rendered (a window
    // schedules its next frame a few milliseconds after a change) and deferred deletions done.
    static void runEvents(int ms) {
        QEventLoop events;
        QTimer::singleShot(ms, &events, &QEventLoop::quit);
        events.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // CPU time of the main thread, which builds the screen and (Qt Quick's software renderer on its
    // basic render loop) draws it, in milliseconds: a figure of the work done that the other
    // processes of a busy machine move far less than they move the time.
    double mainCpuMs() const {
        timespec now{};
        ::clock_gettime(mainClock_, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    // Runs events until a frame after `frames` has been shown; the time it was shown.
    std::optional<Steady::time_point> frameAfter(long long frames, int boundMs = 120000) {
        QElapsedTimer waited;
        waited.start();
        while (frames_ <= frames) {
            if (waited.elapsed() > boundMs) return std::nullopt;
            runEvents(5);
        }
        return frameTimes_.at(static_cast<std::size_t>(frames));
    }

    // The answers to what the child's answer asked for (the devices' activity) and the frame that
    // shows them. A function of its own so that callgrind can count just it:
    //   valgrind --tool=callgrind --toggle-collect='*activityArrives*' ...
    [[gnu::noinline]] bool activityArrives(long long framesAtActivity, Steady::time_point& settled,
                                           std::optional<Steady::time_point>& shown) {
        if (!settle()) return false;
        settled = Steady::now();
        shown = frameAfter(framesAtActivity, 1000);
        return true;
    }
    // Lets the frames a change scheduled be rendered, and an animation it started play out (on
    // real time, as Qt's animations run), up to half a second.
    void playOut() {
        QElapsedTimer played;
        played.start();
        long long before = frames_;
        runEvents(6);
        while (frames_ > before && played.elapsed() < 500) {
            before = frames_;
            runEvents(20);
        }
    }
    // Runs events until no frame has come for a while.
    void quiet() {
        for (int i = 0; i < 200; ++i) {
            const long long before = frames_;
            runEvents(40);
            if (frames_ == before) return;
        }
    }

    // CPU time per second of a real idle window, in percent, with the platform clock keeping pace
    // with the real one.
    double idleCpu(double seconds) {
        QTimer ticker;
        ticker.setInterval(50);
        auto last = Steady::now();
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const auto now = Steady::now();
            loop_.advance(std::chrono::duration<double>(now - last));
            last = now;
            loop_.runPending();
        });
        QEventLoop events;
        QTimer::singleShot(static_cast<int>(seconds * 1000), &events, &QEventLoop::quit);
        const long long framesStart = frames_;
        const double cpuStart = cpuSeconds();
        const auto start = Steady::now();
        ticker.start();
        events.exec();
        ticker.stop();
        const double cpu = cpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(Steady::now() - start).count();
        lastIdleFrameRate_ = static_cast<double>(frames_ - framesStart) / wall;
        settle();
        return cpu / wall * 100.0;
    }

    // Clicks the item `name` and reports under `key` the time from the click to the first frame
    // that shows the item `shownName`.
    bool click(const char* name, const char* shownName, const char* key);

    norvanta::platform::MemoryKeychain keychain_;
    norvanta::platform::MemoryDefaultsStore defaults_;
    norvanta::platform::TestRunLoop loop_;
    CountingService service_;
    QQuickWindow window_;
    long long frames_ = 0;
    double lastIdleFrameRate_ = 0;  // frames per second of the last idle CPU window
    std::vector<Steady::time_point> frameTimes_;  // when each frame was shown, the first at index 0
    std::vector<double> frameCpu_;                 // the main thread's CPU time then (mainCpuMs)
    clockid_t mainClock_ = CLOCK_THREAD_CPUTIME_ID;
};

bool ScreenProcess::click(const char* name, const char* shownName, const char* key) {
    QQuickItem* item = findShown(window_.contentItem(), QString::fromLatin1(name));
    if (item == nullptr) {
        std::fprintf(stderr, "child_screen_bench: no %s on screen\n", name);
        return false;
    }
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    quiet();
    const long long frames = frames_;
    const auto clicked = Steady::now();
    QTest::mouseClick(&window_, Qt::LeftButton, {}, centre);
    for (long long seen = frames;; seen = frames_) {
        const auto frame = frameAfter(seen);
        if (!frame) return false;
        if (findShown(window_.contentItem(), QString::fromLatin1(shownName)) != nullptr) {
            report(key, msBetween(clicked, *frame));
            break;
        }
    }
    return settle();
}

bool ScreenProcess::run(int idleMinutes, double idleSeconds) {
    if (!norvanta::client::Session::signIn("bench-token", "p-1", "pat@example.com", "Pat Lee")) {
        std::fprintf(stderr, "child_screen_bench: could not start the session\n");
        return false;
    }
    QQmlEngine engine;
    norvanta::app::addModuleImportPath(engine);
    QObject* theme = norvanta::app::theme(engine);
    if (theme == nullptr) return false;
    QObject::connect(&window_, &QQuickWindow::frameSwapped, [this] {
        ++frames_;
        frameTimes_.push_back(Steady::now());
        frameCpu_.push_back(mainCpuMs());
    });

    // What stands in the window before the screen: a line of text in the screens' face, or the
    // dashboard, whose sheet the screen then is.
    const bool behindDashboard = std::getenv("CHILD_SCREEN_BENCH_UNDER_DASHBOARD") != nullptr;
    QQmlComponent textComponent(&engine);
    textComponent.setData(behindDashboard ? "import QtQuick\nimport Norvanta\nDeviceListView { width: 390; height: 844 }\n"
                                          : "import QtQuick\nimport Norvanta\nPlainText { text: \"Family\"; x: 16; y: 16; "
                          "font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize }\n",
                          norvanta::app::moduleFileUrl(QStringLiteral("child-screen-bench-text.qml")));
    std::unique_ptr<QQuickItem> text(qobject_cast<QQuickItem*>(textComponent.create()));
    if (!text) {
        std::fprintf(stderr, "%s\n", qPrintable(textComponent.errorString()));
        return false;
    }
    window_.setColor(theme->property("background").value<QColor>());
    text->setParentItem(window_.contentItem());
    window_.resize(390, 844);
    window_.show();
    if (!frameAfter(0)) return false;

    norvanta::parent::DeviceListViewModel ownDashboard;
    norvanta::parent::DeviceListViewModel& dashboard =
        behindDashboard ? *text->property("model").value<norvanta::parent::DeviceListViewModel*>() : ownDashboard;
    if (!behindDashboard) dashboard.loadChildren();
    if (!settle()) return false;
    quiet();
    const long long before = norvanta::bench::residentKiB();
    reportMiB("before_rss", before);
    report("before_heap", heapMiB());
    report("cpu_empty", idleCpu(idleSeconds));
    quiet();

    // Opening, as the dashboard does on a click on the child's card.
    const long long framesBefore = frames_;
    const auto opened = Steady::now();
    const double cpuOpened = mainCpuMs();
    dashboard.openChild(0);
    QQmlComponent component(&engine);
    std::unique_ptr<QQuickItem> screen;
    if (!behindDashboard) {
        component.setData("import QtQuick\nimport Norvanta\nChildDetailView {}\n",
                          norvanta::app::moduleFileUrl(QStringLiteral("child-screen-bench.qml")));
        screen.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
        if (!screen) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        screen->setProperty("dashboard", QVariant::fromValue(&dashboard));
        component.completeCreate();
        screen->setParentItem(window_.contentItem());
        screen->setSize(QSizeF(390, 844));
    }
    const auto firstFrame = frameAfter(framesBefore);
    if (!firstFrame) return false;
    report("first_frame_ms", msBetween(opened, *firstFrame));
    report("first_frame_cpu_ms", frameCpu_.at(static_cast<std::size_t>(framesBefore)) - cpuOpened);
    // The child's answer, with its policy, then the frame that shows it (no frame comes when the
    // answer changes nothing on screen: then the moment it was applied). The answer may set off
    // requests of its own (the activity of the devices it brings): the frame is the one Qt draws
    // once the child's answer is in, as the application's event loop draws it, not one held back
    // until those are answered too.
    QQuickItem* opening = findShown(window_.contentItem(), QStringLiteral("childDetailView"));
    auto* openingModel = opening ? opening->property("model").value<norvanta::parent::ChildDetailViewModel*>() : nullptr;
    const auto childIn = [&] {
        return openingModel == nullptr ||
               openingModel->loadState() != norvanta::parent::ChildDetailViewModel::LoadState::Loading;
    };
    if (!loop_.runUntil(childIn, norvanta::testing::patience)) {
        std::fprintf(stderr, "child_screen_bench: the child's answer never came\n");
        return false;
    }
    if (openingModel == nullptr && !settle()) return false;
    const long long framesAtAnswer = frames_;
    const auto applied = Steady::now();
    const double cpuApplied = mainCpuMs();
    const auto shown = frameAfter(framesAtAnswer, 1000);
    report("shown_ms", msBetween(opened, shown.value_or(applied)));
    report("shown_cpu_ms", (shown ? frameCpu_.at(static_cast<std::size_t>(framesAtAnswer)) : cpuApplied) - cpuOpened);
    // Then what the child's answer asked for (the devices' activity), and the frame that shows it.
    const long long framesAtActivity = frames_;
    Steady::time_point settled;
    std::optional<Steady::time_point> activityShown;
    if (!activityArrives(framesAtActivity, settled, activityShown)) return false;
    report("activity_shown_ms", msBetween(opened, activityShown.value_or(settled)));
    // For --verbose (standard error is dropped without it).
    std::fprintf(stderr, "child_screen_bench: first frame %.1f ms, child applied %.1f ms, shown %.1f ms, "
                 "activity shown %.1f ms\n", msBetween(opened, *firstFrame), msBetween(opened, applied),
                 msBetween(opened, shown.value_or(applied)), msBetween(opened, activityShown.value_or(settled)));
    service_.printRequests(opened);
    if (!settle()) return false;
    quiet();
    reportMiB("open_rss", norvanta::bench::residentKiB() - before);
    report("open_heap", heapMiB());
    report("open_items", itemCount(window_.contentItem()));
    std::map<std::string, int> types;
    std::map<std::string, int> unseen;
    countTypes(window_.contentItem(), types, unseen);
    for (const auto& [type, count] : types) report(("open_type_" + type).c_str(), count);
    for (const auto& [type, count] : unseen) report(("open_unseen_" + type).c_str(), count);

    if (!click("tab2", "allowedFilterPicker", "tab_allowed_ms")) return false;
    quiet();
    if (!click("tab1", "blockedFilterPicker", "tab_blocked_ms")) return false;
    quiet();
    if (!click("tab0", "deleteChildButton", "tab_realtime_ms")) return false;
    if (const char* idleTab = std::getenv("CHILD_SCREEN_BENCH_IDLE_TAB")) {
        quiet();
        const char* shown = std::string(idleTab) == "tab1"   ? "blockedFilterPicker"
                            : std::string(idleTab) == "tab2" ? "allowedFilterPicker"
                                                             : "deleteChildButton";
        if (!click(idleTab, shown, "tab_idle_ms")) return false;
    }
    // The pointer leaves the window: no list holds while the screen sits idle.
    QTest::mouseMove(&window_, QPoint(-20, -20));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window_, &leave);
    // Or it rests over the lists, which hold still under it, as a person reading them would leave it.
    if (std::getenv("CHILD_SCREEN_BENCH_POINTER_OVER_LISTS")) QTest::mouseMove(&window_, QPoint(195, 600));
    if (!settle()) return false;
    quiet();
    reportMiB("tabs_rss", norvanta::bench::residentKiB() - before);
    report("tabs_items", itemCount(window_.contentItem()));
    report("tabs_heap", heapMiB());

    report("cpu_open", idleCpu(idleSeconds));
    report("fps_open", lastIdleFrameRate_);

    // The QML engine's garbage collected and the C heap trimmed before each minute's reading: what
    // is left growing then is held, not garbage.
    const bool collectEachMinute = std::getenv("CHILD_SCREEN_BENCH_COLLECT_EACH_MINUTE") != nullptr;
    const long long sentBefore = service_.sent();
    const long long framesBeforeIdle = frames_;
    for (int second = 1; second <= idleMinutes * 60; ++second) {
        loop_.advance(1s);
        if (!settle()) return false;
        playOut();
        if (second % 60 == 0) {
            if (collectEachMinute) {
                engine.collectGarbage();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ::malloc_trim(0);
            }
            const std::string minute = std::to_string(second / 60);
            reportMiB(("idle_rss_" + minute).c_str(), norvanta::bench::residentKiB() - before);
            report(("idle_heap_" + minute).c_str(), heapMiB());
        }
    }
    report("idle_requests", static_cast<double>(service_.sent() - sentBefore));
    report("idle_frames_per_minute", idleMinutes > 0 ? static_cast<double>(frames_ - framesBeforeIdle) / idleMinutes : 0);
    quiet();
    reportMiB("idle_rss", norvanta::bench::residentKiB() - before);
    report("idle_heap", heapMiB());
    report("idle_items", itemCount(window_.contentItem()));
    QQuickItem* shownScreen = findShown(window_.contentItem(), QStringLiteral("childDetailView"));
    auto* model = shownScreen ? shownScreen->property("model").value<norvanta::parent::ChildDetailViewModel*>() : nullptr;
    report("held", model != nullptr && model->rowsHeld() ? 1 : 0);
    report("cpu_idle_end", idleCpu(idleSeconds));

    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ::malloc_trim(0);
    reportMiB("idle_rss_collected", norvanta::bench::residentKiB() - before);

    screen.reset();
    settle();
    norvanta::client::HttpTransport::shutdownAll();
    return true;
}

int runScreen(int argc, char** argv) {
    // argv: program --screen ALLOWED BLOCKED ORIGIN CAFILE IDLEMINUTES IDLESECONDS; the domains
    // come from the service, the case's numbers only name the process.
    const std::string origin = argv[4];
    const std::string caFile = argv[5];
    const int idleMinutes = std::atoi(argv[6]);
    const double idleSeconds = std::atof(argv[7]);
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    norvanta::app::useBasicStyle();
    norvanta::app::addModuleFonts();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    (void)argc;
    bool ok = false;
    {
        ScreenProcess process(origin, caFile);
        ok = process.run(idleMinutes, idleSeconds);
    }
    // The platform's objects and the client's threads may still reach each other while statics
    // are destroyed; nothing of that is measured.
    std::fflush(nullptr);
    ::_exit(ok ? 0 : 1);
}

// ---- the benchmark's own process: the test service and the table ------------------------------

struct Case {
    int allowed = 0;
    int blocked = 0;
};

std::string domainList(const char* stem, const char* zone, int count) {
    std::string list;
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%s\"%s%04d.example.%s\"", i == 0 ? "" : ",", stem, i + 1, zone);
        list += name;
    }
    return list;
}

constexpr const char* deviceIds[] = {"d-1", "d-2"};

std::string childJson(const Case& scene) {
    const std::string stamp = R"("created_at":"2025-09-01T08:00:00Z","updated_at":"2025-12-01T08:00:00Z")";
    return R"({"id":"c-1","family_id":"f-1","name":"Mia","birth_year":2016,"display_order":0,"is_active":true,)" +
           stamp + R"(,"devices":[)" +
           R"({"id":"d-1","parent_id":"p-1","child_id":"c-1","device_name":"Mia's iPad","device_type":"ios",)"
           R"("doh_endpoint":"https://doh.example/d-1","is_active":true,"is_online":true,)" +
           stamp + "}," +
           R"({"id":"d-2","parent_id":"p-1","child_id":"c-1","device_name":"Mia's Phone","device_type":"android",)"
           R"("doh_endpoint":"https://doh.example/d-2","is_active":true,"is_online":true,)" +
           stamp + "}]," + R"("policy":{"id":"pol-1","child_id":"c-1","family_id":"f-1","is_blocked":false,)"
           R"("block_mode":"blacklist","blocked_domains":[)" +
           domainList("blocked-site", "net", scene.blocked) + R"(],"allowed_domains":[)" +
           domainList("allowed-site", "com", scene.allowed) + "]," + stamp + "}}";
}

// What the child's devices look up: a few dozen sites, one in three blocked.
constexpr const char* activitySites[] = {
    "videos.example.com",   "games.example.org",   "homework.example.edu", "chat.example.net",
    "music.example.com",    "news.example.org",    "maps.example.com",     "shop.example.com",
    "cdn.images.example.com", "api.weather.example.com", "mail.example.net", "photos.example.com",
    "sports.example.org",   "comics.example.com",  "encyclopedia.example.org", "ads.tracker.example.net",
    "stream.example.tv",    "social.example.com",  "forum.example.org",    "dictionary.example.com",
};

std::optional<long long> epochSeconds(const std::string& text) {
    std::tm utc{};
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec) != 6) {
        return std::nullopt;
    }
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return static_cast<long long>(::timegm(&utc));
}

std::string queryValue(const std::string& query, const std::string& name) {
    for (std::size_t at = 0; at <= query.size();) {
        const auto end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        if (pair.starts_with(name + "=")) {
            std::string value = pair.substr(name.size() + 1);
            for (std::size_t percent; (percent = value.find("%3A")) != std::string::npos;) value.replace(percent, 3, ":");
            return value;
        }
        at = end + 1;
    }
    return {};
}

// A device's entries of the window asked for: one every 5 seconds of the clock, so that a window
// asked for again 2 seconds later holds the same entries (same ids) and now and then a new one.
std::string activityJson(int device, const std::string& query) {
    const auto since = epochSeconds(queryValue(query, "since"));
    const long long limit = std::max(0LL, std::atoll(queryValue(query, "limit").c_str()));
    std::string logs = R"({"logs":[)";
    if (since) {
        const long long newest = (*since + 60) / 5;
        long long kept = 0;
        for (long long slot = newest; slot * 5 > *since && kept < limit; --slot, ++kept) {
            const std::time_t when = static_cast<std::time_t>(slot * 5);
            std::tm utc{};
            ::gmtime_r(&when, &utc);
            char timestamp[32];
            std::strftime(timestamp, sizeof timestamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
            const long long pick = slot + device * 7;
            // Every other entry is a site seen once in a long while (a different one every 10
            // seconds, back after 20 minutes), the rest the usual few.
            const std::string domain =
                pick % 2 == 0 ? activitySites[static_cast<std::size_t>(pick / 2 % std::ssize(activitySites))]
                              : "site" + std::to_string(slot / 2 % 120) + ".example-" + deviceIds[device] + ".com";
            logs += (kept == 0 ? "" : ",");
            logs += R"({"id":)" + std::to_string(slot * 2 + device) + R"(,"device_id":")" + deviceIds[device] +
                    R"(","parent_id":"p-1","domain":")" + domain + R"(","query_type":"A","was_blocked":)" +
                    (pick % 3 == 0 ? "true" : "false") + R"(,"timestamp":")" + timestamp + "\"}";
        }
    }
    return logs + "]}";
}

// The service every screen process talks to, answering for the case under way.
class Service {
public:
    Service() {
        using norvanta::testing::Answer;
        using norvanta::testing::RecordedRequest;
        const norvanta::testing::HeaderList json{{"Content-Type", "application/json"}};
        service_.on("GET", "/api/v1/children", [this, json](const RecordedRequest&) {
            return Answer{200, json, R"({"children":[)" + current() + R"(],"unassigned_devices":[]})"};
        });
        service_.on("GET", "/api/v1/children/c-1",
                    [this, json](const RecordedRequest&) { return Answer{200, json, current()}; });
        for (int device = 0; device < 2; ++device) {
            service_.on("GET", std::string("/api/v1/devices/") + deviceIds[device] + "/logs",
                        [device, json](const RecordedRequest& request) {
                            return Answer{200, json, activityJson(device, request.query())};
                        });
        }
    }
    void serve(const Case& scene) {
        std::lock_guard lock(mutex_);
        child_ = childJson(scene);
        // The service keeps every request; a screen process sends a few hundred.
        service_.clearRequests();
    }
    std::string origin() const { return service_.origin(); }
    std::string caFile() const { return service_.caFile(); }

private:
    std::string current() {
        std::lock_guard lock(mutex_);
        return child_;
    }

    std::mutex mutex_;
    std::string child_;
    // Last, so that it stops (and its handlers end) before what they read goes.
    norvanta::testing::TestService service_;
};

using Figures = std::map<std::string, double>;

std::optional<Figures> runScreenProcess(const std::string& program, const Case& scene, const Service& service,
                                        int idleMinutes, double idleSeconds, bool verbose) {
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("norvanta-child-screen-" + std::to_string(::getpid()) + "-" +
                          std::to_string(norvanta::bench::monotonicNs()));
    std::filesystem::create_directories(scratch);
    const auto outcome = norvanta::bench::runChild(
        {program, "--screen", std::to_string(scene.allowed), std::to_string(scene.blocked), service.origin(),
         service.caFile(), std::to_string(idleMinutes), std::to_string(idleSeconds)},
        norvanta::bench::environmentWith(
            {"QT_QPA_PLATFORM=", "QT_QUICK_BACKEND=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "NORVANTA_"},
            {"QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software", "XDG_DATA_HOME=" + scratch.string(),
             "XDG_CONFIG_HOME=" + scratch.string()}),
        3, verbose);
    std::filesystem::remove_all(scratch);
    if (!outcome) {
        std::fprintf(stderr, "child_screen_bench: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    const std::string& output = outcome->output;
    const int status = outcome->status;

    Figures figures;
    for (std::size_t at = 0; at < output.size();) {
        const auto end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        const auto space = line.find(' ');
        if (space != std::string::npos) figures[line.substr(0, space)] = std::atof(line.c_str() + space + 1);
        at = end + 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !figures.contains("cpu_idle_end")) {
        std::fprintf(stderr, "child_screen_bench: the screen process for %d/%d failed (status %d)%s\n", scene.allowed,
                     scene.blocked, status, verbose ? "" : "; --verbose shows its messages");
        return std::nullopt;
    }
    return figures;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Program {
    std::string label;
    std::string path;
    std::map<std::size_t, std::vector<Figures>> runs;  // by case
    double of(std::size_t scene, const std::string& key) const {
        std::vector<double> values;
        for (const Figures& figures : runs.at(scene)) {
            if (const auto found = figures.find(key); found != figures.end()) values.push_back(found->second);
        }
        return median(values);
    }
};

std::vector<Case> parseCases(const std::string& text) {
    std::vector<Case> cases;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = std::min(text.find(',', at), text.size());
        Case scene;
        if (std::sscanf(text.substr(at, end - at).c_str(), "%d/%d", &scene.allowed, &scene.blocked) == 2 &&
            scene.allowed >= 0 && scene.blocked >= 0) {
            cases.push_back(scene);
        }
        at = end + 1;
    }
    return cases;
}

void printRun(const Program& program, const Case& scene, int round, const Figures& f) {
    const auto get = [&](const char* key) { return f.contains(key) ? f.at(key) : 0.0; };
    std::printf(
        "round %d %-7s %4d/%-4d  open %6.1f MiB  tabs %6.1f  idle %6.1f (%6.1f collected)  first frame %7.1f ms  "
        "shown %7.1f ms  activity %7.1f ms  Sites Allowed %7.1f ms  CPU %5.2f %% (empty %4.2f, after idle %5.2f)  items %5.0f/%5.0f  "
        "heap %6.1f -> %6.1f MiB  requests %4.0f  frames/min %4.0f  held %.0f\n",
        round, program.label.c_str(), scene.allowed, scene.blocked, get("open_rss"), get("tabs_rss"), get("idle_rss"),
        get("idle_rss_collected"), get("first_frame_ms"), get("shown_ms"), get("activity_shown_ms"), get("tab_allowed_ms"), get("cpu_open"),
        get("cpu_empty"), get("cpu_idle_end"), get("open_items"), get("idle_items"), get("open_heap"),
        get("idle_heap"), get("idle_requests"), get("idle_frames_per_minute"), get("held"));
    std::fflush(stdout);
}

std::string cell(const std::vector<Program>& programs, std::size_t scene, const std::string& key, const char* format) {
    std::string text;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        char value[32];
        std::snprintf(value, sizeof value, format, programs[i].of(scene, key));
        if (i > 0) text += " → ";
        text += value;
    }
    return text;
}

struct Column {
    std::string heading;
    std::string key;
    const char* format;
};

// A Markdown table, a row per case, each cell the programs' medians side by side.
void printTable(const std::vector<Program>& programs, const std::vector<Case>& cases, const std::vector<Column>& columns) {
    std::string heading = "| allowed / blocked |";
    std::string rule = "|---|";
    for (const Column& column : columns) {
        heading += " " + column.heading + " |";
        rule += "---|";
    }
    std::printf("%s\n%s\n", heading.c_str(), rule.c_str());
    for (std::size_t scene = 0; scene < cases.size(); ++scene) {
        std::printf("| %d / %d |", cases[scene].allowed, cases[scene].blocked);
        for (const Column& column : columns) std::printf(" %s |", cell(programs, scene, column.key, column.format).c_str());
        std::printf("\n");
    }
}

// The items at open by type, per case: each type's median count per program, the types whose
// counts differ between the programs first (most items first), then the others.
void printItemTypes(const std::vector<Program>& programs, const std::vector<Case>& cases, const std::string& prefix,
                    const char* what) {
    std::string heading;
    for (std::size_t i = 0; i < programs.size(); ++i) heading += (i > 0 ? " → " : "") + programs[i].label;
    for (std::size_t scene = 0; scene < cases.size(); ++scene) {
        std::printf("\n%s, %d / %d (%s)\n\n| type | items |\n|---|---|\n", what, cases[scene].allowed,
                    cases[scene].blocked, heading.c_str());
        std::set<std::string> types;
        for (const Program& program : programs) {
            for (const Figures& figures : program.runs.at(scene)) {
                for (const auto& [key, value] : figures) {
                    if (key.starts_with(prefix)) types.insert(key.substr(prefix.size()));
                }
            }
        }
        struct Line {
            std::string type;
            std::vector<double> medians;
        };
        std::vector<Line> lines;
        for (const std::string& type : types) {
            Line line{type, {}};
            // A type a process did not make counts 0 for it.
            for (const Program& program : programs) {
                std::vector<double> values;
                for (const Figures& figures : program.runs.at(scene)) {
                    const auto found = figures.find(prefix + type);
                    values.push_back(found == figures.end() ? 0 : found->second);
                }
                line.medians.push_back(median(values));
            }
            lines.push_back(std::move(line));
        }
        const auto differs = [](const Line& line) {
            return std::adjacent_find(line.medians.begin(), line.medians.end(), std::not_equal_to<>()) !=
                   line.medians.end();
        };
        std::stable_sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
            if (differs(a) != differs(b)) return differs(a);
            return *std::max_element(a.medians.begin(), a.medians.end()) >
                   *std::max_element(b.medians.begin(), b.medians.end());
        });
        for (const Line& line : lines) {
            std::string cells;
            for (std::size_t i = 0; i < line.medians.size(); ++i) {
                cells += (i > 0 ? " → " : "") + std::to_string(static_cast<long>(line.medians[i]));
            }
            std::printf("| %s | %s |\n", line.type.c_str(), cells.c_str());
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 8 && std::string(argv[1]) == "--screen") return runScreen(argc, argv);

    int rounds = 3;
    int idleMinutes = 10;
    double idleSeconds = 3;
    bool verbose = false;
    bool itemTypes = false;
    std::vector<Case> cases = parseCases("0/0,100/0,1000/0,0/1000,1000/1000");
    std::vector<Program> programs{{"before", std::filesystem::canonical("/proc/self/exe").string(), {}}};
    std::string labels;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--rounds" && hasValue) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (option == "--cases" && hasValue) {
            cases = parseCases(argv[++i]);
        } else if (option == "--idle-minutes" && hasValue) {
            idleMinutes = std::max(0, std::atoi(argv[++i]));
        } else if (option == "--idle-seconds" && hasValue) {
            idleSeconds = std::max(0.5, std::atof(argv[++i]));
        } else if (option == "--against" && hasValue) {
            const std::string label = programs.size() == 1 ? "after" : "after" + std::to_string(programs.size());
            programs.push_back({label, std::filesystem::absolute(argv[++i]).string(), {}});
        } else if (option == "--labels" && hasValue) {
            labels = argv[++i];
        } else if (option == "--verbose") {
            verbose = true;
        } else if (option == "--item-types") {
            itemTypes = true;
        } else if (option == "--under-dashboard") {
            ::setenv("CHILD_SCREEN_BENCH_UNDER_DASHBOARD", "1", 1);
        } else if (option == "--idle-tab" && hasValue) {
            const std::string tab = argv[++i];
            const char* names[] = {"realtime", "blocked", "allowed"};
            const auto found = std::find(std::begin(names), std::end(names), tab);
            if (found == std::end(names)) {
                std::fprintf(stderr, "child_screen_bench: --idle-tab realtime, blocked or allowed\n");
                return 2;
            }
            ::setenv("CHILD_SCREEN_BENCH_IDLE_TAB", ("tab" + std::to_string(found - std::begin(names))).c_str(), 1);
        } else if (option == "--collect-each-minute") {
            ::setenv("CHILD_SCREEN_BENCH_COLLECT_EACH_MINUTE", "1", 1);
        } else if (option == "--pointer-over-lists") {
            ::setenv("CHILD_SCREEN_BENCH_POINTER_OVER_LISTS", "1", 1);
        } else {
            std::fprintf(stderr, "child_screen_bench: unknown option %s (see the top of child_screen_bench.cpp)\n",
                         option.c_str());
            return 2;
        }
    }
    if (cases.empty()) {
        std::fprintf(stderr, "child_screen_bench: no case (--cases 0/0,1000/1000)\n");
        return 2;
    }
    if (programs.size() == 1) programs[0].label = "this";
    for (std::size_t at = 0, k = 0; !labels.empty() && at <= labels.size() && k < programs.size(); ++k) {
        const auto comma = std::min(labels.find(',', at), labels.size());
        programs[k].label = labels.substr(at, comma - at);
        at = comma + 1;
    }

    Service service;
    std::printf("child screen at 390 x 844, %d round(s), %d idle minute(s) on the virtual clock, idle CPU over %.1f s\n",
                rounds, idleMinutes, idleSeconds);
    // Interleaved, and the programs' order turned every round, so that a busy moment of the shared
    // machine falls on every case and program alike.
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t scene = 0; scene < cases.size(); ++scene) {
            for (std::size_t k = 0; k < programs.size(); ++k) {
                Program& program = programs[(k + static_cast<std::size_t>(round)) % programs.size()];
                service.serve(cases[scene]);
                const auto figures =
                    runScreenProcess(program.path, cases[scene], service, idleMinutes, idleSeconds, verbose);
                if (!figures) return 1;
                program.runs[scene].push_back(*figures);
                printRun(program, cases[scene], round, *figures);
            }
        }
    }

    std::string heading;
    for (std::size_t i = 0; i < programs.size(); ++i) heading += (i > 0 ? " → " : "") + programs[i].label;
    std::printf("\nmedian of %d round(s), %s; memory in MiB of resident memory above the process before the screen "
                "opened\n\n",
                rounds, heading.c_str());
    printTable(programs, cases,
               {{"memory at open", "open_rss", "%.1f"},
                {"after the tabs", "tabs_rss", "%.1f"},
                {"after " + std::to_string(idleMinutes) + " min idle, polling", "idle_rss", "%.1f"},
                {"time to first frame (ms)", "first_frame_ms", "%.0f"},
                {"time to show (ms)", "shown_ms", "%.0f"},
                {"time to activity (ms)", "activity_shown_ms", "%.0f"},
                {"main thread's CPU to first frame (ms)", "first_frame_cpu_ms", "%.0f"},
                {"main thread's CPU to show (ms)", "shown_cpu_ms", "%.0f"},
                {"Sites Allowed tab (ms)", "tab_allowed_ms", "%.0f"},
                {"idle CPU (%)", "cpu_open", "%.2f"}});
    std::printf("\nclues: Qt Quick items in the window; C heap in use (MiB, the whole process); memory after the "
                "idle minutes once the QML engine collected its garbage and the heap was trimmed (MiB above before); "
                "frames rendered per second of the real idle window and per virtual minute of the idle minutes; idle "
                "CPU of the window before the screen opened and after the idle minutes (%%)\n\n");
    printTable(programs, cases,
               {{"items at open", "open_items", "%.0f"},
                {"after the tabs", "tabs_items", "%.0f"},
                {"after idle", "idle_items", "%.0f"},
                {"heap at open", "open_heap", "%.1f"},
                {"heap after idle", "idle_heap", "%.1f"},
                {"idle, collected", "idle_rss_collected", "%.1f"},
                {"frames/s idle", "fps_open", "%.1f"},
                {"frames/min polling", "idle_frames_per_minute", "%.0f"},
                {"idle CPU, no screen", "cpu_empty", "%.2f"},
                {"idle CPU after idle", "cpu_idle_end", "%.2f"}});
    if (itemTypes) {
        printItemTypes(programs, cases, "open_type_", "items at open by type");
        printItemTypes(programs, cases, "open_unseen_", "of those, items that draw nothing (hidden or transparent)");
    }
    std::printf("\nwhile idle, each minute: resident memory (MiB above the process before the screen opened), "
                "then the C heap in use (MiB, the whole process), from the end of the tabs\n\n");
    for (const char* series : {"rss", "heap"}) {
        for (std::size_t scene = 0; scene < cases.size(); ++scene) {
            for (const Program& program : programs) {
                std::printf("%-4s %4d/%-4d %-7s %7.1f |", series, cases[scene].allowed, cases[scene].blocked,
                            program.label.c_str(), program.of(scene, std::string("tabs_") + series));
                for (int minute = 1; minute <= idleMinutes; ++minute) {
                    std::printf(" %6.1f", program.of(scene, std::string("idle_") + series + "_" + std::to_string(minute)));
                }
                std::printf("\n");
            }
        }
    }
    return 0;
}
