#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The soft shadow of a rounded rectangle: placed over the shape it belongs to (same geometry),
// it paints the shape's silhouette in `color`, blurred by `radius` and moved by the offsets,
// outside its own bounds. The blur is a Gaussian with a standard deviation of half the radius,
// approximated by three box blurs.
class ShadowBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY changed)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY changed)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    // How far the item reaches beyond the shape on every side: place it with this margin.
    Q_PROPERTY(qreal margin READ margin NOTIFY changed)

public:
    explicit ShadowBox(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    qreal offsetX() const { return offsetX_; }
    void setOffsetX(qreal offset);
    qreal offsetY() const { return offsetY_; }
    void setOffsetY(qreal offset);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);

    qreal margin() const;

    void paint(QPainter* painter) override;

signals:
    void changed();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void invalidate();

    QColor color_ = QColor(0, 0, 0, 51);
    qreal radius_ = 10;
    qreal offsetX_ = 0;
    qreal offsetY_ = 0;
    qreal cornerRadius_ = 0;
    QImage cache_;
};

}  // namespace norvanta::app
