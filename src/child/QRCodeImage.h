#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace norvanta::child {

// Draws a text as a square QR code: the text's UTF-8 bytes at error-correction level M, 10 pixels
// per module, scaled into the item without smoothing so that the modules keep sharp edges.
// QRCodeView.qml puts the grey "qrcode" symbol in its place when no code can be made. (Items
// already own `data` and `size`, so the text and the side length are `text` and `codeSize`.)
class QRCodeImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY imageChanged)

public:
    static constexpr int pixelsPerModule = 10;

    explicit QRCodeImage(QQuickItem* parent = nullptr);

    // The QR code of the text, or nothing when the text cannot be encoded (too long, say) or the
    // codes module that draws it is missing.
    static std::optional<QImage> generateQRCode(const QString& text);

    QString text() const { return text_; }
    void setText(const QString& text);
    bool hasCode() const { return image_.has_value(); }
    const std::optional<QImage>& image() const { return image_; }

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void imageChanged();

private:
    QString text_;
    std::optional<QImage> image_;
};

}  // namespace norvanta::child
