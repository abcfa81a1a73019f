// The codes module itself (see CodesModule.h): built as a shared module of its own, never linked
// into an executable.

#include "platform/qt/CodesModule.h"

// Results give their text as UTF-8 (the library's coming default) rather than as wide text.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <exception>

namespace norvanta::platform::codes {

namespace {

// Decoding needs only a few pictures a second; converting every frame of a 30 Hz camera would
// only keep the main thread busy.
constexpr qint64 minimumFrameGapMicroseconds = 100'000;

// The writer's scale of error-correction levels runs 0 to 8; for QR codes 3 and 4 are level M.
constexpr int writerLevelM = 4;

// A camera that cannot be opened delivers no frame and reports nothing: the preview simply stays
// empty.
class QtVideoInput final : public VideoInput {
public:
    QtVideoInput(const QCameraDevice& device, FrameCallback onFrame) : camera_(device), onFrame_(std::move(onFrame)) {
        session_.setCamera(&camera_);
        session_.setVideoSink(&sink_);
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &sink_,
                         [this](const QVideoFrame& frame) { onVideoFrame(frame); });
    }
    ~QtVideoInput() override { stop(); }

    void start() override {
        if (running_) {
            return;
        }
        running_ = true;
        lastFrameTime_ = -1;
        camera_.start();
    }

    void stop() override {
        running_ = false;
        camera_.stop();
    }

private:
    void onVideoFrame(const QVideoFrame& frame) {
        if (!running_ || !frame.isValid()) {
            return;
        }
        const qint64 time = frame.startTime();
        if (time >= 0 && lastFrameTime_ >= 0 && time - lastFrameTime_ < minimumFrameGapMicroseconds) {
            return;
        }
        lastFrameTime_ = time;
        const QImage image = frame.toImage();
        if (!image.isNull() && onFrame_) {
            onFrame_(image);
        }
    }

    // Declared in the order the session needs them; they go in the reverse one.
    QMediaCaptureSession session_;
    QCamera camera_;
    QVideoSink sink_;
    FrameCallback onFrame_;
    bool running_ = false;
    qint64 lastFrameTime_ = -1;  // microseconds, of the last frame passed on
};

class ModuleCodes final : public Codes {
public:
    std::optional<std::string> decodeQRCode(const QImage& frame) const override {
        if (frame.isNull()) {
            return std::nullopt;
        }
        // The decoder reads luminance; a frame in any other format is converted once here.
        const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                    static_cast<int>(grey.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setMaxNumberOfSymbols(1);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid() || result.format() != ZXing::BarcodeFormat::QRCode) {
            return std::nullopt;
        }
        return result.text();
    }

    std::optional<QRMatrix> encodeQRCode(const std::string& text, int quietZoneModules) const override {
        ZXing::BitMatrix matrix;
        try {
            matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                         .setEncoding(ZXing::CharacterSet::UTF8)
                         .setEccLevel(writerLevelM)
                         .setMargin(quietZoneModules)
                         .encode(text, 0, 0);
        } catch (const std::exception&) {
            return std::nullopt;  // empty, or too long for a QR code at this level
        }
        const int side = matrix.width();
        if (side <= 0 || matrix.height() != side) {
            return std::nullopt;
        }
        QRMatrix result;
        result.side = side;
        result.dark.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                result.dark[static_cast<std::size_t>(y) * side + x] = matrix.get(x, y) ? 1 : 0;
            }
        }
        return result;
    }

    bool hasVideoInput() const override { return !QMediaDevices::defaultVideoInput().isNull(); }

    std::unique_ptr<VideoInput> openVideoInput(FrameCallback onFrame) const override {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            return nullptr;
        }
        return std::make_unique<QtVideoInput>(device, std::move(onFrame));
    }
};

}  // namespace

}  // namespace norvanta::platform::codes

extern "C" __attribute__((visibility("default"))) const norvanta::platform::codes::Codes* norvanta_codes(int version) {
    using namespace norvanta::platform::codes;
    if (version != interfaceVersion) {
        return nullptr;
    }
    static const ModuleCodes instance;
    return &instance;
}
