#pragma once

#include <functional>

class QQuickWindow;

namespace norvanta::entry {

// Runs the application until its last window closes and returns the exit code: the main run loop,
// the child device's background service, the state objects, the window. `firstFrame`, when given,
// is called once the window has drawn its first frame (start-up is measured from outside with it).
// Closing the window cancels what would hold the process: transfers in flight and keychain calls
// still waiting for an answer.
int runApplication(int& argc, char** argv, std::function<void(QQuickWindow&)> firstFrame = {});

}  // namespace norvanta::entry
