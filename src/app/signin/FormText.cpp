/*
 * Counts grapheme clusters and compares texts after NFC normalization.
 */
#include "app/signin/FormText.h"

#include <QTextBoundaryFinder>

namespace norvanta::app {

int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

bool sameText(const QString& a, const QString& b) {
    // A precomposed "é" and "e" with a combining accent normalize alike, so they compare equal.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

}  // namespace norvanta::app
