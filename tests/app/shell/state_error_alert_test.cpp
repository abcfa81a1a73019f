// A screen's error alert: a failure sets the text before the alert opens, and only changes are
// announced.

#include "app/ErrorAlert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvanta::app {
namespace {

// Records what the alert announces, in the order it does.
struct AlertingScreen {
    ErrorAlert<AlertingScreen> alert{this, &AlertingScreen::errorMessageChanged, &AlertingScreen::showErrorChanged};
    std::vector<std::string> heard;
    void errorMessageChanged() { heard.push_back("message: " + alert.message().toStdString()); }
    void showErrorChanged() { heard.push_back(std::string("shown: ") + (alert.shown() ? "yes" : "no")); }
};

TEST(ErrorAlert, AFailureSetsItsTextBeforeTheAlertOpens) {
    AlertingScreen screen;
    screen.alert.show(std::string("Network error"));
    EXPECT_EQ(screen.heard, (std::vector<std::string>{"message: Network error", "shown: yes"}));
    EXPECT_EQ(screen.alert.message(), QStringLiteral("Network error"));
    EXPECT_TRUE(screen.alert.shown());
}

TEST(ErrorAlert, AnnouncesOnlyWhatChanged) {
    AlertingScreen screen;
    screen.alert.show(QStringLiteral("Timed out"));
    screen.heard.clear();
    screen.alert.show(QStringLiteral("Timed out"));
    EXPECT_TRUE(screen.heard.empty()) << "the same failure again changes nothing on screen";
    screen.alert.setShown(false);
    screen.alert.show(QStringLiteral("Server error"));
    EXPECT_EQ(screen.heard, (std::vector<std::string>{"shown: no", "message: Server error", "shown: yes"}));
}

}  // namespace
}  // namespace norvanta::app
