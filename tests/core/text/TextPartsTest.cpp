#include "core/text/TextParts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi {
namespace {

// The characters of each part, in order.
std::vector<QString> partsOf(const QString& text)
{
    TextParts parts;
    parts.cut(text, 0);
    std::vector<QString> shown;
    for (const TextPart& part : parts.parts()) {
        shown.push_back(text.sliced(part.start, part.end - part.start));
    }
    return shown;
}

// Short lines are laid out together until a part holds a good many
// characters, and a part ends at a line break or, once long, at a space;
// a run with neither is cut where it has come to, but never inside a
// character. Every text has a part.
TEST(TextParts, ATextIsCutAtLineBreaksAndSpacesAndLongRunsWhereTheyHaveComeTo)
{
    const qsizetype together = TextParts::linesTogether;
    const qsizetype part = TextParts::partLength;
    const QString line = QString(together - 1, u'a');
    const QString words = QStringLiteral("word ").repeated(static_cast<int>(part / 5));
    // Odd in length before the run, so the cut would fall inside a character.
    const QString accented = QStringLiteral("x") + QStringLiteral("e\u0301").repeated(static_cast<int>(TextParts::longestPart / 2 + 10));
    const QString faces = QStringLiteral("x") + QStringLiteral("\U0001F600").repeated(static_cast<int>(TextParts::longestPart / 2 + 10));
    const qsizetype backed = TextParts::longestPart - 1;
    // One character a reader sees, thousands of code points long.
    const QString marked = QStringLiteral("a") + QStringLiteral("\u0301\u0308\u0323").repeated(static_cast<int>(TextParts::longestPart));
    const QString joined = QStringLiteral("\U0001F469") + QStringLiteral("\u200D\U0001F469").repeated(static_cast<int>(TextParts::longestPart));
    // A flag of two regional indicators, then the same flag again: cut
    // between two flags, never between the halves of one.
    const QString flags = QStringLiteral("x") + QStringLiteral("\U0001F1EB\U0001F1F7").repeated(static_cast<int>(TextParts::longestPart / 4 + 10));
    const qsizetype flagsCut = 1 + (TextParts::longestPart - 1) / 4 * 4;
    const struct {
        const char* name;
        QString text;
        std::vector<QString> parts;
    } cases[] = {
        {"nothing", QString(), {QString()}},
        {"short lines together", QStringLiteral("one\ntwo\n\nthree"), {QStringLiteral("one\ntwo\n\nthree")}},
        {"a line break once the part is long enough", line + QStringLiteral("b\nnext\n"),
            {line + QStringLiteral("b"), QStringLiteral("next\n")}},
        {"a line break at the very end leaves an empty part", line + QStringLiteral("bc\n"),
            {line + QStringLiteral("bc"), QString()}},
        {"a long paragraph at the first space past a part", words + QStringLiteral("more words"),
            {words + QStringLiteral("more"), QStringLiteral("words")}},
        {"a run with no space", QString(TextParts::longestPart + 10, u'x'),
            {QString(TextParts::longestPart, u'x'), QString(10, u'x')}},
        {"never before a combining mark", accented, {accented.first(backed), accented.sliced(backed)}},
        {"never inside a surrogate pair", faces, {faces.first(backed), faces.sliced(backed)}},
        {"never between two halves of a flag", flags, {flags.first(flagsCut), flags.sliced(flagsCut)}},
        {"a paragraph that reads the other way", QStringLiteral("Translation:\n\u0645\u0631\u062D\u0628\u0627\nHello"),
            {QStringLiteral("Translation:"), QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("Hello")}},
        {"a line of no direction goes with the part before it",
            QStringLiteral("Hello\n---\n\u05E9\u05DC\u05D5\u05DD 42"),
            {QStringLiteral("Hello\n---"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD 42")}},
        {"a part of no direction yet takes the next", QStringLiteral("1.\n\u05E9\u05DC\u05D5\u05DD"),
            {QStringLiteral("1.\n\u05E9\u05DC\u05D5\u05DD")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(partsOf(c.text), c.parts) << c.name;
    }

    // A run that is one character is cut by size into parts that are
    // never short, and never between the halves of a surrogate pair.
    for (const QString& text : {marked, joined}) {
        const std::vector<QString> parts = partsOf(text);
        EXPECT_LE(parts.size(), static_cast<std::size_t>(text.size() / (TextParts::longestPart / 2) + 1));
        for (std::size_t index = 0; index < parts.size(); ++index) {
            EXPECT_TRUE(parts[index].isValidUtf16()) << "part " << index;
            if (index + 1 < parts.size()) {
                EXPECT_GE(parts[index].size(), TextParts::longestPart - 1) << "part " << index;
            }
        }
    }
}

// Cut as it grows, a piece at a time, and after a change in the middle,
// the text is cut as it is whole, and the parts its unchanged start decided
// are kept.
TEST(TextParts, ATextCutAsItGrowsIsCutAsTheWholeText)
{
    const QString texts[] = {
        QStringLiteral("A paragraph that goes on and on, with words. ").repeated(200),
        (QStringLiteral("a short line\n").repeated(40) + QStringLiteral("\n")).repeated(20),
        QString(3 * TextParts::longestPart, u'z') + QString(2000, u'\n') + QStringLiteral("end"),
        QStringLiteral("Translation:\n-- \n\u0645\u0631\u062D\u0628\u0627 \U0001F600\nok\n").repeated(300),
    };
    for (const QString& text : texts) {
        TextParts whole;
        whole.cut(text, 0);
        TextParts growing;
        for (qsizetype length = 0; length < text.size(); length += 333) {
            growing.cut(QStringView(text).first(length), std::max<qsizetype>(0, length - 333));
        }
        growing.cut(text, text.size() / 333 * 333);
        EXPECT_EQ(growing.parts(), whole.parts());

        // A change near the end keeps the parts before it.
        const qsizetype changed = text.size() - 10;
        const QString other = text.first(changed) + QStringLiteral("changed");
        const std::size_t kept = growing.cut(other, changed);
        TextParts afresh;
        afresh.cut(other, 0);
        EXPECT_EQ(growing.parts(), afresh.parts());
        EXPECT_GE(kept + 2, afresh.parts().size()) << "only the last parts are cut again";
    }
}

// Shown one for one: line breaks become line separators, and the carriage
// return of a "\r\n" an invisible space, so positions stay the text's.
TEST(TextParts, APartIsShownOneForOneWithItsLineBreaksAsSeparators)
{
    const QString text = QStringLiteral("one\r\ntwo\rthree\nfour");
    TextParts parts;
    parts.cut(text, 0);
    ASSERT_EQ(parts.parts().size(), 1U);
    EXPECT_EQ(TextParts::shown(text, parts.parts().front()),
        QStringLiteral("one\u200B\u2028two\u2028three\u2028four"));
}

} // namespace
} // namespace nemi
