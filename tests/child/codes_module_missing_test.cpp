// The application without its codes module (QR codes and the camera): each kind of file that is
// not a loadable module leaves decoding without a code, drawing without a code and the machine
// without a camera, with one log line that names the file and the loader's reason, however often
// the module is asked for.

#include "child/QRCodeImage.h"
#include "doubles/LogCapture.h"
#include "platform/qt/CameraFrameSource.h"
#include "platform/qt/CameraQRDecoder.h"
#include "platform/qt/CodesOnDemand.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace norvanta::child::test {
namespace {

// The file of the shared library that holds Qt's own qVersion(): loadable, but no codes module.
std::string qtCoreFile() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&qVersion), &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

class CodesModuleMissingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The machine's image-file stand-in for a camera must not hide a missing camera.
        if (const char* images = std::getenv(platform::cameraImagesVariable)) savedImages = images;
        ::unsetenv(platform::cameraImagesVariable);
        // The module as the build placed it: the cases below must fail for their file alone.
        platform::useCodesModuleFile({});
        code = QRCodeImage::generateQRCode(QStringLiteral("hello"));
        ASSERT_TRUE(code.has_value()) << "the built codes module did not draw a code";
        ASSERT_EQ(platform::decodeQRCode(*code), "hello");
    }
    void TearDown() override {
        platform::useCodesModuleFile({});
        if (savedImages) ::setenv(platform::cameraImagesVariable, savedImages->c_str(), 1);
    }

    QTemporaryDir folder;
    std::optional<std::string> savedImages;
    std::optional<QImage> code;
};

TEST_F(CodesModuleMissingTest, EachUnloadableFileLeavesNoCodesNoCameraAndOneLogLine) {
    const std::string garbage = (folder.path() + "/libnorvanta_codes.so").toStdString();
    std::ofstream(garbage) << std::string(256, 'x');  // longer than any ELF header, yet none
    const std::string qtCore = qtCoreFile();
    ASSERT_FALSE(qtCore.empty());
    struct Case {
        std::string file;
        std::string reason;  // a part of the loader's reason
    };
    const Case cases[] = {
        {(folder.path() + "/missing/libnorvanta_codes.so").toStdString(), "No such file"},
        {garbage, "invalid ELF header"},
        {qtCore, "norvanta_codes"},  // the entry point it lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::LogCapture log;
        platform::useCodesModuleFile(c.file);

        EXPECT_EQ(platform::decodeQRCode(*code), std::nullopt);
        EXPECT_EQ(platform::decodeQRCode(*code), std::nullopt);
        EXPECT_FALSE(QRCodeImage::generateQRCode(QStringLiteral("hello")).has_value());
        QRCodeImage view;
        view.setText(QStringLiteral("hello"));
        EXPECT_FALSE(view.hasCode());

        EXPECT_FALSE(platform::VideoInputFrameSource::exists());
        platform::VideoInputFrameSource camera;
        camera.start();
        EXPECT_FALSE(camera.isRunning());
        EXPECT_EQ(platform::makeCameraFrameSource(), nullptr);

        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << "one line however often the module is asked for";
        EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }

    // The built module again: codes and their reading come back.
    platform::useCodesModuleFile({});
    const auto again = QRCodeImage::generateQRCode(QStringLiteral("hello"));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *code);
    EXPECT_EQ(platform::decodeQRCode(*again), "hello");
}

}  // namespace
}  // namespace norvanta::child::test
