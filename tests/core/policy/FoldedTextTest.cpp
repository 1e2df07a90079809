#include "core/policy/FoldedText.h"
#include "core/policy/GuardText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

TEST(GuardText, FoldsCaseAccentsWidthLookalikesAndSeparators)
{
    const struct {
        QString text;
        QString folded;
    } cases[] = {
        {QStringLiteral("DELETE"), QStringLiteral("delete")},
        {QString::fromUtf8("d\u0435lete"), QStringLiteral("delete")}, // Cyrillic е
        {QString::fromUtf8("\u0391\u0392\u0395"), QStringLiteral("abe")}, // Greek capitals lowered, then lookalikes
        {QString::fromUtf8("\u13A0\uAB70"), QStringLiteral("dd")}, // Cherokee capital and small letter
        {QString::fromUtf8("\uFF24\uFF45\uFF4C\uFF45\uFF54\uFF45"), QStringLiteral("delete")}, // full width
        {QString::fromUtf8("Crème brûlée"), QStringLiteral("creme brulee")},
        {QString::fromUtf8("İstanbul"), QStringLiteral("istanbul")},
        {QString::fromUtf8("Straße Æsir Œuvre"), QStringLiteral("strasse aesir oeuvre")},
        {QString::fromUtf8("\uFB01le"), QStringLiteral("file")}, // the fi ligature decomposes
        {QStringLiteral("a\tb\nc\x7f"), QStringLiteral("a b c ")},
        {QString::fromUtf8("a\u00A0b\u2028c\u0085d"), QStringLiteral("a b c d")},
        {QString::fromUtf8("pa\u200By\u2066!\u2069"), QStringLiteral("pay!")},
        // Kana keep their voiced-sound mark after decomposition; an enclosing
        // mark goes even there.
        {QString::fromUtf8("\u30AC\u20DD"), QString::fromUtf8("\u30AB\u3099")},
        // Arabic: vowel marks dropped, the elongation mark gone, teh marbuta
        // to heh, alef maksura to yeh.
        {QString::fromUtf8("\u0643\u064E\u0640\u062A\u064E\u0628\u064E \u0629\u0649"),
            QString::fromUtf8("\u0643\u062A\u0628 \u0647\u064A")},
        // Greek final sigma is the sigma that capitals lower to.
        {QString::fromUtf8("\u038C\u039B\u039F\u03A5\u03A3 \u03CC\u03BB\u03BF\u03C5\u03C2"),
            QString::fromUtf8("o\u03BBou\u03C3 o\u03BBou\u03C3")},
        // Devanagari keeps its vowel signs.
        {QString::fromUtf8("\u0939\u093E\u0901"), QString::fromUtf8("\u0939\u093E\u0901")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuardText::foldScalars(c.text, GuardText::InvisibleMode::remove), c.folded.toStdU32String())
            << utf8(c.text);
    }
    EXPECT_EQ(GuardText::foldScalars(QString::fromUtf8("pa\u200By"), GuardText::InvisibleMode::space), U"pa y");
}

TEST(GuardText, TokenizesSkeletonizesAndJoinsLetterRuns)
{
    EXPECT_EQ(GuardText::tokenize(U"don't  pay_now, 40\u00B2 \u30AB\u3099!"),
        (Tokens{U"don", U"t", U"pay", U"now", U"40\u00B2", U"\u30AB\u3099"}));
    EXPECT_EQ(GuardText::skeleton(U"l10n5347"), U"iionseat");

    const struct {
        Tokens tokens;
        Tokens joined;
        Tokens runs;
    } cases[] = {
        {{U"p", U"a", U"y", U"now", U"o", U"k", U"go", U"x", U"y", U"z"}, {U"pay", U"now", U"o", U"k", U"go", U"xyz"},
            {U"pay", U"xyz"}},
        {{U"a", U"b"}, {U"a", U"b"}, {}},
        {{U"one", U"a", U"two"}, {U"one", U"a", U"two"}, {}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuardText::joinLetterRuns(c.tokens), c.joined);
        EXPECT_EQ(GuardText::letterRuns(c.tokens), c.runs);
    }
}

TEST(GuardText, TablesAndScriptClasses)
{
    EXPECT_EQ(GuardText::lookalikes().size(), 129u);
    EXPECT_EQ(GuardText::lookalikes().at(0x0456), U'i');
    EXPECT_EQ(GuardText::lookalikes().at(0x13A0 + 0x97D0), U'd');
    EXPECT_FALSE(GuardText::foldBoth(QStringLiteral("plain text")).spaced.has_value());
    EXPECT_EQ(GuardText::foldBoth(QString::fromUtf8("a\u00ADb")).spaced, U"a b");
    EXPECT_EQ(GuardText::foldBoth(QString::fromUtf8("a\U000E0041")).spaced, U"a "); // a tag character
    // Arabic matches by substring but strips marks; Bengali keeps marks but
    // is no substring script.
    EXPECT_TRUE(GuardText::isSubstringScript(0x0627));
    EXPECT_EQ(GuardText::markPolicy(0x0627), GuardText::MarkPolicy::strip);
    EXPECT_FALSE(GuardText::isSubstringScript(0x0995));
    EXPECT_EQ(GuardText::markPolicy(0x0995), GuardText::MarkPolicy::keep);
}

TEST(FoldedText, DisguisedSpellingsGiveOneToken)
{
    for (const char* text : {"DELETE", "Delete", "d\u0435lete", "De1ete", "\uFF24\uFF45\uFF4C\uFF45\uFF54\uFF45"}) {
        const FoldedText folded(QString::fromUtf8(text));
        EXPECT_EQ(folded.variants(), std::vector<Tokens>{{U"deiete"}}) << text;
        EXPECT_EQ(folded.tokenCount(), 1) << text;
        EXPECT_FALSE(folded.isBlank()) << text;
    }
}

TEST(FoldedText, InvisibleCharacterGivesBothReadings)
{
    const FoldedText folded(QString::fromUtf8("Dele\u200Bte"));
    EXPECT_EQ(folded.variants(), (std::vector<Tokens>{{U"deiete"}, {U"deie", U"te"}}));
    EXPECT_EQ(folded.tokenSets().size(), 2u);
    EXPECT_EQ(folded.compacts(), std::vector<Token>{U"deiete"});
    EXPECT_TRUE(folded.runs().empty());
    EXPECT_EQ(folded.text(), QStringLiteral("delete"));
    EXPECT_EQ(folded.firstScalars(), (std::unordered_set<char32_t>{U'd', U't'}));
}

TEST(FoldedText, SpacedOutLettersAreAlsoReadJoined)
{
    const FoldedText folded(QStringLiteral("P A Y   N O W"));
    EXPECT_EQ(folded.variants(),
        (std::vector<Tokens>{{U"p", U"a", U"y", U"n", U"o", U"w"}, {U"paynow"}}));
    EXPECT_EQ(folded.runs(), std::vector<Token>{U"paynow"});
    EXPECT_EQ(folded.compacts(), std::vector<Token>{U"paynow"});
    EXPECT_EQ(folded.tokenCount(), 6);
}

TEST(FoldedText, BlankTexts)
{
    for (const QString& text : {QString(), QStringLiteral("  \t\n"), QStringLiteral("!? --"), QString::fromUtf8("\u200B")}) {
        const FoldedText folded(text);
        EXPECT_TRUE(folded.isBlank()) << utf8(text);
        EXPECT_EQ(folded.tokenCount(), 0) << utf8(text);
        EXPECT_FALSE(folded.variants().empty()) << utf8(text);
        EXPECT_TRUE(folded.variants().front().empty()) << utf8(text);
    }
}

TEST(FoldedText, NotesSubstringScripts)
{
    EXPECT_TRUE(FoldedText(QString::fromUtf8("\u9001\u4FE1\u3059\u308B")).usesSubstringScripts());
    EXPECT_TRUE(FoldedText(QString::fromUtf8("OK \u0645\u0648\u0627\u0641\u0642")).usesSubstringScripts());
    EXPECT_FALSE(FoldedText(QString::fromUtf8("\u041E\u0442\u043F\u0440\u0430\u0432\u0438\u0442\u044C")).usesSubstringScripts());
}

} // namespace
} // namespace nemi
