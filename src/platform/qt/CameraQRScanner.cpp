/*
 * Connects a frame source to the QR decoder and the notification center. startScanning() queues
 * the source's start on the main queue, tagged with the current run. onFrame() stores each frame
 * and sends at most one at a time to the global queue for decoding. The result comes back on the
 * main queue to onDecoded(), which posts the code. All three paths compare their run against run_,
 * so work from an earlier start or stop is dropped.
 */
#include "platform/qt/CameraQRScanner.h"

#include "platform/qt/CameraNotificationCenter.h"
#include "platform/qt/CameraQRDecoder.h"

#include <QPointer>

namespace norvanta::platform {

CameraQRScanner::CameraQRScanner(std::unique_ptr<CameraFrameSource> source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    if (source_) {
        connect(source_.get(), &CameraFrameSource::frameAvailable, this, &CameraQRScanner::onFrame);
    }
}

CameraQRScanner::~CameraQRScanner() { stopScanning(); }

void CameraQRScanner::startScanning() {
    if (wanted_) {
        return;
    }
    wanted_ = true;
    // For example, a start makes run 1; a stop before the queued block runs makes it 2, so the
    // block sees a mismatch and leaves the source off.
    const std::uint64_t run = ++run_;
    // Bringing a camera up takes a while; the screen appears first.
    const QPointer<CameraQRScanner> self(this);
    mainQueue().async([self, run] {
        if (!self || !self->wanted_ || self->run_ != run || !self->source_) {
            return;
        }
        self->source_->start();
    });
}

void CameraQRScanner::stopScanning() {
    wanted_ = false;
    // The counter moves even when nothing is running, so a decode still in flight is dropped on
    // its return.
    ++run_;
    if (source_) {
        source_->stop();
    }
}

void CameraQRScanner::onFrame(const QImage& frame) {
    if (!wanted_) {
        return;
    }
    latestFrame_ = frame;
    emit latestFrameChanged();
    // Frames arriving while a decode is pending still update the preview but are not decoded.
    if (decoding_) {
        return;
    }
    decoding_ = true;
    const std::uint64_t run = run_;
    const QPointer<CameraQRScanner> self(this);
    globalQueue().async([self, run, frame] {
        std::optional<std::string> code = decodeQRCode(frame);
        mainQueue().async([self, run, code = std::move(code)] {
            if (self) {
                self->onDecoded(run, code);
            }
        });
    });
}

void CameraQRScanner::onDecoded(std::uint64_t run, std::optional<std::string> code) {
    // Cleared before the checks, so a dropped result still frees the scanner to decode in a later
    // run.
    decoding_ = false;
    if (!code || !wanted_ || run != run_) {
        return;
    }
    // Stopping first means listeners of the notification already see isScanning() false and the
    // source stopped.
    stopScanning();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(qrCodeScannedNotification),
                                             QString::fromStdString(*code));
}

}  // namespace norvanta::platform
