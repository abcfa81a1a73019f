#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The spokes of a spinner: `count` rounded bars around the centre of a circle of `diameter`, at
// the top of the item, centred across it. The spoke at `step` is drawn in full and each one behind
// it, counting back clockwise, fainter by `fade`. One painted item for all the spokes: a spinner is
// part of every loading view, and an item per spoke, each with its own bindings, made the first
// frame of a loading screen later (see docs/startup.md).
class SpinnerSpokes : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY shapeChanged)
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY stepChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal diameter READ diameter WRITE setDiameter NOTIFY shapeChanged)
    // The width and the length of a spoke, as parts of the diameter.
    Q_PROPERTY(qreal spokeWidth READ spokeWidth WRITE setSpokeWidth NOTIFY shapeChanged)
    Q_PROPERTY(qreal spokeLength READ spokeLength WRITE setSpokeLength NOTIFY shapeChanged)
    Q_PROPERTY(qreal fade READ fade WRITE setFade NOTIFY shapeChanged)

public:
    explicit SpinnerSpokes(QQuickItem* parent = nullptr);

    int count() const { return count_; }
    void setCount(int count);
    int step() const { return step_; }
    void setStep(int step);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal diameter() const { return diameter_; }
    void setDiameter(qreal diameter);
    qreal spokeWidth() const { return spokeWidth_; }
    void setSpokeWidth(qreal width);
    qreal spokeLength() const { return spokeLength_; }
    void setSpokeLength(qreal length);
    qreal fade() const { return fade_; }
    void setFade(qreal fade);

    // The opacity of spoke `index` (0 at the top, then clockwise) while `step` leads.
    static qreal spokeOpacity(int index, int step, int count, qreal fade);

    void paint(QPainter* painter) override;

signals:
    void shapeChanged();
    void stepChanged();
    void colorChanged();

private:
    // Sets one of the values the spokes' shape follows, and draws them again.
    template <typename T>
    void setShape(T& field, T value);

    int count_ = 0;
    int step_ = 0;
    QColor color_;
    qreal diameter_ = 0;
    qreal spokeWidth_ = 0;
    qreal spokeLength_ = 0;
    qreal fade_ = 0;
};

}  // namespace norvanta::app
