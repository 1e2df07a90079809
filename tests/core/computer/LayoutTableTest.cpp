#include "core/computer/LayoutTable.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace nemi {
namespace {

using Keys = std::map<std::tuple<std::uint16_t, bool, bool>, QString>;

// A keyboard that gives what the map says and nothing else.
LayoutTable::Table tableOf(const Keys& keys)
{
    return LayoutTable::build([&](std::uint16_t code, bool shift, bool alt) -> std::optional<QString> {
        const auto found = keys.find({code, shift, alt});
        return found == keys.end() ? std::nullopt : std::optional(found->second);
    });
}

TEST(LayoutTable, TakesTheFirstCombinationAndTheLowestKeyThatGiveACharacter)
{
    const LayoutTable::Table table = tableOf({
        {{0, false, false}, QStringLiteral("a")}, {{0, true, false}, QStringLiteral("A")},
        {{20, false, false}, QStringLiteral("x")}, {{7, false, false}, QStringLiteral("x")}, // the lower key wins
        {{3, true, false}, QStringLiteral("y")},
        {{30, false, false}, QStringLiteral("y")}, // plain beats shift, whatever the key
        {{12, false, true}, QStringLiteral("@")}, {{12, true, true}, QStringLiteral("Ω")},
        {{13, false, true}, QStringLiteral("a")}, // already plain on 0
    });
    const struct {
        const char* character;
        std::optional<LayoutKeystroke> keystroke;
    } cases[] = {
        {"a", LayoutKeystroke{0, {}}},
        {"A", LayoutKeystroke{0, {KeyModifier::shift}}},
        {"x", LayoutKeystroke{7, {}}},
        {"y", LayoutKeystroke{30, {}}},
        {"@", LayoutKeystroke{12, {KeyModifier::alt}}},
        {"Ω", LayoutKeystroke{12, {KeyModifier::shift, KeyModifier::alt}}},
    };
    for (const auto& c : cases) {
        const QString character = QString::fromUtf8(c.character);
        EXPECT_EQ(table.contains(character) ? std::optional(table.value(character)) : std::nullopt, c.keystroke)
            << c.character;
    }
    EXPECT_EQ(table.size(), std::size(cases));
}

TEST(LayoutTable, LeavesOutTheKeypadControlCharactersAndTextsOfOtherLengths)
{
    const LayoutTable::Table table = tableOf({
        {{0x53, false, false}, QStringLiteral("1")}, // the keypad's 1 only
        {{36, false, false}, QStringLiteral("\r")}, {{48, false, false}, QStringLiteral("\t")},
        {{53, false, false}, QStringLiteral("\x1b")}, {{117, false, false}, QStringLiteral("\x7f")},
        {{49, false, false}, QStringLiteral(" ")}, {{1, false, false}, QString()},
        {{2, false, false}, QStringLiteral("ab")},
        {{4, false, false}, QStringLiteral("e\u0301")}, // one character of two scalars
        {{5, false, false}, QStringLiteral("😀")}, {{128, false, false}, QStringLiteral("z")}, // beyond the codes read
    });
    EXPECT_EQ(table.keys().size(), 3) << table.keys().join(u',').toStdString();
    EXPECT_EQ(table.value(QStringLiteral(" ")), (LayoutKeystroke{49, {}}));
    EXPECT_EQ(table.value(QStringLiteral("e\u0301")), (LayoutKeystroke{4, {}}));
    EXPECT_EQ(table.value(QStringLiteral("😀")), (LayoutKeystroke{5, {}}));
}

TEST(LayoutTable, AnswersWithTheUSLayoutOnlyWhenItHasNothing)
{
    const LayoutTable::Table empty = tableOf({});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(LayoutTable::keystroke(empty, QStringLiteral("@")), (LayoutKeystroke{19, {KeyModifier::shift}}));
    const LayoutTable::Table german = tableOf({{{12, false, true}, QStringLiteral("@")}});
    EXPECT_EQ(LayoutTable::keystroke(german, QStringLiteral("@")), (LayoutKeystroke{12, {KeyModifier::alt}}));
    EXPECT_EQ(LayoutTable::keystroke(german, QStringLiteral("a")), std::nullopt) << "not from the US layout";
}

} // namespace
} // namespace nemi
