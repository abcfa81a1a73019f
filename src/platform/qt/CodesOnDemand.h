#pragma once

#include "platform/qt/CodesModule.h"

#include <string>

namespace norvanta::platform {

// The codes module (QR codes and the video input, see CodesModule.h), opened by the first call and
// kept for the life of the process. It is looked for next to the executable, then where the build
// put it (tests and tools run from other folders than the application). Null when it cannot be
// loaded: one log line names each file tried and why it failed, and callers carry on without it
// (no code read, none drawn, no camera). Safe on any thread.
const codes::Codes* codesModule();

// For tests: from the next codesModule() on, opens this file alone instead of looking for the
// module (an empty path restores the search). A module opened before stays mapped, unused.
void useCodesModuleFile(std::string file);

}  // namespace norvanta::platform
