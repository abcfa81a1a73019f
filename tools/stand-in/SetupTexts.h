#pragma once

// What manual enrolment tells a parent to do on a console or TV that cannot run the app: the
// platform's name and the steps that point its DNS at the stand-in's server.

#include <string>
#include <vector>

#include "records/Records.h"

namespace norvanta::standin {

struct SetupText {
    std::string platformName;
    std::vector<std::string> steps;
};

SetupText setupText(records::ManualDeviceType type, const std::string& dnsServer);

}  // namespace norvanta::standin
