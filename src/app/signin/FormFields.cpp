/*
 * Implements the forms' text rules: length counted in graphemes, equality after NFC normalization,
 * and the e-mail and new-password checks built on both.
 */
#include "app/signin/FormFields.h"

#include <QTextBoundaryFinder>

namespace norvanta::app {

int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Counts each boundary after the start; empty text gives 0, and "e" plus a combining accent
    // gives 1.
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

bool sameText(const QString& a, const QString& b) {
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool isEmailAddress(const QString& email) { return !email.isEmpty() && email.contains(QLatin1Char('@')); }

bool isAcceptedNewPassword(const QString& password, const QString& confirmation) {
    return characterCount(password) >= minimumPasswordLength && sameText(password, confirmation);
}

}  // namespace norvanta::app
