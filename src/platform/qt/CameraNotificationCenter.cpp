/*
 * Returns the single process-wide center, created on first use as a function-local static.
 */
#include "platform/qt/CameraNotificationCenter.h"

namespace norvanta::platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

}  // namespace norvanta::platform
