#include "core/text/Decomposition.h"
#include "core/text/UnicodeScalars.h"

#include <gtest/gtest.h>

#include <random>

namespace nemi {
namespace {

std::u32string qtDecomposition(const QString& text)
{
    return unicodeScalars(text.normalized(QString::NormalizationForm_KD));
}

TEST(Decomposition, AgreesWithQtOnChosenTexts)
{
    for (const char* text : {"", "plain ASCII", "Crème brûlée, naïve", "\uFB01le \uFB03", "\uFF24\uFF45\uFF4C\uFF45",
             "\u2460\u00BD\u2122", "\uD55C\uAD6D\uC5B4 \uC6D0", "\u30AC\u30D1\uFF76\uFF9E", "\uFEFB\uFDFA",
             "a\u0316\u0301\u0300\u0317", "\u1E69\u0323", "\u0344\u0F73", "\U0001D400\U0001F130", "\u00C5\u212B"}) {
        const QString q = QString::fromUtf8(text);
        EXPECT_EQ(decomposedScalars(q), qtDecomposition(q)) << text;
    }
    // A long run of marks of three classes, put in order at once.
    const QString marks = QStringLiteral("a") + QString::fromUtf8("\u0301\u0316\u05B0\u1E09").repeated(300);
    EXPECT_EQ(decomposedScalars(marks), qtDecomposition(marks));
}

// Random strings over the characters where decomposition and the ordering of
// combining marks are hard: precomposed letters, marks of several classes,
// Hangul syllables and compatibility forms.
TEST(Decomposition, AgreesWithQtOnGeneratedTexts)
{
    const std::vector<std::pair<char32_t, char32_t>> ranges = {{0x20, 0x7E}, {0xA0, 0x17F}, {0x300, 0x36F},
        {0x1E00, 0x1EFF}, {0x1100, 0x1112}, {0x1161, 0x1175}, {0xAC00, 0xAC40}, {0xFF00, 0xFF9F}, {0xFB00, 0xFB4F},
        {0x0591, 0x05C7}, {0x064B, 0x0655}, {0x0F71, 0x0F84}, {0x3099, 0x309A}, {0x1D15E, 0x1D164}};
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::u32string scalars;
        for (int i = 0, n = static_cast<int>(random() % 24); i < n; ++i) {
            const auto& [first, last] = ranges[random() % ranges.size()];
            scalars.push_back(first + static_cast<char32_t>(random() % (last - first + 1)));
        }
        const QString q = fromUnicodeScalars(scalars);
        ASSERT_EQ(decomposedScalars(q), qtDecomposition(q)) << q.toStdString();
    }
}

} // namespace
} // namespace nemi
