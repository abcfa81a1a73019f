/*
 * Returns none for a null frame without asking for the codes module; otherwise it uses the
 * module's decoder, and a null module means no code.
 */
#include "platform/qt/CameraQRDecoder.h"

#include "platform/qt/CodesOnDemand.h"

namespace norvanta::platform {

std::optional<std::string> decodeQRCode(const QImage& frame) {
    if (frame.isNull()) {
        return std::nullopt;
    }
    const codes::Codes* module = codesModule();
    return module != nullptr ? module->decodeQRCode(frame) : std::nullopt;
}

}  // namespace norvanta::platform
