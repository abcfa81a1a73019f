#pragma once

#include <QString>

namespace norvanta::app {

// How the account forms (creating an account, joining a family) measure and compare what a person
// typed, one rule for all of them: a length counts user-perceived characters (an accented letter or
// an emoji counts once), and two texts are equal when they are canonically equivalent, so a
// password typed as "é" and confirmed as "e" with a combining accent matches on every form.
int characterCount(const QString& text);
bool sameText(const QString& a, const QString& b);

}  // namespace norvanta::app
