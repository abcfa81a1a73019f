// Start-up of the application beside a minimal Qt Quick window.
//
// Each run is a process of its own, offscreen with Qt Quick's software renderer (as the previews
// render), with a fresh data folder. Measured per run: the time from spawning the process to its
// first frame, and the process's peak resident memory, both over its whole life and as it stood at
// the first frame (a signed-in start begins to load the network library as its first frame is up,
// and closing right after, often counts part of it), and for the application how much of its own
// executable was resident at the first frame (what the start order keeps small). The application
// runs in two states:
//   first-run   no stored role: the role choice, as on a new device (its words fade in from
//               transparent, so they are made after the first frame);
//   signed-in   a parent device with a stored session, whose token refresh goes to a local server
//               that accepts the connection and never answers (a transfer is outstanding at quit).
// The application closes its window right after its first frame; the time from that close to the
// end of the process is the quit time.
//
// Reports the median of the rounds and the ratios application / minimal window for the time to
// the first frame and the peak memory (the aim is at most 1.5 for both), against two minimal
// windows: an empty one, and one that shows a line of text (and so starts the font system, which
// any screen with words needs).
//
//   startup_bench [rounds]                        (default 7)
//   startup_bench --child app                     (one run of the application; used by the above)
// The minimal windows are startup_minimal_window, an executable that links Qt Quick and nothing else.

#include "ChildProcess.h"
#include "PeakMemory.h"
#include "SilentServer.h"
#include "entry/AppEntry.h"

#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

namespace {

using norvanta::bench::monotonicNs;

void stamp(const char* what) {
    std::printf("%s %lld\n", what, monotonicNs());
    std::fflush(stdout);
}

// ---- the children ----------------------------------------------------------------------------

int runApp(int argc, char** argv) {
    return norvanta::entry::runApplication(argc, argv, [](QQuickWindow& window) {
        stamp("first-frame");
        std::printf("first-frame-peak %lld\n", norvanta::bench::peakResidentKiB());
        std::printf("first-frame-executable %lld\n", norvanta::bench::executableResidentKiB());
        stamp("closing");
        window.close();
    });
}

// ---- the parent ------------------------------------------------------------------------------

struct Run {
    double firstFrameMs = 0;
    double quitMs = 0;
    double peakMiB = 0;
    double firstFramePeakMiB = 0;
    double executableKiB = 0;  // the application's only: of its own executable, at the first frame
};

void writeSignedInDefaults(const std::filesystem::path& dataHome) {
    std::filesystem::create_directories(dataHome / "norvanta");
    std::ofstream(dataHome / "norvanta" / "defaults.json")
        << R"({"version":1,"values":{)"
        << R"("com.norvanta.deviceRole":{"type":"string","value":"parent"},)"
        << R"("com.norvanta.region":{"type":"string","value":"australia"},)"
        << R"("parentName":{"type":"string","value":"Sam"},)"
        // The older place of the session token: the application moves it into its keychain.
        << R"("authToken":{"type":"string","value":"bench-token"}}})";
}

std::optional<Run> spawnOnce(const std::string& program, const std::string& kind, bool signedIn,
                             const std::string& origin) {
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("norvanta-startup-" + std::to_string(::getpid()) + "-" + std::to_string(monotonicNs()));
    std::filesystem::create_directories(scratch);
    if (signedIn) writeSignedInDefaults(scratch);

    std::vector<std::string> added{"QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software",
                                   "XDG_DATA_HOME=" + scratch.string()};
    for (const char* region : {"AUSTRALIA", "NEWZEALAND", "SINGAPORE"}) {
        added.push_back(std::string("NORVANTA_API_ORIGIN_") + region + "=" + origin);
    }
    const auto outcome = norvanta::bench::runChild(
        {program, "--child", kind},
        norvanta::bench::environmentWith({"QT_QPA_PLATFORM=", "QT_QUICK_BACKEND=", "XDG_DATA_HOME=", "NORVANTA_"},
                                         added),
        STDOUT_FILENO);
    std::filesystem::remove_all(scratch);
    if (!outcome) return std::nullopt;
    const std::string& output = outcome->output;
    const int status = outcome->status;
    const rusage& usage = outcome->usage;
    const long long spawned = outcome->spawnedNs;
    const long long ended = outcome->endedNs;

    long long firstFrame = 0, closing = 0, firstFramePeak = 0, executable = 0;
    for (std::size_t at = 0; at < output.size();) {
        const auto end = output.find('\n', at);
        const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.starts_with("first-frame ")) firstFrame = std::stoll(line.substr(12));
        if (line.starts_with("first-frame-peak ")) firstFramePeak = std::stoll(line.substr(17));
        if (line.starts_with("first-frame-executable ")) executable = std::stoll(line.substr(23));
        if (line.starts_with("closing ")) closing = std::stoll(line.substr(8));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || firstFrame == 0 || closing == 0 || firstFramePeak <= 0) {
        std::fprintf(stderr, "startup_bench: the %s run failed (status %d)\n", kind.c_str(), status);
        return std::nullopt;
    }
    return Run{static_cast<double>(firstFrame - spawned) / 1e6, static_cast<double>(ended - closing) / 1e6,
               static_cast<double>(usage.ru_maxrss) / 1024.0, static_cast<double>(firstFramePeak) / 1024.0,
               static_cast<double>(executable)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    const char* name;
    std::string program;
    std::string kind;
    bool signedIn;
    std::vector<Run> runs;
    double medianOf(double Run::*field) const {
        std::vector<double> v;
        for (const auto& r : runs) v.push_back(r.*field);
        return median(v);
    }
    double firstFrame() const { return medianOf(&Run::firstFrameMs); }
    double peak() const { return medianOf(&Run::peakMiB); }
    double firstFramePeak() const { return medianOf(&Run::firstFramePeakMiB); }
};

// Ends a line of results: the application's lines say how much of its executable was resident at
// the first frame (the minimal windows', a small program's, say nothing).
void printExecutable(double kib) {
    if (kib > 0) std::printf("  executable %5.0f KiB", kib);
    std::printf("\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string(argv[1]) == "--child") {
        const std::string kind = argv[2];
        if (kind == "app") return runApp(argc, argv);
        return 2;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const auto self = std::filesystem::canonical("/proc/self/exe");
    const std::string minimalWindow = (self.parent_path() / "startup_minimal_window").string();
    norvanta::testing::SilentServer silent;
    if (!silent.ok()) {
        std::perror("startup_bench: silent server");
        return 1;
    }

    std::vector<Series> series{{"minimal window", minimalWindow, "minimal", false, {}},
                               {"minimal + text", minimalWindow, "text", false, {}},
                               {"app, first run", self.string(), "app", false, {}},
                               {"app, signed in", self.string(), "app", true, {}}};
    // Interleaved, so that a busy moment of the machine falls on every series alike.
    for (int round = 0; round < rounds; ++round) {
        for (auto& s : series) {
            auto run = spawnOnce(s.program, s.kind, s.signedIn, silent.origin());
            if (!run) return 1;
            s.runs.push_back(*run);
            std::printf(
                "round %d  %-16s first frame %7.1f ms  peak %6.1f MiB (%6.1f by the first frame)  quit %6.1f ms",
                round + 1, s.name, run->firstFrameMs, run->peakMiB, run->firstFramePeakMiB, run->quitMs);
            printExecutable(run->executableKiB);
        }
    }
    std::printf("\nmedian of %d rounds\n", rounds);
    for (const auto& s : series) {
        std::printf("%-16s first frame %7.1f ms  peak %6.1f MiB (%6.1f by the first frame)  quit %6.1f ms", s.name,
                    s.firstFrame(), s.peak(), s.firstFramePeak(), s.medianOf(&Run::quitMs));
        printExecutable(s.medianOf(&Run::executableKiB));
    }
    for (std::size_t base = 0; base < 2; ++base) {
        const Series& minimal = series[base];
        std::printf("\nagainst the %s\n", minimal.name);
        for (std::size_t i = 2; i < series.size(); ++i) {
            std::printf(
                "ratio %-16s first frame %.2f  peak memory %.2f (%.2f by the first frame)   (aim: at most 1.50)\n",
                series[i].name, series[i].firstFrame() / minimal.firstFrame(), series[i].peak() / minimal.peak(),
                series[i].firstFramePeak() / minimal.firstFramePeak());
        }
    }
    return 0;
}
