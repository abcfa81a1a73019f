/*
 * Builds the frame sources a QR scanner draws on, and the choice between them.
 * makeCameraFrameSource() first asks a process-wide factory, which
 * installCameraFrameSourceFactory() replaces. Without one, it lets chooseCameraSource() pick
 * between the codes module's video input and the image files named by an environment variable.
 * VideoInputFrameSource opens its input on the first start and forwards each frame as
 * frameAvailable. ImageFileFrameSource runs a timer that lists the files again on every tick and
 * emits the next image that can be read.
 */
#include "platform/qt/CameraFrameSource.h"

#include "platform/qt/CodesOnDemand.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

#include <algorithm>

namespace norvanta::platform {

namespace {

// A function-local static, so every call shares one factory, built on first use; an empty
// std::function means none is installed.
CameraFrameSourceFactory& installedFactory() {
    static CameraFrameSourceFactory factory;
    return factory;
}

}  // namespace

VideoInputFrameSource::VideoInputFrameSource(QObject* parent) : CameraFrameSource(parent) {}

VideoInputFrameSource::~VideoInputFrameSource() { stop(); }

bool VideoInputFrameSource::exists() {
    const codes::Codes* module = codesModule();
    return module != nullptr && module->hasVideoInput();
}

void VideoInputFrameSource::start() {
    if (running_) {
        return;
    }
    // The input is kept after stop(), so only the first successful start opens one and later
    // starts reuse it.
    if (!input_) {
        const codes::Codes* module = codesModule();
        if (module == nullptr) {
            return;
        }
        // The input goes before this object does, and with it every call of the callback.
        input_ = module->openVideoInput([this](const QImage& frame) { emit frameAvailable(frame); });
        // With no default device openVideoInput gives null; running_ stays false, so a later
        // start() tries again.
        if (!input_) {
            return;
        }
    }
    running_ = true;
    input_->start();
}

// Stopping keeps input_, so the frame callback still points at this object until the destructor
// releases it.
void VideoInputFrameSource::stop() {
    running_ = false;
    if (input_) {
        input_->stop();
    }
}

ImageFileFrameSource::ImageFileFrameSource(QString path, QObject* parent)
    : CameraFrameSource(parent), path_(std::move(path)) {}

ImageFileFrameSource::~ImageFileFrameSource() { stop(); }

// A path naming a file gives that file alone, whatever its extension; a path that is neither a
// file nor a folder gives an empty list.
QStringList ImageFileFrameSource::imageFiles() const {
    const QFileInfo info(path_);
    if (info.isFile()) {
        return {info.absoluteFilePath()};
    }
    if (!info.isDir()) {
        return {};
    }
    QStringList patterns;
    // One pattern per format Qt can read, for instance "png" becomes "*.png".
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    QDir dir(info.absoluteFilePath());
    QFileInfoList entries = dir.entryInfoList(patterns, QDir::Files | QDir::Readable);
    QCollator collator;
    collator.setNumericMode(true);
    // For example, b.png written after a.png comes first; with equal times, numeric collation puts
    // img2.png before img10.png.
    std::sort(entries.begin(), entries.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime writtenA = a.lastModified();
        const QDateTime writtenB = b.lastModified();
        if (writtenA != writtenB) return writtenA > writtenB;
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    QStringList files;
    for (const QFileInfo& entry : entries) {
        files << entry.absoluteFilePath();
    }
    return files;
}

void ImageFileFrameSource::start() {
    if (timer_) {
        return;
    }
    // Clearing the newest-file record makes the first showNextImage() treat the front of the list
    // as new and begin at index 0.
    next_ = 0;
    newest_.clear();
    newestWritten_ = {};
    // The callback holds only a QPointer, so after this object is destroyed it invalidates its own
    // timer instead of touching freed memory.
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

// timer_ being null is what isRunning() reports, so it is reset as well as invalidated.
void ImageFileFrameSource::stop() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void ImageFileFrameSource::showNextImage() {
    const QStringList files = imageFiles();
    if (!files.isEmpty()) {
        const QDateTime written = QFileInfo(files.front()).lastModified();
        // For example, with files [c, b, a] and next_ at 2, a new file d gives [d, c, b, a]; the
        // front changed, so next_ returns to 0 and d is shown.
        if (files.front() != newest_ || written != newestWritten_) {
            newest_ = files.front();
            newestWritten_ = written;
            next_ = 0;
        }
    }
    // At most one pass over the list, skipping files that do not load; the loop also ends as soon
    // as timer_ is null.
    for (qsizetype tried = 0; tried < files.size() && timer_; ++tried) {
        // The modulo keeps the index inside a list that shrank since the last tick; next_ 4 with
        // three files picks index 1.
        const QString file = files.at(next_ % files.size());
        next_ = (next_ + 1) % files.size();
        const QImage image(file);
        if (!image.isNull()) {
            emit frameAvailable(image);
            return;
        }
    }
}

// A video input wins even when the setting names images.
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
    // An installed factory's result is returned as it is, null included.
    if (const auto& factory = installedFactory()) {
        return factory();
    }
    // An unset variable reads as empty, so without a video input the result is none.
    const QString setting = qEnvironmentVariable(cameraImagesVariable);
    switch (chooseCameraSource(VideoInputFrameSource::exists(), setting)) {
    case CameraSourceKind::videoInput: return std::make_unique<VideoInputFrameSource>();
    case CameraSourceKind::imageFiles: return std::make_unique<ImageFileFrameSource>(setting);
    case CameraSourceKind::none: break;
    }
    return nullptr;
}

// Assigning an empty factory makes makeCameraFrameSource() choose by the machine again.
void installCameraFrameSourceFactory(CameraFrameSourceFactory factory) { installedFactory() = std::move(factory); }

}  // namespace norvanta::platform
