#pragma once

// The interface of the codes module: QR codes (reading and drawing, through ZXing) and the
// machine's video input (through Qt Multimedia), in a shared module the application opens the
// first time it needs one of them (see CodesOnDemand.h).
//
// Those libraries and theirs (audio decoders, the sound server's client, ...) would otherwise be
// mapped and relocated before main(), while nothing before the first frame reads or draws a code.
// Everything here is header-only and every class is abstract, so that the module and the
// application share no symbol of their own: the module needs nothing from the executable, which
// exports nothing, and only Qt's and the C++ library's shared libraries are common to both.

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvanta::platform::codes {

// The machine's default video input, as the module opened it. Frames reach the callback given at
// opening on the thread that opened the input, and only between start() and stop(), at most a few
// a second (decoding needs no more). Call everything on the thread that opened it.
class VideoInput {
public:
    virtual ~VideoInput() {}
    virtual void start() = 0;
    virtual void stop() = 0;
};

using FrameCallback = std::function<void(const QImage& frame)>;

// The modules of a square QR code, quiet zone included: `side` rows of `side` entries, top row
// first, 1 for a dark module and 0 for a light one.
struct QRMatrix {
    int side = 0;
    std::vector<unsigned char> dark;
};

class Codes {
public:
    virtual ~Codes() {}

    // The text of the first QR code found in the image, or none. Other symbologies are not looked
    // for, and a code whose text cannot be read is treated as no code. Safe on any thread.
    virtual std::optional<std::string> decodeQRCode(const QImage& frame) const = 0;

    // The QR code of UTF-8 text at error-correction level M with a quiet zone of the given number
    // of modules; none when the text is empty or does not fit a QR code. Safe on any thread.
    virtual std::optional<QRMatrix> encodeQRCode(const std::string& text, int quietZoneModules) const = 0;

    // Whether the machine has a video input at all.
    virtual bool hasVideoInput() const = 0;
    // The default video input, not yet started; null when there is none.
    virtual std::unique_ptr<VideoInput> openVideoInput(FrameCallback onFrame) const = 0;
};

// Raised whenever the classes above change, so that an application never uses a module built
// against another version of them.
inline constexpr int interfaceVersion = 1;

// The module's one exported symbol: `extern "C" const Codes* norvanta_codes(int version)`, which
// returns the module's single instance (never deleted), or null when `version` is not the one the
// module was built with.
inline constexpr const char* entryPointName = "norvanta_codes";
using EntryPoint = const Codes* (*)(int version);

}  // namespace norvanta::platform::codes
