#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// One corner of a rounded box, cut out: a square whose side is the corner's radius, painted in
// `color` (the colour around the box) except for the quarter circle that belongs to the box. Laid
// over the content at each corner (see RoundedBox), it rounds what the box's rectangular clip
// leaves square. Painted, so it looks the same with every scene-graph backend (also the software
// one the previews use), which a shader mask would not.
class CornerMask : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Qt::Corner corner READ corner WRITE setCorner NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)

public:
    explicit CornerMask(QQuickItem* parent = nullptr);

    Qt::Corner corner() const { return corner_; }
    void setCorner(Qt::Corner corner);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    Qt::Corner corner_ = Qt::TopLeftCorner;
    QColor color_;
};

}  // namespace norvanta::app
