#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// A vector picture (SVG) of the application's resources, drawn at the item's size: the whole
// picture, centred, when `crop` is false; filling the item and cropped where it overflows when it
// is true. Drawn by the SVG image plugin, named outright: an Image would first look for every
// image-format plugin and load them on the way to the first frame of a screen with the logo; and
// the SVG library, linked, would load with every start, also with those whose first screen shows
// no picture (see docs/startup.md). A picture that cannot be read draws nothing (and says so once
// in the log).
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
    QString file_;
    QSizeF pictureSize_;
    // The picture at the size it was last drawn, in device pixels.
    QImage drawn_;
};

}  // namespace norvanta::app
