// norvanta-stand-in-fairness-measure: how soon a parent gets in while others flood sign-ins from
// many addresses. For each flood and round it runs each program in turn, so that the programs
// are compared under the same load: the program on --server-cores; on --client-cores, a flood of
// wrong-password sign-ins, a fresh e-mail each, of one of two shapes: CxA, C connections that each
// move to the next of A addresses whenever refused (503, 429 or no answer); or @RxA, R sign-ins a
// second, each on a new connection from the next of A addresses, however the others fare (with A
// large enough, each address comes once); after --warm-up seconds, a parent
// signs in with the right password from an address of their own, and another registers from
// another address, each trying once a second until in (or --give-up seconds have passed); with
// --parent-had, the signing-in parent's address has, just before the flood, signed in, registered
// or mistyped the password once (nothing by default); and a
// reader's GET /children every 20 ms meanwhile, for --read-for seconds at least. Prints, per
// run, tries and seconds to get in, the reader's median / p90 / max, the flood's answers per
// second, and how long the program then takes to end on SIGTERM with the flood still on. Real
// time; a measuring tool, not a test. Usage:
//   norvanta-stand-in-fairness-measure --program [NAME=]PATH [--program [NAME=]PATH ...]
//       [--floods 32x100,64x500,256x500,@11x5000] [--rounds N] [--warm-up S] [--give-up S] [--read-for S]
//       [--parent-had nothing|signed-in|registered|mistyped]
//       [--server-cores 0,1] [--client-cores 2-7] [-- arguments for the programs]

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MeasureSupport.h"

namespace {

using namespace norvanta::standin::measure;
using namespace std::chrono_literals;

struct Flood {
    int connections = 0;  // kept by the flood, each moving on when refused; 0 for a paced flood
    double perSecond = 0;  // sign-ins a second of a paced flood, each on a new connection
    int addresses = 0;

    std::string describe() const {
        char text[96];
        if (connections > 0) {
            std::snprintf(text, sizeof text, "%d connections from %d addresses", connections, addresses);
        } else {
            std::snprintf(text, sizeof text, "%.0f a second, each on a new connection, over %d addresses", perSecond,
                          addresses);
        }
        return text;
    }
};

// A parent trying once a second until in.
struct GettingIn {
    int tries = 0;
    double seconds = -1;  // from the first try to the answer that let them in; -1 when never
    std::map<long, int> answers;

    std::string describe() const {
        char figure[64];
        if (seconds < 0) {
            std::snprintf(figure, sizeof figure, "not in after %d tries", tries);
        } else {
            std::snprintf(figure, sizeof figure, "in at try %d after %.1f s", tries, seconds);
        }
        std::string text = std::string(figure) + " (";
        for (auto [status, count] : answers) {
            text += std::to_string(count) + " x " + (status == 0 ? std::string("none") : std::to_string(status)) + ", ";
        }
        text.resize(text.size() - 2);
        return text + ")";
    }
};

template <class Attempt>
GettingIn onceASecondUntilIn(Attempt attempt, double giveUp) {
    GettingIn result;
    const auto start = Clock::now();
    while (secondsSince(start) < giveUp) {
        // A try that waited past its second is followed by the next at once.
        std::this_thread::sleep_until(start + std::chrono::seconds(result.tries));
        long status = attempt(result.tries++).status;
        ++result.answers[status];
        if (status == 200) {
            result.seconds = secondsSince(start);
            break;
        }
    }
    return result;
}

// 127.<block>.x.y, the index-th address of a block.
std::string address(int block, int index) {
    return "127." + std::to_string(block) + "." + std::to_string(index / 250) + "." + std::to_string(1 + index % 250);
}

struct Run {
    GettingIn signIn;
    GettingIn registration;
    std::vector<double> reads;  // ms
    long readsFailed = 0;
    std::array<double, 4> floodPerSecond{};  // 400, 429, 503, other
    std::pair<double, int> stop{-1, 0};      // SIGTERM with the flood still on: seconds to the end, status
};

// How long a stop under the flood is waited for.
constexpr double stopLimit = 60;

Run measureRun(const std::string& path, const cpu_set_t& serverCores, const std::vector<std::string>& extra,
               const Flood& flood, int run, double warmUp, double giveUp, double readFor, const std::string& parentHad) {
    Run result;
    Program program(path, serverCores, extra);
    if (program.origin.empty()) {
        std::fprintf(stderr, "%s did not start\n", path.c_str());
        return result;
    }
    Client setup(program.origin, program.caFile, "127.0.0.1");
    setup.send("POST", "/api/v1/auth/register", registerBody("parent@example.com"));
    std::string token = json(setup.send("POST", "/api/v1/auth/register", registerBody("reader@example.com")), "token");
    Client parent(program.origin, program.caFile, address(1, run));
    if (parentHad == "signed-in") {
        parent.send("POST", "/api/v1/auth/login", loginBody("parent@example.com"));
    } else if (parentHad == "registered") {
        parent.send("POST", "/api/v1/auth/register", registerBody("before" + std::to_string(run) + "@example.com"));
    } else if (parentHad == "mistyped") {
        parent.send("POST", "/api/v1/auth/login",
                    nlohmann::json{{"email", "parent@example.com"}, {"password", "wrong-pass"}}.dump());
    }

    std::atomic<bool> stop{false};
    std::atomic<int> nextAddress{0};
    std::atomic<long> guesses{0};
    std::array<std::atomic<long>, 4> answers{};
    std::vector<std::thread> flooders;
    auto guess = [&](Client& client) {
        auto reply = client.send("POST", "/api/v1/auth/login",
                                 nlohmann::json{{"email", "guess" + std::to_string(guesses++) + "@example.com"},
                                                {"password", "wrong-pass"}}
                                     .dump());
        std::size_t slot = reply.status == 400 ? 0 : reply.status == 429 ? 1 : reply.status == 503 ? 2 : 3;
        ++answers[slot];
        return reply.status;
    };
    for (int i = 0; i < flood.connections; ++i) {
        flooders.emplace_back([&] {
            Client client(program.origin, program.caFile, address(3, nextAddress++ % flood.addresses));
            while (!stop) {
                if (guess(client) != 400) client.from(address(3, nextAddress++ % flood.addresses));
            }
        });
    }
    if (flood.perSecond > 0) {
        // Each sign-in takes the next tick and waits for its instant; enough senders that one
        // waiting for its answer never holds the next back.
        const auto paceStart = Clock::now();
        const int senders = std::max(64, static_cast<int>(flood.perSecond * 8));
        for (int i = 0; i < senders; ++i) {
            // The start is copied: the senders outlive this block.
            flooders.emplace_back([&, paceStart] {
                while (!stop) {
                    const int tick = nextAddress++;
                    const auto due = paceStart + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(tick / flood.perSecond));
                    while (!stop && Clock::now() < due) std::this_thread::sleep_for(std::min<Clock::duration>(100ms, due - Clock::now()));
                    if (stop) break;
                    Client client(program.origin, program.caFile, address(3, tick % flood.addresses));
                    guess(client);
                }
            });
        }
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(warmUp));
    for (auto& count : answers) count = 0;
    const auto start = Clock::now();

    std::atomic<int> parentsIn{0};
    std::thread reader([&] {
        Client client(program.origin, program.caFile, "127.0.0.1");
        while (parentsIn < 2 || secondsSince(start) < readFor) {
            auto sent = Clock::now();
            if (client.send("GET", "/api/v1/children", {}, token).status != 200) ++result.readsFailed;
            result.reads.push_back(secondsSince(sent) * 1000);
            std::this_thread::sleep_for(20ms);
        }
    });
    std::thread registering([&] {
        Client client(program.origin, program.caFile, address(2, run));
        result.registration = onceASecondUntilIn(
            [&](int attempt) {
                return client.send("POST", "/api/v1/auth/register",
                                   registerBody("new" + std::to_string(run) + "-" + std::to_string(attempt) +
                                                "@example.com"));
            },
            giveUp);
        ++parentsIn;
    });
    result.signIn = onceASecondUntilIn(
        [&](int) { return parent.send("POST", "/api/v1/auth/login", loginBody("parent@example.com")); }, giveUp);
    ++parentsIn;
    registering.join();
    reader.join();
    const double elapsed = secondsSince(start);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        result.floodPerSecond[i] = static_cast<double>(answers[i]) / elapsed;
    }
    result.stop = program.terminate(stopLimit);
    stop = true;
    for (auto& thread : flooders) thread.join();
    return result;
}

std::string stopped(std::pair<double, int> stop) {
    auto [seconds, status] = stop;
    char text[96];
    if (seconds < 0) {
        std::snprintf(text, sizeof text, "still running after %.0f s", stopLimit);
    } else if (WIFEXITED(status)) {
        std::snprintf(text, sizeof text, "ended after %.2f s with status %d", seconds, WEXITSTATUS(status));
    } else {
        std::snprintf(text, sizeof text, "ended after %.2f s by signal %d", seconds, WTERMSIG(status));
    }
    return text;
}

// Floods as "32x100,64x500,@11x5000": connections x addresses, or @ sign-ins a second x addresses.
std::vector<Flood> parseFloods(const std::string& text) {
    std::vector<Flood> floods;
    for (const std::string& piece : commaList(text)) {
        const bool paced = piece.starts_with('@');
        const std::string figures = paced ? piece.substr(1) : piece;
        auto x = figures.find('x');
        const int addresses = x == std::string::npos ? 100 : std::stoi(figures.substr(x + 1));
        if (paced) {
            floods.push_back({.connections = 0, .perSecond = std::stod(figures.substr(0, x)), .addresses = addresses});
        } else {
            floods.push_back({.connections = std::stoi(figures.substr(0, x)), .perSecond = 0, .addresses = addresses});
        }
    }
    return floods;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> programs;  // name, path
    std::string serverCores = "0,1";
    std::string clientCores = "2-7";
    std::vector<Flood> floods = parseFloods("32x100,64x500,256x500");
    int rounds = 2;
    double warmUp = 3;
    double giveUp = 60;
    double readFor = 10;
    std::string parentHad = "nothing";
    std::vector<std::string> extra;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool value = i + 1 < argc;
        if (arg == "--") {
            extra.assign(argv + i + 1, argv + argc);
            break;
        }
        if (arg == "--program" && value) {
            std::string given = argv[++i];
            auto equals = given.find('=');
            programs.emplace_back(equals == std::string::npos ? given : given.substr(0, equals),
                                  equals == std::string::npos ? given : given.substr(equals + 1));
        } else if (arg == "--floods" && value) {
            floods = parseFloods(argv[++i]);
        } else if (arg == "--rounds" && value) {
            rounds = std::stoi(argv[++i]);
        } else if (arg == "--warm-up" && value) {
            warmUp = std::stod(argv[++i]);
        } else if (arg == "--give-up" && value) {
            giveUp = std::stod(argv[++i]);
        } else if (arg == "--read-for" && value) {
            readFor = std::stod(argv[++i]);
        } else if (arg == "--parent-had" && value) {
            parentHad = argv[++i];
        } else if (arg == "--server-cores" && value) {
            serverCores = argv[++i];
        } else if (arg == "--client-cores" && value) {
            clientCores = argv[++i];
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (parentHad != "nothing" && parentHad != "signed-in" && parentHad != "registered" && parentHad != "mistyped") {
        std::fprintf(stderr, "--parent-had is one of nothing, signed-in, registered, mistyped\n");
        return 2;
    }
    if (programs.empty()) {
        std::fprintf(stderr, "usage: norvanta-stand-in-fairness-measure --program [NAME=]PATH ...\n");
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const cpu_set_t serverSet = parseCores(serverCores);
    const cpu_set_t clientSet = parseCores(clientCores);
    ::sched_setaffinity(0, sizeof clientSet, &clientSet);  // the clients' threads inherit this
    std::printf("programs on cores %s, clients on cores %s; a try a second, given up after %.0f s; the parent's "
                "address had %s\n",
                serverCores.c_str(), clientCores.c_str(), giveUp, parentHad.c_str());
    int run = 0;
    for (const Flood& flood : floods) {
        for (int round = 1; round <= rounds; ++round) {
            for (const auto& [name, path] : programs) {
                Run result = measureRun(path, serverSet, extra, flood, run++, warmUp, giveUp, readFor, parentHad);
                std::printf(
                    "%s, %s, round %d: sign-in %s; registration %s; reader median "
                    "%.1f ms, p90 %.1f ms, max %.1f ms (%zu reads, %ld not 200); flood answered per second: %.0f x "
                    "400, %.0f x 429, %.0f x 503, %.0f other; SIGTERM then: %s\n",
                    name.c_str(), flood.describe().c_str(), round, result.signIn.describe().c_str(),
                    result.registration.describe().c_str(), percentile(result.reads, 0.5),
                    percentile(result.reads, 0.9), percentile(result.reads, 1.0), result.reads.size(),
                    result.readsFailed, result.floodPerSecond[0], result.floodPerSecond[1], result.floodPerSecond[2],
                    result.floodPerSecond[3], stopped(result.stop).c_str());
                std::fflush(stdout);
            }
        }
    }
    curl_global_cleanup();
    return 0;
}
