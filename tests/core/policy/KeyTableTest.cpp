#include "core/policy/KeyTable.h"

#include <gtest/gtest.h>

#include <numeric>

namespace nemi {
namespace {

KeyChord tableChord(const char* text)
{
    return KeyChord::parse(QString::fromUtf8(text)).value();
}

TEST(KeyTableTest, PlansChordsOnTheUSLayoutWithModifiersInPressOrder)
{
    {
        const ANSILayout layout;
        struct Case {
            QString character;
            std::optional<LayoutKeystroke> keystroke;
        };
        const Case cases[] = {
            {QStringLiteral("a"), LayoutKeystroke{0, {}}},
            {QStringLiteral("A"), LayoutKeystroke{0, {KeyModifier::shift}}},
            {QStringLiteral("i"), LayoutKeystroke{34, {}}},
            {QStringLiteral("H"), LayoutKeystroke{4, {KeyModifier::shift}}},
            {QStringLiteral(" "), LayoutKeystroke{49, {}}},
            {QStringLiteral("+"), LayoutKeystroke{24, {KeyModifier::shift}}},
            {QStringLiteral("\\"), LayoutKeystroke{42, {}}},
            {QStringLiteral("|"), LayoutKeystroke{42, {KeyModifier::shift}}},
            {QStringLiteral("~"), LayoutKeystroke{50, {KeyModifier::shift}}},
            {QStringLiteral("\""), LayoutKeystroke{39, {KeyModifier::shift}}},
            {QStringLiteral("5"), LayoutKeystroke{23, {}}},
            {QStringLiteral("\u00e9"), std::nullopt},
            {QStringLiteral("\u00c9"), std::nullopt},
            // Capitals whose lower case is a plain letter, but which shift with
            // that letter does not type.
            {QStringLiteral("\u212a"), std::nullopt},
            {QStringLiteral("\u0130"), std::nullopt},
            {QStringLiteral("\n"), std::nullopt},
            {QStringLiteral("ab"), std::nullopt},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(layout.keystroke(c.character), c.keystroke) << c.character.toStdString();
        }
    }
    {
        const ANSILayout layout;
        EXPECT_EQ(KeyTable::pressOrder(),
            (std::vector{KeyModifier::ctrl, KeyModifier::alt, KeyModifier::shift, KeyModifier::cmd}));
        struct Case {
            const char* chord;
            std::vector<KeyModifier> modifiers;
            KeyPlan::Key key;
            std::vector<std::uint16_t> modifierCodes;
        };
        const Case cases[] = {
            {"A", {KeyModifier::shift}, KeyPlan::Virtual{0}, {56}},
            {"cmd+A", {KeyModifier::shift, KeyModifier::cmd}, KeyPlan::Virtual{0}, {56, 55}},
            {"shift+cmd+ctrl+alt+Return", {KeyModifier::ctrl, KeyModifier::alt, KeyModifier::shift, KeyModifier::cmd},
                KeyPlan::Virtual{36}, {59, 58, 56, 55}},
            {"cmd++", {KeyModifier::shift, KeyModifier::cmd}, KeyPlan::Virtual{24}, {56, 55}},
            {"F12", {}, KeyPlan::Virtual{111}, {}},
            {"\xc3\xa9", {}, KeyPlan::Unicode{QStringLiteral("\u00e9")}, {}},
            {"shift+alt+\xc3\xa9", {KeyModifier::alt, KeyModifier::shift}, KeyPlan::Unicode{QStringLiteral("\u00e9")},
                {58, 56}},
            {"ctrl+alt", {KeyModifier::ctrl, KeyModifier::alt}, KeyPlan::None{}, {59, 58}},
        };
        for (const Case& c : cases) {
            const auto plan = KeyTable::plan(tableChord(c.chord), layout);
            ASSERT_TRUE(plan.has_value()) << c.chord;
            EXPECT_EQ(plan->modifiers, c.modifiers) << c.chord;
            EXPECT_EQ(plan->key, c.key) << c.chord;
            EXPECT_EQ(plan->modifierKeyCodes(), c.modifierCodes) << c.chord;
        }
        for (const char* missing : {"ctrl+\xc3\xa9", "cmd+\xc3\xa9"}) {
            const auto plan = KeyTable::plan(tableChord(missing), layout);
            ASSERT_FALSE(plan.has_value()) << missing;
            EXPECT_EQ(plan.error().message, QStringLiteral("that key is not on the current keyboard layout"));
        }
    }
}

TEST(KeyTableTest, CutsHoldsIntoSlicesAndTextIntoTypingSteps)
{
    {
        const auto slices = KeyTable::holdSlices(0.12);
        ASSERT_EQ(slices.size(), 3u);
        EXPECT_DOUBLE_EQ(slices[0], 0.05);
        EXPECT_DOUBLE_EQ(slices[1], 0.05);
        EXPECT_NEAR(slices[2], 0.02, 1e-12);

        const auto clamped = KeyTable::holdSlices(30);
        ASSERT_EQ(clamped.size(), 200u);
        for (const double slice : clamped) {
            EXPECT_NEAR(slice, 0.05, 1e-12);
        }
        EXPECT_NEAR(std::accumulate(clamped.begin(), clamped.end(), 0.0), 10.0, 1e-9);

        for (const double none : {0.0, -1.0, 1e-10, std::nan("")}) {
            EXPECT_TRUE(KeyTable::holdSlices(none).empty()) << none;
        }
        EXPECT_EQ(KeyTable::holdSlices(std::numeric_limits<double>::infinity()).size(), 200u);
    }
    {
        const ANSILayout layout;
        using S = TypingStep;
        const QString text = QStringLiteral("Hi\nx\r\ny\rz\t") + QString::fromUtf8("e\xcc\x81\xf0\x9f\x98\x80\xc3\xa9");
        const std::vector<S> expected = {
            {LayoutKeystroke{4, {KeyModifier::shift}}},
            {LayoutKeystroke{34, {}}},
            {NamedKey::return_},
            {LayoutKeystroke{7, {}}},
            {NamedKey::return_}, // "\r\n" is one step
            {LayoutKeystroke{16, {}}},
            {NamedKey::return_},
            {LayoutKeystroke{6, {}}},
            {NamedKey::tab},
            {S::Unicode{QString::fromUtf8("e\xcc\x81")}},
            {S::Unicode{QString::fromUtf8("\xf0\x9f\x98\x80")}},
            {S::Unicode{QStringLiteral("\u00e9")}},
        };
        EXPECT_EQ(KeyTable::typingSteps(text, layout), expected);
        EXPECT_TRUE(KeyTable::typingSteps(QString(), layout).empty());
    }
}

} // namespace
} // namespace nemi
