// A form's request state: one request at a time, the last failure's text cleared when a new one
// starts, and only changes announced.

#include "app/signin/FormFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvanta::app {
namespace {

// Records what the form announces, in the order it does.
struct SubmittingForm {
    // FormSubmission calls these member functions on each change, and each records the state it
    // sees at that moment, so heard shows both the order of announcements and the values.
    FormSubmission<SubmittingForm> submission{this, &SubmittingForm::isLoadingChanged,
                                              &SubmittingForm::errorMessageChanged, &SubmittingForm::showErrorChanged};
    std::vector<std::string> heard;
    void isLoadingChanged() { heard.push_back(std::string("loading: ") + (submission.isLoading() ? "yes" : "no")); }
    void errorMessageChanged() { heard.push_back("message: " + submission.alert().message().toStdString()); }
    void showErrorChanged() { heard.push_back(std::string("shown: ") + (submission.alert().shown() ? "yes" : "no")); }
};

// begin returns whether a request may start; while one is under way it returns false and announces
// nothing, and end makes it work again.
TEST(FormSubmission, APressWhileARequestIsUnderWaySendsNothing) {
    SubmittingForm form;
    EXPECT_TRUE(form.submission.begin());
    EXPECT_TRUE(form.submission.isLoading());
    EXPECT_EQ(form.heard, (std::vector<std::string>{"loading: yes"}));
    form.heard.clear();
    EXPECT_FALSE(form.submission.begin()) << "a second press must not send a second request";
    EXPECT_TRUE(form.heard.empty());
    form.submission.end();
    EXPECT_FALSE(form.submission.isLoading());
    EXPECT_TRUE(form.submission.begin()) << "once the answer is in, the button works again";
}

TEST(FormSubmission, ANewRequestClearsTheLastFailuresTextAndLeavesTheAlertAlone) {
    SubmittingForm form;
    ASSERT_TRUE(form.submission.begin());
    form.submission.end();
    // heard is cleared after the alert is shown so that only what the next begin announces is
    // compared.
    form.submission.alert().show(std::string("Network error"));
    form.heard.clear();
    ASSERT_TRUE(form.submission.begin());
    // begin announces loading first and then the cleared message, and announces nothing about
    // whether the alert is shown.
    EXPECT_EQ(form.heard, (std::vector<std::string>{"loading: yes", "message: "}));
    EXPECT_TRUE(form.submission.alert().message().isEmpty());
    EXPECT_TRUE(form.submission.alert().shown()) << "a press leaves whether the alert shows as it was";
}

// A second end while nothing is loading changes nothing, and so announces nothing.
TEST(FormSubmission, TheAnswerEndsTheRequestOnce) {
    SubmittingForm form;
    ASSERT_TRUE(form.submission.begin());
    form.heard.clear();
    form.submission.end();
    form.submission.end();
    EXPECT_EQ(form.heard, (std::vector<std::string>{"loading: no"}));
}

}  // namespace
}  // namespace norvanta::app
