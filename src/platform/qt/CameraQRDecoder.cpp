#include "platform/qt/CameraQRDecoder.h"

// Results give their text as UTF-8 (the library's coming default) rather than as wide text.
#define ZX_USE_UTF8 1
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

namespace norvanta::platform {

std::optional<std::string> decodeQRCode(const QImage& frame) {
    if (frame.isNull()) {
        return std::nullopt;
    }
    // The decoder reads luminance; a frame in any other format is converted once here.
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid() || result.format() != ZXing::BarcodeFormat::QRCode) {
        return std::nullopt;
    }
    return result.text();
}

}  // namespace norvanta::platform
