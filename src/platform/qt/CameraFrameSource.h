#pragma once

#include "platform/Dispatch.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace norvanta::platform {

namespace codes {
class VideoInput;
}

// Where the QR scanner's pictures come from. A source delivers frames on the main thread, and
// only between start() and stop(); both are called on the main thread and may be repeated.
class CameraFrameSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

signals:
    void frameAvailable(const QImage& frame);
};

// The machine's default video input, through Qt Multimedia in the codes module (CodesOnDemand.h). A
// camera that cannot be opened delivers no frame and reports nothing: the preview simply stays
// empty. Without the module there is no video input.
class VideoInputFrameSource final : public CameraFrameSource {
    Q_OBJECT

public:
    explicit VideoInputFrameSource(QObject* parent = nullptr);
    ~VideoInputFrameSource() override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return running_; }

    // Whether the machine has a video input at all.
    static bool exists();

private:
    // Opened on the first start, with the machine's default input of that moment.
    std::unique_ptr<codes::VideoInput> input_;
    bool running_ = false;
};

// The stand-in for a camera on a machine without one: the image file named by the setting, or
// every image of the folder it names, shown one after another every half second, the most
// recently written first. Each start begins with the newest image, and an image written while
// running is shown next (the folder is read again each time): a folder that keeps an earlier
// screenshot beside the current one never shows the earlier first. A file that cannot be read is
// skipped.
class ImageFileFrameSource final : public CameraFrameSource {
    Q_OBJECT

public:
    static constexpr double frameInterval = 0.5;

    explicit ImageFileFrameSource(QString path, QObject* parent = nullptr);
    ~ImageFileFrameSource() override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return timer_ != nullptr; }
    const QString& path() const { return path_; }

    // The image files the path names now, in the order they are shown: newest first (by the time
    // each was last written), then by name.
    QStringList imageFiles() const;

private:
    void showNextImage();

    QString path_;
    std::shared_ptr<Timer> timer_;
    qsizetype next_ = 0;
    // The newest file when the folder was last read, and when it was written: a change starts the
    // round again from it.
    QString newest_;
    QDateTime newestWritten_;
};

// The setting that names an image file or folder for machines without a camera.
inline constexpr const char* cameraImagesVariable = "NORVANTA_CAMERA_IMAGES";

enum class CameraSourceKind { videoInput, imageFiles, none };
// The real camera whenever one exists; else the images the setting names, when it names an
// existing file or folder; else nothing.
CameraSourceKind chooseCameraSource(bool hasVideoInput, const QString& imagesSetting);

// A new source for a scanner: the installed factory's, else the one chooseCameraSource() picks
// for this machine. Null when there is nothing to show.
using CameraFrameSourceFactory = std::function<std::unique_ptr<CameraFrameSource>()>;
std::unique_ptr<CameraFrameSource> makeCameraFrameSource();
// Installs a factory (an empty one restores the machine's). For tests.
void installCameraFrameSourceFactory(CameraFrameSourceFactory factory);

}  // namespace norvanta::platform
