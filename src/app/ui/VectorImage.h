#pragma once

#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

namespace norvanta::app {

// A vector picture (SVG) of the application's resources, drawn at the item's size: the whole
// picture, centred, when `crop` is false; filling the item and cropped where it overflows when it
// is true. Drawn with the SVG renderer directly: an Image would first look for every image-format
// plugin and load them, several milliseconds on the way to the first frame of a screen with the
// logo. A picture that cannot be read draws nothing (and says so once in the log).
class VectorImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool crop READ crop WRITE setCrop NOTIFY cropChanged)
    // Whether the picture was read.
    Q_PROPERTY(bool ready READ ready NOTIFY sourceChanged)

public:
    explicit VectorImage(QQuickItem* parent = nullptr);
    ~VectorImage() override;

    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    bool crop() const { return crop_; }
    void setCrop(bool crop);
    bool ready() const;

    // Where the picture goes in an item of `size`: centred and whole, or covering the item.
    static QRectF placement(const QSizeF& picture, const QSizeF& size, bool crop);

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void cropChanged();

private:
    QUrl source_;
    bool crop_ = false;
    std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace norvanta::app
