// The image-folder stand-in for a camera shows the most recently written picture first: on every
// start, and as soon as a newer one is written while it runs. A folder that still holds an earlier
// screenshot of a child's code (already used) beside the current one must not show the earlier.

#include "doubles/TestRunLoop.h"
#include "platform/qt/CameraFrameSource.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

class ImageFolderCameraTest : public ::testing::Test {
protected:
    ImageFolderCameraTest() {
        QObject::connect(&source, &platform::ImageFileFrameSource::frameAvailable,
                         [this](const QImage& frame) { shown.push_back(colourName(frame.pixelColor(0, 0))); });
    }

    // Writes a picture of one colour, written `minutesAgo` minutes before the test's moment.
    void write(const QString& name, Qt::GlobalColor colour, int minutesAgo) {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(folder.filePath(name)));
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(moment.addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime));
    }

    static std::string colourName(const QColor& colour) {
        if (colour == QColor(Qt::red)) return "red";
        if (colour == QColor(Qt::green)) return "green";
        if (colour == QColor(Qt::blue)) return "blue";
        if (colour == QColor(Qt::yellow)) return "yellow";
        if (colour == QColor(Qt::magenta)) return "magenta";
        return colour.name().toStdString();
    }

    // The frames shown from now on, one at once and one per interval, `count` in all.
    std::vector<std::string> frames(int count, bool starting) {
        shown.clear();
        if (starting) source.start();
        while (static_cast<int>(shown.size()) < count) {
            const auto before = shown.size();
            loop.advance(platform::Seconds(platform::ImageFileFrameSource::frameInterval));
            if (shown.size() == before) break;  // nothing more is shown
        }
        return shown;
    }

    platform::TestRunLoop loop;
    QTemporaryDir folder;
    const QDateTime moment = QDateTime::currentDateTimeUtc();
    platform::ImageFileFrameSource source{folder.path()};
    std::vector<std::string> shown;
};

using Frames = std::vector<std::string>;

TEST_F(ImageFolderCameraTest, EveryStartShowsTheNewestPictureFirstWhateverItsName) {
    ASSERT_TRUE(folder.isValid());
    write("1-screenshot.png", Qt::green, 30);  // the code already used, first by name
    write("2-screenshot.png", Qt::red, 1);
    write("3-screenshot.png", Qt::blue, 10);
    EXPECT_EQ(frames(4, true), (Frames{"red", "blue", "green", "red"}));

    // Stopped mid-round; a new code is saved under a name that sorts first, then the camera is
    // shown again.
    source.stop();
    write("0-screenshot.png", Qt::yellow, 0);
    EXPECT_EQ(frames(2, true), (Frames{"yellow", "red"}));
    source.stop();
    EXPECT_EQ(frames(1, true), (Frames{"yellow"})) << "a start begins at the newest, not where the last stopped";
}

TEST_F(ImageFolderCameraTest, APictureWrittenWhileRunningIsShownNext) {
    ASSERT_TRUE(folder.isValid());
    write("b.png", Qt::green, 20);
    write("c.png", Qt::blue, 10);
    EXPECT_EQ(frames(2, true), (Frames{"blue", "green"}));
    write("a.png", Qt::magenta, 0);
    EXPECT_EQ(frames(3, false), (Frames{"magenta", "blue", "green"}));
    // The same name written again counts as a new picture.
    write("b.png", Qt::yellow, -1);
    EXPECT_EQ(frames(1, false), (Frames{"yellow"}));
}

}  // namespace
}  // namespace norvanta::parent::test
