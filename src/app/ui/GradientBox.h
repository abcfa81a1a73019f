#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// A rounded rectangle (a circle when the radius is half its side) filled with a linear gradient
// from its top-leading to its bottom-trailing corner. Painted, so it looks the same with every
// scene-graph backend (also the software one the previews use).
class GradientBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Evenly spaced stops; one colour is a plain fill.
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY colorsChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit GradientBox(QQuickItem* parent = nullptr);

    QList<QColor> colors() const { return colors_; }
    void setColors(const QList<QColor>& colors);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);

    void paint(QPainter* painter) override;

signals:
    void colorsChanged();
    void cornerRadiusChanged();

private:
    QList<QColor> colors_;
    qreal cornerRadius_ = 0;
};

}  // namespace norvanta::app
