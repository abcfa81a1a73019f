#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace norvanta::platform {

// Captures Qt's warnings while it lives (QML's binding loops among them, which reach the message
// log whatever engine raised them), and hands each on to the handler that was there before. The
// Qt side's counterpart of LogCapture, for tests; one at a time.
class QtWarningCapture {
public:
    QtWarningCapture() {
        instance = this;
        previous_ = qInstallMessageHandler(&QtWarningCapture::handle);
    }
    ~QtWarningCapture() {
        qInstallMessageHandler(previous_);
        instance = nullptr;
    }
    QtWarningCapture(const QtWarningCapture&) = delete;
    QtWarningCapture& operator=(const QtWarningCapture&) = delete;

    QStringList lines() const {
        const QMutexLocker lock(&mutex_);
        return lines_;
    }
    // The warnings that contain `text`.
    QStringList containing(const QString& text) const { return lines().filter(text); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (QtWarningCapture* capture = instance) {
            if (type == QtWarningMsg) {
                const QMutexLocker lock(&capture->mutex_);
                capture->lines_.append(message);
            }
            if (capture->previous_) capture->previous_(type, context, message);
        }
    }

    static inline QtWarningCapture* instance = nullptr;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
};

}  // namespace norvanta::platform
