// The application starts without its codes module: whichever first screen a device shows, neither
// the module nor the libraries only it needs (Qt Multimedia, ZXing) are in the process, and the
// module comes in once a screen draws a QR code. The process's own map of files is the witness, so
// each test needs a process in which nothing loaded the module before it (as ctest runs them).

#include "AppEndToEndTest.h"
#include "PollingWorkersSupport.h"

#include "app/RoleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace norvanta::app::test {
namespace {

// The files of the process's mappings whose names hold one of the fragments.
std::vector<std::string> mappedFiles(const std::vector<std::string>& fragments) {
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string file = line.substr(slash);
        for (const std::string& fragment : fragments) {
            if (file.find(fragment) != std::string::npos && std::find(found.begin(), found.end(), file) == found.end())
                found.push_back(file);
        }
    }
    return found;
}

const std::vector<std::string> codesLibraries = {"libnorvanta_codes", "libQt6Multimedia", "libZXing"};

std::string joined(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files) text += "\n  " + file;
    return text;
}

class CodesModuleAtStart : public AppEndToEndTest {
protected:
    void SetUp() override {
        ASSERT_EQ(mappedFiles(codesLibraries), std::vector<std::string>{})
            << "in the process before the application started (an earlier test of this process, or a "
               "library loaded with the executable):"
            << joined(mappedFiles(codesLibraries));
        ASSERT_NO_FATAL_FAILURE(startService(&client::ClientSettings::australiaOrigin));
    }
    // The child's enrolment polls the service from workers of its own.
    void beforeClientGoes() override { child::test::letPollingWorkersEnd(loop); }

    // Waits for the first screen, and a little of what it starts, then reads the map.
    void expectNothingOfTheModuleOnceShown(const char* screen) {
        ASSERT_TRUE(ui.shown(screen)) << screen << " never showed";
        loop.runPending();
        EXPECT_EQ(mappedFiles(codesLibraries), std::vector<std::string>{})
            << "loaded with the first screen, " << screen << ":" << joined(mappedFiles(codesLibraries));
    }
};

TEST_F(CodesModuleAtStart, TheRoleChoiceOfANewDeviceLeavesItOut) {
    openApp();
    expectNothingOfTheModuleOnceShown("roleSelectionView/parentRoleCard");
}

TEST_F(CodesModuleAtStart, TheDashboardOfASignedInParentLeavesItOut) {
    const auto account = registerParent();
    ASSERT_TRUE(account.contains("token"));
    defaults.set(RoleManager::roleKey, std::string("parent"));
    defaults.set(RoleManager::regionKey, std::string("australia"));
    // The older place of the session token: the application moves it into its keychain.
    defaults.set("authToken", account["token"].get<std::string>());
    openApp();
    expectNothingOfTheModuleOnceShown("deviceListView");
}

// The child's enrolment screen before its code is asked for; then its code comes with the module.
TEST_F(CodesModuleAtStart, TheChildsEnrolmentScreenLeavesItOutUntilItShowsItsCode) {
    defaults.set(RoleManager::roleKey, std::string("child"));
    openApp();
    expectNothingOfTheModuleOnceShown("childEnrollmentView/startEnrollmentButton");

    ui.tap("startEnrollmentButton");
    ASSERT_TRUE(ui.shown("qrCodeImage")) << "no QR code after starting the enrolment";
    const auto loaded = mappedFiles(codesLibraries);
    EXPECT_TRUE(
        std::any_of(loaded.begin(), loaded.end(),
                    [](const std::string& file) { return file.find("libnorvanta_codes") != std::string::npos; }))
        << "the QR code was drawn without the module in the process:" << joined(loaded);
}

}  // namespace
}  // namespace norvanta::app::test
