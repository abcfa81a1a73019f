#pragma once

namespace norvanta::app {

class ChildAppState;

// What the application entry, the child's home screen and the enrolment screen need of the child
// device's shared background service (check-in and VPN supervision). The child-protection part of
// the application implements it and installs its one shared instance; until then none is
// installed and the start sequence does nothing.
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

// The installed shared service, or nullptr while the child-protection part has none.
ChildBackgroundService* childBackgroundService();
void installChildBackgroundService(ChildBackgroundService* service);
// Installs what makes the shared service when it is first asked for, instead of the service: the
// service and the VPN manager under it (which reads the saved VPN configuration) are then made
// only on a device that uses them, not on every start.
void installChildBackgroundServiceMaker(ChildBackgroundService& (*maker)());

}  // namespace norvanta::app
