#pragma once

// The stateful stand-in for the REST service, apart from any transport: it takes a request
// (method, raw target, authorization header, body, remote address) and gives the status and JSON
// body the service would. Parents and their sessions, families and invitations, children,
// devices and policies, enrolments, check-ins, home networks and the made-up DNS activity live
// in memory behind one reader/writer lock, indexed by key; password hashing happens with the lock
// released. Every body is read and written through the service records. Time comes from
// platform::clock(), so tests drive expiry and activity with a TestRunLoop.

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace norvanta::standin {

// How much state one device, family, parent or source address can make the stand-in keep. Beyond
// these a request is refused (429) rather than stored, or the oldest is let go.
struct ServiceLimits {
    // Made-up activity entries kept per device, the oldest dropped first: one full page of the log
    // endpoint, nearly three hours of a device's queries at the default interval.
    std::size_t logsPerDevice = 1000;
    std::size_t devicesPerFamily = 100;
    std::size_t childrenPerFamily = 100;
    std::size_t invitationsPerFamily = 50;         // pending or recently used
    std::size_t sessionsPerParent = 50;            // the oldest is ended when a new one passes this
    std::size_t pendingEnrollmentsPerSource = 50;  // started, not yet completed, per remote address
    // Enrolments started and not completed, from all addresses together: those waiting, and those
    // that ran out within the last hour (kept so that their device hears "expired"). At the bound
    // the oldest that ran out is forgotten to make room; when none has, a new one is refused.
    std::size_t unfinishedEnrollments = 10000;
    std::size_t registrationsPerSource = 10;       // accounts registered from one remote address that still exist
    // Failed sign-ins within ServiceOptions::signInWindow, per account (by e-mail, whether it is
    // registered or not) and per remote address; beyond them sign-in answers 429 with Retry-After.
    std::size_t failedSignInsPerAccount = 5;
    std::size_t failedSignInsPerSource = 20;
    // Failed look-ups by code (invitation checks, joins, enrolment completion) within
    // ServiceOptions::codeLookupWindow per remote address; beyond them those routes answer 429
    // with Retry-After without looking the code up. Enrolment status, asked by device id, is not
    // counted.
    std::size_t failedCodeLookupsPerSource = 20;
    // The same from all addresses together, so that guessing from ever more addresses gains
    // nothing: about two a second over any five minutes, so that fifty invitations waiting their
    // day out are all still unguessed with a chance of 99 % (the README has the sums). Of these,
    // the last `codeLookupsHeldForNewAddresses` go only to addresses that have failed none within
    // the window, so that someone with a code may look it up first while guessers wait.
    std::size_t failedCodeLookupsOverall = 600;
    std::size_t codeLookupsHeldForNewAddresses = 100;
};

struct ServiceReply;
struct ServiceRequest;

// Points where tests make the service hold still; unset in the program.
struct ServiceHooks {
    // In a hashing slot, before the password is hashed.
    std::function<void()> whileHashing;
    // With the store's lock held in the route's mode, before the route's handler runs.
    std::function<void(const ServiceRequest&)> whileLocked;
    // Before each write of the state file: an error number (ENOSPC, say) makes that write fail as
    // the disk would; 0 lets it go on.
    std::function<int()> beforeStateWrite;
};

struct ServiceOptions {
    // Origin the service hands out as the API base of enrolled devices and under which it names
    // DNS-over-HTTPS endpoints: "https://127.0.0.1:<port>". Set by the server once it is bound.
    std::string origin = "https://127.0.0.1";
    // A session token is accepted for this long; after that requests get 401 and the token can
    // still be exchanged at /auth/refresh until `refreshWindow` has passed since it was issued.
    std::chrono::seconds tokenLifetime{15 * 60};
    std::chrono::seconds refreshWindow{7 * 24 * 60 * 60};
    // An enrolment code can be completed for this long.
    std::chrono::seconds enrollmentLifetime{10 * 60};
    std::chrono::seconds invitationLifetime{24 * 60 * 60};
    // A device counts as online for this long after a check-in, and makes DNS queries, one every
    // `queryInterval`, for `activityWindow` after each check-in.
    std::chrono::seconds onlineWindow{3 * 60};
    std::chrono::seconds activityWindow{5 * 60};
    std::chrono::seconds queryInterval{10};
    // What manual enrolment tells a parent to enter as a console's DNS server.
    std::string dnsServerIP = "127.0.0.1";
    // PBKDF2 rounds for new passwords; tests lower it to keep account creation quick.
    int passwordIterations = 600000;
    // Password hashing (sign-in, registration, joining a family, deleting an account) runs in at
    // most `hashingSlots` requests at once (0: half the cores the process may run on, at least
    // one), and at most `hashingWaiting` more wait for a slot; a request beyond these is answered
    // 503 with Retry-After at once, unless its address had less hashing lately than a waiting
    // one's, which it then replaces (see HashGate). So hashing holds at most slots + waiting of the
    // server's workers (of at least 16) and every other request finds a worker.
    int hashingSlots = 0;
    int hashingWaiting = 8;
    // The window the failed sign-ins of ServiceLimits are counted over.
    std::chrono::seconds signInWindow{5 * 60};
    // The window the failed code look-ups of ServiceLimits are counted over.
    std::chrono::seconds codeLookupWindow{5 * 60};
    // Writes one line per request (method, route, status); never a body, token or password.
    bool logRequests = true;
    // A file the state is loaded from at start and kept in after each change (StateFile.h);
    // empty keeps nothing.
    std::string stateFile;
    ServiceLimits limits;
    ServiceHooks hooks;
};

struct ServiceRequest {
    std::string method;
    std::string target;         // raw path and query, as sent
    std::string authorization;  // the Authorization header, empty when absent
    std::string body;
    std::string remoteAddress;
};

struct ServiceReply {
    int status = 200;
    std::string body;   // always a JSON object
    std::string route;  // the matched route pattern, for logging; empty when none matched
    std::chrono::seconds retryAfter{0};  // sent as Retry-After when above zero
    bool changed = false;  // what the stand-in keeps may have changed: a write succeeded, or a read made up activity
};

class Store;
class StateFile;

class StandInService {
public:
    explicit StandInService(ServiceOptions options = {});
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // Thread-safe; never throws.
    ServiceReply handle(const ServiceRequest& request);

    void setOrigin(std::string origin);
    ServiceOptions options() const;

    // For a stop: requests waiting to hash a password are answered 503 now, and from now on none
    // waits (a free hashing slot is still taken). At the end of the stop's grace, closeHashing()
    // answers 503 to every hash not yet started.
    void drainHashing();
    void closeHashing();

    // Loads the options' state file, when one is named, and keeps it from then on; the error
    // names the file and what is wrong with it. Call once, before the first request.
    std::expected<void, std::string> loadState();
    // Writes the state file's last change and stops keeping it: call once the server has stopped.
    // The error names the file and says why a change could not be written.
    std::expected<void, std::string> finishState();

private:
    std::unique_ptr<Store> store_;
    std::unique_ptr<StateFile> stateFile_;  // destroyed first: it writes the store's last change
};

}  // namespace norvanta::standin
