// What the child device's previews start from: the service's enrolment answers, the tunnel as the
// VPN preferences hold it, the last check-in, and a clock whose sleeps the tool can end.
#pragma once

#include "platform/Clock.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace norvanta::app {
class ChildAppState;
}

namespace norvanta::preview {

// The start of an enrolment, a status not decided yet, and a completion that names no endpoint
// (polling stops, the code stays).
inline constexpr const char* enrollmentStarted =
    R"json({"enrollment_code": "K7P2QD", "device_id": "3f1d2c4b-5a69-4c59-9a8e-0b7c6f1e2d4a",)json"
    R"json( "expires_at": "2026-12-14T23:00:00Z"})json";
// A code as long as a UUID, which a service may well hand out.
inline constexpr const char* enrollmentStartedWithLongCode =
    R"json({"enrollment_code": "3F2504E0-4F89-11D3-9A0C-0305E82C3301", "device_id": "3f1d2c4b-5a69-4c59-9a8e-0b7c6f1e2d4a",)json"
    R"json( "expires_at": "2026-12-14T23:00:00Z"})json";
// A code with line breaks, a tab and a vertical tab in it, which a service may send by mistake.
inline constexpr const char* enrollmentStartedWithBrokenCode =
    R"json({"enrollment_code": "K7P2\nQD\r\n\r\nX9\tM4\u000bR8\u2028Z1\u2029W5", "device_id": "3f1d2c4b-5a69-4c59-9a8e-0b7c6f1e2d4a",)json"
    R"json( "expires_at": "2026-12-14T23:00:00Z"})json";
inline constexpr const char* enrollmentPending =
    R"json({"status": "pending", "device_id": "3f1d2c4b-5a69-4c59-9a8e-0b7c6f1e2d4a"})json";
inline constexpr const char* enrollmentCompletedWithoutEndpoint =
    R"json({"status": "completed", "device_id": "3f1d2c4b-5a69-4c59-9a8e-0b7c6f1e2d4a"})json";

// Saves the child's tunnel configuration in the installed VPN preferences with its tunnel
// "connected", "connecting" or down ("configured"); false for any other name.
bool saveTunnel(const QString& state);

// Stores a completed enrolment in `state`, as the enrolment screen does when the service reports it
// complete: the device identifier of `enrollmentStarted` (or `deviceId`), an endpoint and a base URL.
void recordEnrollment(app::ChildAppState& state, const std::optional<QString>& deviceId = std::nullopt);

class PreviewClock;
// Records a successful check-in made two minutes before `clock`'s now, as the background check-in
// does.
void recordCheckin(app::ChildAppState& state, PreviewClock& clock);

// The system clock, except that `wakeSleepers` ends every sleep under way and all later ones at
// once: the enrolment screen's polling worker then finds its screen gone and stops, instead of
// keeping the process up for the rest of its interval. `now` can be set back for a moment.
// The monotonic time can be moved on (`passUntil`), for the run loop that lets time pass at once;
// `now` stays, so that the sample answers, written relative to it, read as they were written.
class PreviewClock final : public platform::Clock {
public:
    platform::WallTime now() const override;
    platform::MonotonicTime monotonicNow() const override;
    void sleepFor(platform::Seconds interval) override;

    void wakeSleepers();
    bool isAwake() const;
    void setShift(platform::Seconds shift);
    // Moves the monotonic time on to `time`, if it is later.
    void passUntil(platform::MonotonicTime time);

private:
    platform::SystemClock system_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool awake_ = false;
    platform::Seconds shift_{0};
    platform::MonotonicTime::duration passed_{0};
};

// Runs the main loop until every enrolment polling worker has ended (at most a few seconds), so
// that none is left to post to the loop.
void awaitEnrollmentPolling();
// Ends the sleeps of `clock` and awaits the polling workers, as the process ends.
void endEnrollmentPolling(PreviewClock& clock);

}  // namespace norvanta::preview
