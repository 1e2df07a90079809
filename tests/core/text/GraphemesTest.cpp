#include "core/text/Graphemes.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// The first characters of a text read through a window that widens are the
// text's first characters, however long each one is and wherever the
// window first ends: inside an accented letter, a flag, a family emoji.
TEST(Graphemes, TheLeadingCharactersAreTheTextsFirstOnesWhereverTheyEnd)
{
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString texts[] = {
        QString(),
        QStringLiteral("plain words"),
        QStringLiteral("e\u0301a\u0300\u0301\u0302\u0303\u0304\u0305o\r\nx"),
        family.repeated(5) + QStringLiteral("!"),
        QStringLiteral("\U0001F1F3\U0001F1F4\U0001F1F8\U0001F1EA a flag or two"),
    };
    for (const QString& text : texts) {
        const std::vector<QString> characters = graphemes(text);
        QString expected;
        for (std::size_t count = 0; count <= characters.size() + 1; ++count) {
            EXPECT_EQ(leadingGraphemes(text, count), expected) << text.toStdString() << " " << count;
            if (count < characters.size()) {
                expected += characters[count];
            }
        }
    }
}

} // namespace
} // namespace nemi
