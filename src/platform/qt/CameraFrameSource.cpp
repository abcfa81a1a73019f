#include "platform/qt/CameraFrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace norvanta::platform {

namespace {

// Decoding needs only a few pictures a second; converting every frame of a 30 Hz camera would
// only keep the main thread busy.
constexpr qint64 minimumFrameGapMicroseconds = 100'000;

CameraFrameSourceFactory& installedFactory() {
    static CameraFrameSourceFactory factory;
    return factory;
}

}  // namespace

VideoInputFrameSource::VideoInputFrameSource(QObject* parent) : CameraFrameSource(parent) {}

VideoInputFrameSource::~VideoInputFrameSource() { stop(); }

bool VideoInputFrameSource::exists() { return !QMediaDevices::defaultVideoInput().isNull(); }

void VideoInputFrameSource::start() {
    if (running_) {
        return;
    }
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        return;
    }
    if (!camera_) {
        session_ = std::make_unique<QMediaCaptureSession>();
        camera_ = std::make_unique<QCamera>(device);
        sink_ = std::make_unique<QVideoSink>();
        session_->setCamera(camera_.get());
        session_->setVideoSink(sink_.get());
        connect(sink_.get(), &QVideoSink::videoFrameChanged, this, &VideoInputFrameSource::onVideoFrame);
    }
    running_ = true;
    lastFrameTime_ = -1;
    camera_->start();
}

void VideoInputFrameSource::stop() {
    running_ = false;
    if (camera_) {
        camera_->stop();
    }
}

void VideoInputFrameSource::onVideoFrame(const QVideoFrame& frame) {
    if (!running_ || !frame.isValid()) {
        return;
    }
    const qint64 time = frame.startTime();
    if (time >= 0 && lastFrameTime_ >= 0 && time - lastFrameTime_ < minimumFrameGapMicroseconds) {
        return;
    }
    lastFrameTime_ = time;
    const QImage image = frame.toImage();
    if (!image.isNull()) {
        emit frameAvailable(image);
    }
}

ImageFileFrameSource::ImageFileFrameSource(QString path, QObject* parent)
    : CameraFrameSource(parent), path_(std::move(path)) {}

ImageFileFrameSource::~ImageFileFrameSource() { stop(); }

QStringList ImageFileFrameSource::imageFiles() const {
    const QFileInfo info(path_);
    if (info.isFile()) {
        return {info.absoluteFilePath()};
    }
    if (!info.isDir()) {
        return {};
    }
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    QDir dir(info.absoluteFilePath());
    QStringList names = dir.entryList(patterns, QDir::Files | QDir::Readable);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QStringList files;
    for (const QString& name : names) {
        files << dir.absoluteFilePath(name);
    }
    return files;
}

void ImageFileFrameSource::start() {
    if (timer_) {
        return;
    }
    const QPointer<ImageFileFrameSource> self(this);
    timer_ = Timer::scheduled(Seconds(frameInterval), true, [self](Timer& timer) {
        if (!self) {
            timer.invalidate();
            return;
        }
        self->showNextImage();
    });
    // The first picture at once, as a camera's preview would.
    showNextImage();
}

void ImageFileFrameSource::stop() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void ImageFileFrameSource::showNextImage() {
    const QStringList files = imageFiles();
    for (qsizetype tried = 0; tried < files.size() && timer_; ++tried) {
        const QString file = files.at(next_ % files.size());
        next_ = (next_ + 1) % files.size();
        const QImage image(file);
        if (!image.isNull()) {
            emit frameAvailable(image);
            return;
        }
    }
}

CameraSourceKind chooseCameraSource(bool hasVideoInput, const QString& imagesSetting) {
    if (hasVideoInput) {
        return CameraSourceKind::videoInput;
    }
    if (!imagesSetting.isEmpty() && QFileInfo::exists(imagesSetting)) {
        return CameraSourceKind::imageFiles;
    }
    return CameraSourceKind::none;
}

std::unique_ptr<CameraFrameSource> makeCameraFrameSource() {
    if (const auto& factory = installedFactory()) {
        return factory();
    }
    const QString setting = qEnvironmentVariable(cameraImagesVariable);
    switch (chooseCameraSource(VideoInputFrameSource::exists(), setting)) {
    case CameraSourceKind::videoInput: return std::make_unique<VideoInputFrameSource>();
    case CameraSourceKind::imageFiles: return std::make_unique<ImageFileFrameSource>(setting);
    case CameraSourceKind::none: break;
    }
    return nullptr;
}

void installCameraFrameSourceFactory(CameraFrameSourceFactory factory) { installedFactory() = std::move(factory); }

}  // namespace norvanta::platform
