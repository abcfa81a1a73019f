#pragma once

#include <QImage>

#include <optional>
#include <string>

namespace norvanta::platform {

// The text of the first QR code found in a camera frame or image, or none. Other symbologies are
// not looked for, and a code whose text cannot be read is treated as no code; without the codes
// module (CodesOnDemand.h) no code is found. Safe to call on any thread.
std::optional<std::string> decodeQRCode(const QImage& frame);

}  // namespace norvanta::platform
