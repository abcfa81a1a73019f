/*
 * Builds the manual DNS setup text for a device type. manualPlatform picks a platform name and
 * five fixed steps. setupText then passes each step through withDns, which puts the DNS server
 * address where the placeholder was, and keeps the listed order.
 */
#include "SetupTexts.h"

#include <array>
#include <string_view>

namespace norvanta::standin {

namespace {

struct ManualPlatform {
    std::string_view name;
    std::array<std::string_view, 5> steps;  // "{dns}" stands for the DNS server address
};

// The `other` case, and any value the switch does not name, falls through to the generic "Other
// Device" text after the switch.
ManualPlatform manualPlatform(records::ManualDeviceType type) {
    using records::ManualDeviceType;
    switch (type) {
    case ManualDeviceType::playstation:
        return {"PlayStation",
                {"Open Settings on your PlayStation.", "Go to Network > Settings > Set Up Internet Connection.",
                 "Choose your connection, then Advanced Settings.",
                 "Set DNS Settings to Manual and enter {dns} as the Primary DNS.",
                 "Save, then test the internet connection."}};
    case ManualDeviceType::xbox:
        return {"Xbox",
                {"Press the Xbox button and open Settings.", "Go to General > Network settings > Advanced settings.",
                 "Choose DNS settings, then Manual.", "Enter {dns} as the primary IPv4 DNS server.",
                 "Save, then restart the console."}};
    case ManualDeviceType::nintendo:
        return {"Nintendo Switch",
                {"Open System Settings on the Nintendo Switch.",
                 "Go to Internet > Internet Settings and choose your network.",
                 "Select Change Settings > DNS Settings > Manual.", "Enter {dns} as the Primary DNS.",
                 "Save, then test the connection."}};
    case ManualDeviceType::smarttv:
        return {"Smart TV",
                {"Open the TV's Settings menu.", "Go to Network, then Advanced or IP settings.", "Set DNS to Manual.",
                 "Enter {dns} as the DNS server.", "Save, then restart the TV."}};
    case ManualDeviceType::other: break;
    }
    return {"Other Device",
            {"Open the device's network settings.", "Choose the network connection it uses.",
             "Set its DNS setting to Manual.", "Enter {dns} as the DNS server.", "Save, then reconnect the device."}};
}

std::string withDns(std::string_view step, const std::string& dns) {
    std::string text(step);
    if (auto at = text.find("{dns}"); at != std::string::npos) {
        text.replace(at, 5, dns);
    }
    return text;
}

}  // namespace

// The name is copied out of its string_view into an owned string. An empty dnsServer leaves
// nothing where the placeholder stood.
SetupText setupText(records::ManualDeviceType type, const std::string& dnsServer) {
    ManualPlatform platform = manualPlatform(type);
    SetupText text{std::string(platform.name), {}};
    for (auto step : platform.steps) {
        text.steps.push_back(withDns(step, dnsServer));
    }
    return text;
}

}  // namespace norvanta::standin
