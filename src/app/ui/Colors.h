#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The named colours of every screen. Each is parsed once, on first use, and shared.
namespace palette {
const QColor& brandBlue();
const QColor& brandBlueDeep();
const QColor& brandTeal();
const QColor& brandGold();
const QColor& brandGreen();
const QColor& brandOrange();
const QColor& brandRed();
const QColor& onlineGreen();
const QColor& neutralGray();
const QColor& cardShadow();
}  // namespace palette

// The palette and the colour-from-hex reader for QML: `Colors.brandBlue`, `Colors.hex("1C1C1E")`.
// (Not "Palette": QtQuick already has a type of that name, the controls' palette.)
class Colors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor brandBlue READ brandBlue CONSTANT)
    Q_PROPERTY(QColor brandBlueDeep READ brandBlueDeep CONSTANT)
    Q_PROPERTY(QColor brandTeal READ brandTeal CONSTANT)
    Q_PROPERTY(QColor brandGold READ brandGold CONSTANT)
    Q_PROPERTY(QColor brandGreen READ brandGreen CONSTANT)
    Q_PROPERTY(QColor brandOrange READ brandOrange CONSTANT)
    Q_PROPERTY(QColor brandRed READ brandRed CONSTANT)
    Q_PROPERTY(QColor onlineGreen READ onlineGreen CONSTANT)
    Q_PROPERTY(QColor neutralGray READ neutralGray CONSTANT)
    Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)

public:
    using QObject::QObject;

    QColor brandBlue() const { return palette::brandBlue(); }
    QColor brandBlueDeep() const { return palette::brandBlueDeep(); }
    QColor brandTeal() const { return palette::brandTeal(); }
    QColor brandGold() const { return palette::brandGold(); }
    QColor brandGreen() const { return palette::brandGreen(); }
    QColor brandOrange() const { return palette::brandOrange(); }
    QColor brandRed() const { return palette::brandRed(); }
    QColor onlineGreen() const { return palette::onlineGreen(); }
    QColor neutralGray() const { return palette::neutralGray(); }
    QColor cardShadow() const { return palette::cardShadow(); }

    Q_INVOKABLE QColor hex(const QString& text) const;
    // The colour with its opacity multiplied by `opacity`.
    Q_INVOKABLE QColor opacity(const QColor& color, qreal opacity) const;
};

}  // namespace norvanta::app
