#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <span>
#include <string_view>

namespace norvanta::app {

// One symbol name of the screens and the glyph of the icon font (cut from Material Icons) that draws it.
struct SymbolGlyph {
    std::string_view name;          // the screens' name, e.g. "envelope.fill"
    std::string_view materialName;  // the font's own name of the glyph, e.g. "email"
    char32_t codePoint;
    int rotation;  // degrees clockwise, where the font only has another direction
};

// Every symbol the screens name, sorted by name.
std::span<const SymbolGlyph> symbolTable();
std::optional<SymbolGlyph> symbolGlyph(std::string_view name);

// The resource path of the icon font inside the QML module.
inline constexpr auto symbolFontResource = ":/Norvanta/NorvantaSymbols.ttf";

// The table for QML: `Symbols.glyph("globe")` is the text to draw in `Symbols.fontFamily`.
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    // Loads the font on first use; empty when the font is missing from the resources.
    static QString fontFamily();
    // Empty for an empty name, and for a name the table does not know (logged once per name).
    Q_INVOKABLE QString glyph(const QString& name) const;
    Q_INVOKABLE int rotation(const QString& name) const;
};

}  // namespace norvanta::app
