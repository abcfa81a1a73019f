#pragma once

#include "platform/qt/CameraFrameSource.h"

#include <QImage>

namespace norvanta::platform {

// Frames handed over by whoever owns the source, one feed() at a time: the source tests drive.
class FedFrameSource final : public CameraFrameSource {
    Q_OBJECT

public:
    using CameraFrameSource::CameraFrameSource;
    void start() override {
        running_ = true;
        ++starts_;
    }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    int startCount() const { return starts_; }
    // Delivers the frame while the source runs; drops it otherwise, as a stopped camera would.
    void feed(const QImage& frame) {
        if (running_) emit frameAvailable(frame);
    }

private:
    bool running_ = false;
    int starts_ = 0;
};

}  // namespace norvanta::platform
