#pragma once

namespace norvanta::app {

class ChildAppState;

// The child device's shared background service (check-in and VPN supervision) as the application
// and the child's screens reach it: through childBackgroundService() below, the one way to it. The
// child-protection part implements it; the application's entry installs what makes its one shared
// instance. Until something is installed there is none, and whatever would use it does nothing.
class ChildBackgroundService {
public:
    virtual ~ChildBackgroundService() = default;

    // Held weakly: the service never keeps the state alive. Assigned before anything starts.
    virtual void setChildAppState(ChildAppState* state) = 0;
    virtual void stopTimers() = 0;
    // The 60-second check-in timer.
    virtual void startCheckinTimer() = 0;
    // The 15-second VPN status timer.
    virtual void startVPNStatusTimer() = 0;
    virtual void performCheckin() = 0;
    virtual void applyVPNDNSConfiguration() = 0;
    virtual void checkVPNStatus() = 0;
    // The user's enable action: a fresh configure attempt even after an automatic one.
    virtual void enableProtection() = 0;

    // The start sequence, in its fixed order. Stopping the timers first keeps at most one timer
    // of each kind running however often it runs.
    void startServices(ChildAppState& state) {
        setChildAppState(&state);
        stopTimers();
        startCheckinTimer();
        startVPNStatusTimer();
        performCheckin();
        applyVPNDNSConfiguration();
        checkVPNStatus();
    }
};

// The installed shared service, or nullptr while none is installed.
ChildBackgroundService* childBackgroundService();
void installChildBackgroundService(ChildBackgroundService* service);
// Installs what makes the shared service when it is first asked for, instead of the service: the
// service and the VPN manager under it (which reads the saved VPN configuration) are then made
// only on a device that uses them, not on every start.
void installChildBackgroundServiceMaker(ChildBackgroundService& (*maker)());

}  // namespace norvanta::app
