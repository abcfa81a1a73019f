// The pasteboard of the platform layer, which the child's and the parent's screens copy to: the
// system clipboard unless a test installs a recording one.

#include "doubles/RecordingPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace norvanta::platform {
namespace {

TEST(Pasteboard, WithoutAnInstalledOneTextGoesToTheSystemClipboardEmptyTextIncluded) {
    installPasteboard(nullptr);
    copyToPasteboard(QStringLiteral("https://dns.example/q/dev-1"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://dns.example/q/dev-1");
    copyToPasteboard(QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "") << "empty text replaces what was there";
}

TEST(Pasteboard, TheInstalledOneReceivesEveryTextInOrderAndTheClipboardStaysUntouchedUntilRemoved) {
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    RecordingPasteboard recording;
    installPasteboard(&recording);
    copyToPasteboard(QStringLiteral("XYZ789"));
    copyToPasteboard(QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own text");
    installPasteboard(nullptr);
    copyToPasteboard(QStringLiteral("10.0.0.53"));
    EXPECT_EQ(recording.copied(), (QStringList{"XYZ789", ""}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "10.0.0.53");
}

}  // namespace
}  // namespace norvanta::platform
