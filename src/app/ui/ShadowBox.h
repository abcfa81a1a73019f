#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace norvanta::app {

// The soft shadow of a rounded rectangle: placed over the shape it belongs to (same geometry),
// it paints the shape's silhouette in `color`, blurred by `radius` and moved by the offsets,
// outside its own bounds. The blur is a Gaussian with a standard deviation of half the radius,
// approximated by three box blurs.
//
// Only the corners and edges are blurred, into a small image that holds one line of the straight
// middle each way; the item draws it in nine pieces and stretches that line, so a shadow costs the
// same few kilobytes whether the shape is a button or a card as tall as a long list.
class ShadowBox : public QQuickItem {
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

    // Draws the shadow with `painter`, the item's top left at the origin: the same pixels the
    // window shows at a scale of one.
    void paint(QPainter* painter) const;

signals:
    void changed();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void invalidate();

    QColor color_ = QColor(0, 0, 0, 51);
    qreal radius_ = 10;
    qreal offsetX_ = 0;
    qreal offsetY_ = 0;
    qreal cornerRadius_ = 0;
};

}  // namespace norvanta::app
