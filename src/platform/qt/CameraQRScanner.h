#pragma once

#include "platform/qt/CameraFrameSource.h"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace norvanta::platform {

// Reads QR codes from a frame source and posts the first one as "QRCodeScanned" (its text as
// the object) on the main thread, stopping the source just before. After a code it stays stopped
// until started again.
//
// Start and stop are serialised on the main thread: startScanning() starts the source on a later
// turn of the main loop, and a stopScanning() made before that turn cancels it, so that a screen
// that leaves before its camera came up never leaves the camera running. Frames are decoded off
// the main thread, one at a time (frames arriving meanwhile only refresh the preview); a result
// that arrives after a stop is dropped.
class CameraQRScanner : public QObject {
    Q_OBJECT

public:
    // A scanner without a source shows nothing and never reads a code.
    explicit CameraQRScanner(std::unique_ptr<CameraFrameSource> source, QObject* parent = nullptr);
    ~CameraQRScanner() override;

    void startScanning();
    void stopScanning();
    // Whether scanning is wanted and has not ended with a code or a stop.
    bool isScanning() const { return wanted_; }
    bool hasSource() const { return source_ != nullptr; }
    // Whether a frame is being decoded; its result has not reached the main thread yet.
    bool isDecoding() const { return decoding_; }
    CameraFrameSource* source() const { return source_.get(); }
    // The last picture of the source, for the preview; null before the first.
    const QImage& latestFrame() const { return latestFrame_; }

signals:
    void latestFrameChanged();

private:
    struct Decoding;
    void onFrame(const QImage& frame);
    void onDecoded(std::uint64_t run, std::optional<std::string> code);

    std::unique_ptr<CameraFrameSource> source_;
    QImage latestFrame_;
    bool wanted_ = false;
    bool decoding_ = false;
    // Moves on with every start and stop; a decode started in an earlier run is dropped.
    std::uint64_t run_ = 0;
};

}  // namespace norvanta::platform
