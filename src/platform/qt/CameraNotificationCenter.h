#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace norvanta::platform {

// The application's in-process notifications: a name and an object, delivered synchronously on
// the main thread to whoever is connected at the moment of posting. The camera uses it to hand a
// scanned code to the screen that shows it, which listens only while its camera is on screen.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    static NotificationCenter& defaultCenter();

    // Call on the main thread.
    void post(const QString& name, const QVariant& object = {}) { emit notified(name, object); }

signals:
    void notified(const QString& name, const QVariant& object);
};

// Posted with the text of a QR code the camera read (a QString) as its object.
inline constexpr auto qrCodeScannedNotification = "QRCodeScanned";

}  // namespace norvanta::platform
