// Qt's Text reads anything that looks like HTML as markup unless told otherwise (and fetches the
// addresses of its <img> tags), so the screens draw their texts with PlainText. A Text declared
// anywhere in the layouts says in its own block which format it draws; a format other than plain
// text is for markup the application writes itself.

#include "ShellTestSupport.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace norvanta::app {
namespace {

// The layout with its comments gone and its string literals emptied, so that neither a brace in a
// text nor a "//" in an address confuses the reading of its blocks.
QString codeOnly(const QString& layout) {
    QString code;
    QChar quote;
    for (qsizetype i = 0; i < layout.size(); ++i) {
        const QChar c = layout.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\')) ++i;
            else if (c == quote) {
                quote = QChar();
                code += c;
            }
            continue;
        }
        if (c == QLatin1Char('/') && layout.mid(i, 2) == QLatin1String("//")) {
            while (i < layout.size() && layout.at(i) != QLatin1Char('\n')) ++i;
            code += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && layout.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = layout.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? layout.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) quote = c;
        code += c;
    }
    return code;
}

// The lines of `code` where a Text object is declared that sets no textFormat of its own (its
// nested objects aside).
std::vector<int> textsInDefaultFormat(const QString& code) {
    static const QRegularExpression declaration(QStringLiteral(R"((?<![\w.])Text\s*\{)"));
    static const QRegularExpression format(QStringLiteral(R"(\btextFormat\s*:)"));
    std::vector<int> lines;
    for (auto found = declaration.globalMatch(code); found.hasNext();) {
        const auto match = found.next();
        QString own;
        int depth = 1;
        for (qsizetype i = match.capturedEnd(); i < code.size() && depth > 0; ++i) {
            const QChar c = code.at(i);
            depth += (c == QLatin1Char('{')) - (c == QLatin1Char('}'));
            if (depth == 1 && c != QLatin1Char('}')) own += c;
        }
        if (!format.match(own).hasMatch()) lines.push_back(code.left(match.capturedStart()).count(QLatin1Char('\n')) + 1);
    }
    return lines;
}

TEST(PlainText, ReadingTheLayoutsFindsATextThatKeepsTheDefaultFormat) {
    EXPECT_EQ(textsInDefaultFormat(codeOnly(QStringLiteral("Item {\n  Text {\n    text: name\n  }\n}\n"))),
              std::vector<int>{2});
    EXPECT_EQ(textsInDefaultFormat(codeOnly(QStringLiteral(
                  "Text {\n  // textFormat: Text.PlainText\n  text: \"textFormat: {\"\n  Item { textFormat: 0 }\n}\n"))),
              std::vector<int>{1})
        << "a comment, a string or a nested object is not the Text's own format";
    EXPECT_TRUE(textsInDefaultFormat(codeOnly(QStringLiteral(
                    "Item {\n  PlainText { text: \"http://a\" }\n  Text {\n    text: t\n    textFormat: Text.RichText\n  }\n}\n")))
                    .empty());
}

TEST(PlainText, EveryTextOfTheLayoutsSaysItsFormat) {
    const auto layouts = test::layoutSources();
    for (const auto& [fileName, layout] : layouts) {
        for (const int line : textsInDefaultFormat(codeOnly(layout))) {
            ADD_FAILURE() << fileName.toStdString() << ":" << line
                          << " draws in Qt's default format, which reads text from outside as markup: use PlainText";
        }
    }
    EXPECT_GT(layouts.size(), 50u);
}

}  // namespace
}  // namespace norvanta::app
