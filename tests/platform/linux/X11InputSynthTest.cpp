#include "platform/linux/X11InputSynth.h"

#include "support/platform/RecordingSyntheticEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nemi {
namespace {

using Flags = InputSynth::Flags;
using Sent = std::vector<std::string>;

// X's key codes of the keys the tests press.
std::optional<std::uint8_t> keyCodeOf(std::uint16_t code)
{
    switch (code) {
    case 0: // A
        return 38;
    case 56: // left shift
        return 50;
    case 58: // left option
        return 64;
    case 55: // left command
        return 133;
    default:
        return std::nullopt;
    }
}

class X11InputSynthTest : public ::testing::Test {
protected:
    // What was sent since the last look.
    Sent sent()
    {
        const Sent all = events->sent();
        Sent since(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return since;
    }

    std::shared_ptr<test::RecordingSyntheticEvents> events = std::make_shared<test::RecordingSyntheticEvents>();
    X11InputSynth input{events, keyCodeOf};
    std::size_t seen = 0;
};

TEST_F(X11InputSynthTest, PressesEachFlagNoKeyOfOursHoldsAroundItsEvent)
{
    // Keysyms: Shift_L 65505, Control_L 65507, Super_L 65515, Alt_L 65513,
    // ISO_Level3_Shift 65027.
    const struct {
        const char* what;
        std::function<void()> send;
        Sent expected;
    } cases[] = {
        {"a key without flags", [&] { input.key(0, true, {}); }, {"keycode 38 down"}},
        {"a key with shift and command, in the order they go down",
            [&] {
                input.key(0, false, {KeyModifier::cmd, KeyModifier::shift});
            },
            {"key 65505 down", "key 65515 down", "keycode 38 up", "key 65515 up", "key 65505 up"}},
        {"alt on a key is the third level", [&] { input.key(0, true, {KeyModifier::alt}); },
            {"key 65027 down", "keycode 38 down", "key 65027 up"}},
        {"alt on the pointer is Alt",
            [&] {
                input.mouseMove({5, 6}, std::nullopt, {KeyModifier::alt, KeyModifier::ctrl});
            },
            {"key 65507 down", "key 65513 down", "move 5,6", "key 65513 up", "key 65507 up"}},
        {"text, each character on its own", [&] { input.typeUnicode(QStringLiteral("é😀"), {KeyModifier::shift}); },
            {"key 65505 down", "type 233", "type 128512", "key 65505 up"}},
        {"a key the keyboard lacks sends nothing", [&] { input.key(7, true, {KeyModifier::shift}); }, {}},
    };
    for (const auto& c : cases) {
        c.send();
        EXPECT_EQ(sent(), c.expected) << c.what;
    }
}

TEST_F(X11InputSynthTest, ModifierKeysOfOursMeetTheirFlagsUntilLetGo)
{
    input.key(56, true, {KeyModifier::shift});
    input.key(55, true, {KeyModifier::shift, KeyModifier::cmd});
    input.mouseButton(PointerButton::left, true, {0, 0}, 1, {KeyModifier::shift, KeyModifier::cmd});
    input.key(58, true, {KeyModifier::alt});
    input.key(0, true, {KeyModifier::alt}); // Alt held: no third level
    EXPECT_EQ(
        sent(), (Sent{"keycode 50 down", "keycode 133 down", "button 1 down", "keycode 64 down", "keycode 38 down"}));

    input.key(55, false, {KeyModifier::shift});
    input.mouseButton(PointerButton::left, false, {0, 0}, 1, {KeyModifier::cmd});
    EXPECT_EQ(sent(), (Sent{"keycode 133 up", "key 65515 down", "button 1 up", "key 65515 up"}))
        << "command is up: its flag is pressed again";
}

TEST_F(X11InputSynthTest, PressesButtonsWhereAskedAndScrollsByClicksOfButtonsFourToSeven)
{
    events->moveTo({10, 10});
    sent();
    input.mouseButton(PointerButton::right, true, {10.2, 9.8}, 1, {});
    input.mouseButton(PointerButton::middle, false, {40, 50}, 2, {});
    EXPECT_EQ(sent(), (Sent{"button 3 down", "move 40,50", "button 2 up"})) << "moved only where not there";

    input.scroll(25, 0, {40, 50}, {});
    input.scroll(-25, 0, {40, 50}, {});
    input.scroll(0, 25, {40, 50}, {KeyModifier::shift});
    input.scroll(0, -25, {40, 50}, {});
    EXPECT_EQ(sent(),
        (Sent{"button 4 down", "button 4 up", "button 5 down", "button 5 up", "key 65505 down", "button 6 down",
            "button 6 up", "key 65505 up", "button 7 down", "button 7 up"}))
        << "up, down, left with shift, right";

    EXPECT_EQ(input.location(), (GlobalPoint{40, 50}));
    input.stepEnded();
    EXPECT_EQ(sent(), Sent{"return spares"});
}

} // namespace
} // namespace nemi
