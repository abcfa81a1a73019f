// The camera layer of the enrolment scanner: decoding QR images, the scanner's serialised start
// and stop, the one "QRCodeScanned" notification per code, the image-file stand-in for a camera,
// and the scanner screen fed through it.

#include "DashboardTestSupport.h"
#include "app/QmlModule.h"
#include "child/QRCodeImage.h"
#include "doubles/FedFrameSource.h"
#include "parent/dashboard/ScannerViewModel.h"
#include "platform/qt/CameraNotificationCenter.h"
#include "platform/qt/CameraPreview.h"
#include "platform/qt/CameraQRDecoder.h"
#include "platform/qt/CameraQRScanner.h"

// Defined ahead of every ZXing header because the library reads it as they are included; it
// selects the UTF-8 std::string form of the text that encode() takes below.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QDir>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;
using platform::CameraQRScanner;
using platform::FedFrameSource;

// The device name holds a non-ASCII letter, so each round trip through drawing, decoding and the
// scanner screen also checks that multi-byte UTF-8 text comes back byte for byte.
const std::string payload =
    R"({"enrollment_code":"K7Q2M9","device_id":"5d0c6a2e-11aa-4f7b-9c1e-2b8f0f3e9a41","device_name":"Zoë's iPad","device_type":"ios"})";

// A QR code of `text` drawn by the library's writer, black on white, `size` pixels square.
QImage qrImage(const std::string& text, int size = 400) {
    // setMargin(4) leaves a white quiet zone four modules wide around the code, which the decoder
    // needs to find the code's edges.
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text, size, size);
    // The image takes the matrix's own width and height rather than `size`, so it holds every
    // module the writer drew.
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

// The code as a camera would see it: smaller, off-centre, on a grey background.
QImage inAScene(const QImage& code) {
    // A 1280x720 frame in a mid grey; the code is scaled to 360 pixels and placed at x 700 to
    // 1060, y 160 to 520, right of centre but wholly inside the frame.
    QImage scene(1280, 720, QImage::Format_RGB32);
    scene.fill(qRgb(120, 130, 125));
    QPainter painter(&scene);
    painter.drawImage(QRect(700, 160, 360, 360), code);
    return scene;
}

// Records the text of each "QRCodeScanned" notification the default centre posts, one entry per
// post, so a repeated post shows up as a second entry.
struct Scanned {
    Scanned() {
        connection =
            QObject::connect(&platform::NotificationCenter::defaultCenter(), &platform::NotificationCenter::notified,
                             [this](const QString& name, const QVariant& object) {
                                 if (name == "QRCodeScanned") texts.push_back(object.toString().toStdString());
                             });
    }
    // The connected lambda captures `this`, so the connection is dropped here before the texts it
    // writes to go away.
    ~Scanned() { QObject::disconnect(connection); }
    std::vector<std::string> texts;
    QMetaObject::Connection connection;
};

class CameraTest : public ParentScreenTest {
protected:
    // A scanner on a fed source that the test keeps a pointer to.
    std::unique_ptr<CameraQRScanner> fedScanner() {
        // The scanner takes ownership of the source; the raw pointer kept in `source` stays usable
        // only while that scanner lives.
        auto fed = std::make_unique<FedFrameSource>();
        source = fed.get();
        return std::make_unique<CameraQRScanner>(std::move(fed));
    }
    FedFrameSource* source = nullptr;
    Scanned scanned;
};

// A bare code, a code inside a scene, a blank white page and a null image: only the first two give
// the payload back.
TEST_F(CameraTest, DecodesTheEnrolmentPayloadFromAQRImage) {
    EXPECT_EQ(platform::decodeQRCode(qrImage(payload)), payload);
    EXPECT_EQ(platform::decodeQRCode(inAScene(qrImage(payload))), payload);
    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(platform::decodeQRCode(blank), std::nullopt);
    EXPECT_EQ(platform::decodeQRCode(QImage()), std::nullopt);
}

TEST_F(CameraTest, DecodesTheCodeTheChildDeviceDraws) {
    const auto drawn = child::QRCodeImage::generateQRCode(QString::fromStdString(payload));
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(platform::decodeQRCode(*drawn), payload);
    EXPECT_EQ(platform::decodeQRCode(inAScene(*drawn)), payload) << "as the camera sees the child's screen";

    // And through the scanner, as the scanner screen receives it.
    auto scanner = fedScanner();
    // The screen is handed nothing of the scanner; the decoded code can reach it only through the
    // notification the scanner posts.
    ScannerViewModel screen;
    scanner->startScanning();
    // The scanner starts its source on a later turn of the loop, so the frame is fed only after
    // this.
    loop.runPending();
    source->feed(inAScene(*drawn));
    // Decoding does not finish within feed(), so the test waits until the screen leaves its camera
    // state.
    ASSERT_TRUE(runUntil([&] { return screen.state() != ScannerViewModel::State::Camera; }));
    EXPECT_EQ(screen.deviceName(), "Zoë's iPad");
    EXPECT_FALSE(screen.showError());
}

// A DataMatrix code drawn with a 20-pixel white border; the decoder must report nothing for it.
TEST_F(CameraTest, OnlyQRCodesAreRead) {
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::DataMatrix).encode(std::string("hello"), 200, 200);
    QImage image(matrix.width() + 40, matrix.height() + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y)) image.setPixel(x + 20, y + 20, qRgb(0, 0, 0));
    EXPECT_EQ(platform::decodeQRCode(image), std::nullopt);
}

TEST_F(CameraTest, ACodePostsOneNotificationAndStopsTheSource) {
    auto scanner = fedScanner();
    scanner->startScanning();
    // startScanning() only queues the start; the source stays off until the loop runs.
    EXPECT_FALSE(source->isRunning()) << "the camera comes up on a later turn, after the screen";
    loop.runPending();
    ASSERT_TRUE(source->isRunning());
    source->feed(inAScene(qrImage(payload)));
    ASSERT_TRUE(runUntil([&] { return !scanned.texts.empty(); }));
    EXPECT_EQ(scanned.texts, std::vector<std::string>{payload});
    // After the first code the scanner stops its source and itself, before any further frame
    // arrives.
    EXPECT_FALSE(source->isRunning());
    EXPECT_FALSE(scanner->isScanning());
    // A frame fed after the stop starts no decode, so no second notification can follow.
    source->feed(qrImage(payload));
    EXPECT_FALSE(scanner->isDecoding());
    loop.runPending();
    EXPECT_EQ(scanned.texts.size(), 1u) << "holding the camera on the same code reads nothing more";
}

// A stop before the queued start has run cancels it, so the camera is never started.
TEST_F(CameraTest, AStopBeforeTheStartHasRunLeavesTheCameraOff) {
    auto scanner = fedScanner();
    scanner->startScanning();
    scanner->stopScanning();
    loop.runPending();
    EXPECT_FALSE(source->isRunning());
    EXPECT_EQ(source->startCount(), 0);
    // Start, stop, start: exactly one start reaches the camera.
    scanner->startScanning();
    scanner->stopScanning();
    scanner->startScanning();
    loop.runPending();
    EXPECT_TRUE(source->isRunning());
    EXPECT_EQ(source->startCount(), 1);
}

// The stop comes while a decode is still in flight; the code that decode then finds must post
// nothing.
TEST_F(CameraTest, ACodeDecodedAfterAStopIsDropped) {
    auto scanner = fedScanner();
    scanner->startScanning();
    loop.runPending();
    source->feed(qrImage(payload));
    ASSERT_TRUE(scanner->isDecoding());
    scanner->stopScanning();
    ASSERT_TRUE(runUntil([&] { return !scanner->isDecoding(); }));
    // Runs anything the finished decode queued, so a late notification would be caught here.
    loop.runPending();
    EXPECT_TRUE(scanned.texts.empty());
}

// A grey frame with no code finishes its decode, leaves the source running and still becomes the
// preview frame.
TEST_F(CameraTest, FramesWithoutACodeKeepScanning) {
    auto scanner = fedScanner();
    scanner->startScanning();
    loop.runPending();
    QImage blank(320, 240, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    source->feed(blank);
    ASSERT_TRUE(runUntil([&] { return !scanner->isDecoding(); }));
    EXPECT_TRUE(source->isRunning());
    EXPECT_FALSE(scanner->latestFrame().isNull()) << "the preview shows the frame";
    source->feed(qrImage(payload));
    ASSERT_TRUE(runUntil([&] { return !scanned.texts.empty(); }));
}

// A real camera wins; without one, an existing folder gives the image-file source, and a missing
// path or an empty one gives none.
TEST_F(CameraTest, TheCameraIsUsedWhenOneExistsElseTheImagesSetting) {
    QTemporaryDir dir;
    using Kind = platform::CameraSourceKind;
    EXPECT_EQ(platform::chooseCameraSource(true, dir.path()), Kind::videoInput);
    EXPECT_EQ(platform::chooseCameraSource(false, dir.path()), Kind::imageFiles);
    EXPECT_EQ(platform::chooseCameraSource(false, dir.path() + "/missing.png"), Kind::none);
    EXPECT_EQ(platform::chooseCameraSource(false, QString()), Kind::none);
}

// The folder holds a plain grey picture and an empty file with a .png name, neither of which
// decodes.
TEST_F(CameraTest, TheImageFolderStandInFeedsTheScannerScreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage noise(200, 200, QImage::Format_RGB32);
    noise.fill(Qt::darkGray);
    ASSERT_TRUE(noise.save(dir.filePath("1-empty.png")));
    ASSERT_TRUE(QFile(dir.filePath("2-broken.png")).open(QIODevice::WriteOnly));

    auto images = std::make_unique<platform::ImageFileFrameSource>(dir.path());
    auto* imageSource = images.get();
    CameraQRScanner scanner(std::move(images));
    ScannerViewModel screen;
    scanner.startScanning();
    loop.runPending();
    ASSERT_TRUE(imageSource->isRunning());
    // Three frame intervals of half a second, each waiting out its decode; neither file stops the
    // source or changes the screen.
    for (int tick = 0; tick < 3; ++tick) {
        loop.advance(0.5s);
        ASSERT_TRUE(runUntil([&] { return !scanner.isDecoding(); }));
    }
    EXPECT_EQ(screen.state(), ScannerViewModel::State::Camera);
    EXPECT_TRUE(imageSource->isRunning()) << "an unreadable file is skipped";

    // The child's code appears in the folder, as the two-device run puts it there.
    ASSERT_TRUE(qrImage(payload).save(dir.filePath("3-child.png")));
    // Up to six intervals, stopping early once the screen leaves its camera state after the new
    // file is read.
    for (int tick = 0; tick < 6 && screen.state() == ScannerViewModel::State::Camera; ++tick) {
        loop.advance(0.5s);
        runUntil([&] { return screen.state() != ScannerViewModel::State::Camera; });
    }
    ASSERT_EQ(screen.state(), ScannerViewModel::State::CodeScanned);
    EXPECT_EQ(screen.scannedCode().toStdString(), payload);
    EXPECT_EQ(screen.deviceName(), "Zoë's iPad");
    EXPECT_FALSE(imageSource->isRunning()) << "the camera stops after a code";
}

TEST_F(CameraTest, ThePreviewStopsItsCameraWhenInactiveOrGone) {
    std::vector<QPointer<FedFrameSource>> made;
    // Each source the factory makes is kept through a QPointer, so a source the preview destroys
    // shows up as null.
    platform::installCameraFrameSourceFactory([&] {
        auto fed = std::make_unique<FedFrameSource>();
        made.emplace_back(fed.get());
        return fed;
    });
    QQmlEngine engine;
    app::addModuleImportPath(engine);
    QQmlComponent component(&engine);
    component.setData("import Norvanta\nCameraPreview { width: 100; height: 100 }", QUrl("qrc:/camera-test.qml"));
    std::unique_ptr<QObject> preview(component.create());
    ASSERT_TRUE(preview) << component.errorString().toStdString();
    loop.runPending();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->isRunning());

    // Going inactive must leave no running camera, whether the source is destroyed or only
    // stopped.
    preview->setProperty("active", false);
    EXPECT_TRUE(made[0].isNull() || !made[0]->isRunning());
    preview->setProperty("active", true);
    loop.runPending();
    // Going active again makes a second source through the factory rather than restarting the
    // first.
    ASSERT_EQ(made.size(), 2u) << "each showing builds a new capture session";
    EXPECT_TRUE(made[1]->isRunning());
    preview.reset();
    EXPECT_TRUE(made[1].isNull());
    // Resets the factory so that tests run later get the default sources again.
    platform::installCameraFrameSourceFactory({});
}

TEST_F(CameraTest, WithNothingToShowThePreviewIsEmptyAndNothingFails) {
    // The factory hands back a null source, as when no camera and no image folder exist; the
    // preview must stay empty through inactive, active and a loop turn without failing.
    platform::installCameraFrameSourceFactory([] { return std::unique_ptr<platform::CameraFrameSource>(); });
    platform::CameraPreview preview;
    preview.setActive(false);
    preview.setActive(true);
    loop.runPending();
    EXPECT_FALSE(preview.hasSource());
    EXPECT_FALSE(preview.isScanning() && preview.hasSource());
    platform::installCameraFrameSourceFactory({});
}

}  // namespace
}  // namespace norvanta::parent::test
