#define ZX_USE_UTF8 1

#include "child/ChildEnrollmentViewModel.h"
#include "child/QRCodeImage.h"

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

namespace norvanta::child::test {
namespace {

// Our image read back by a standard reader: the text and the error-correction level.
std::optional<std::pair<std::string, std::string>> decode(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return std::pair{result.text(), result.ecLevel()};
}

TEST(QRCodeViewTest, TheImageDecodesBackToTheSameTextAtLevelM) {
    const QString payload = QString::fromStdString(ChildEnrollmentViewModel::qrPayload(
        {"ABC123", "0b7c6f1e-2d4a-4c59-9a8e-3f1d2c4b5a69", "Zoë’s iPad – ÄÖÜ 😀", "ios"}));
    for (const QString& text : {payload, QStringLiteral("hello"), QStringLiteral("https://dns.example/q?id=1")}) {
        const auto image = QRCodeImage::generateQRCode(text);
        ASSERT_TRUE(image.has_value()) << text.toStdString();
        const auto decoded = decode(*image);
        ASSERT_TRUE(decoded.has_value()) << text.toStdString();
        EXPECT_EQ(decoded->first, text.toStdString());
        EXPECT_EQ(decoded->second, "M");
    }
}

TEST(QRCodeViewTest, EachModuleIsTenPixelsAndTheSameTextGivesTheSamePicture) {
    const auto first = QRCodeImage::generateQRCode("same text");
    const auto second = QRCodeImage::generateQRCode("same text");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->width(), first->height());
    EXPECT_EQ(first->width() % QRCodeImage::pixelsPerModule, 0);
    // A version-1 code (21 modules) with its quiet zone, drawn at ten pixels per module.
    EXPECT_EQ(first->width(), (21 + 2) * QRCodeImage::pixelsPerModule);
    // Within a module every pixel has one colour: nothing is smoothed.
    for (int y = 0; y < first->height(); y += QRCodeImage::pixelsPerModule) {
        for (int x = 0; x < first->width(); x += QRCodeImage::pixelsPerModule) {
            const QRgb corner = first->pixel(x, y);
            EXPECT_EQ(first->pixel(x + 9, y + 9), corner);
            EXPECT_TRUE(qGray(corner) == 0 || qGray(corner) == 255);
        }
    }
}

// The encoder makes no code of an empty message; the view then shows its grey symbol.
TEST(QRCodeViewTest, ATextTooLongForACodeOrEmptyGivesNoImage) {
    EXPECT_FALSE(QRCodeImage::generateQRCode(QString()).has_value());
    EXPECT_FALSE(QRCodeImage::generateQRCode(QString(5000, QLatin1Char('x'))).has_value());
    QRCodeImage view;
    view.setText(QString(5000, QLatin1Char('x')));
    EXPECT_FALSE(view.hasCode());
    view.setText("short");
    EXPECT_TRUE(view.hasCode());
}

}  // namespace
}  // namespace norvanta::child::test
