#include "tools/HeldInput.h"

#include "platform/linux/X11InputSynth.h"

#include "support/platform/RecordingSyntheticEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nemi {
namespace {

using Item = HeldInput::Item;

// The X11 input over recording XTest, where the shift key is key code 50.
struct RecordedInput {
    std::shared_ptr<test::RecordingSyntheticEvents> events = std::make_shared<test::RecordingSyntheticEvents>();
    X11InputSynth input{events, [](std::uint16_t code) -> std::optional<std::uint8_t> {
                            return code == 56 ? std::optional<std::uint8_t>(50) : std::nullopt;
                        }};
};

TEST(HeldInput, HoldsEachItemOnceAsPressedLastAndLetsGoLastPressedFirstOnlyOnce)
{
    const Item left = Item::button(PointerButton::left);
    const Item shift = Item::key(56);
    HeldInput held;
    held.pressed(left);
    held.pressed(shift);
    held.pressed(left); // again: the latest now
    held.released(Item::key(0)); // never pressed: nothing changes
    EXPECT_TRUE(held.holds(left));
    EXPECT_EQ(held.takeAll(), (std::vector<Item>{shift, left}));
    EXPECT_TRUE(held.takeAll().empty());

    held.pressed(shift);
    held.pressed(shift);
    held.released(shift);
    EXPECT_FALSE(held.holds(shift)) << "one release forgets every press";

    RecordedInput recorded;
    held.pressed(left);
    held.pressed(shift);
    held.pressed(left);
    held.releaseAll(recorded.input);
    held.releaseAll(recorded.input);
    EXPECT_EQ(recorded.events->sent(), (std::vector<std::string>{"button 1 up", "keycode 50 up"}))
        << "the left button, then the shift key, and nothing the second time";
}

TEST(HeldInput, LetsGoOfButtonsByTheirNumbersWhereThePointerIs)
{
    RecordedInput recorded;
    recorded.events->moveTo({300, 200});
    HeldInput held;
    held.pressed(Item::button(PointerButton::middle));
    held.pressed(Item::button(PointerButton::right));
    EXPECT_EQ(Item::button(PointerButton::middle).code, 2);
    held.releaseAll(recorded.input);
    EXPECT_EQ(recorded.events->sent(), (std::vector<std::string>{"move 300,200", "button 3 up", "button 2 up"}))
        << "right is X's 3, the middle button X's 2, both where the pointer is";
}

// Input that notes a key press as it lets go of a button.
class PressingInput : public InputSynth {
public:
    explicit PressingInput(HeldInput& held)
        : held_(held)
    {
    }

    GlobalPoint location() override { return {}; }
    void key(std::uint16_t code, bool, const Flags&) override { sent.push_back("key " + std::to_string(code)); }
    void mouseMove(GlobalPoint, std::optional<PointerButton>, const Flags&) override {}
    void mouseButton(PointerButton, bool, GlobalPoint, int, const Flags&) override
    {
        sent.emplace_back("button");
        held_.pressed(Item::key(7));
    }
    void scroll(int, int, GlobalPoint, const Flags&) override {}
    void typeUnicode(const QString&, const Flags&) override {}
    void stepEnded() override {}

    std::vector<std::string> sent;

private:
    HeldInput& held_;
};

TEST(HeldInput, ALetGoThatPressesAgainDoesNotDeadlockOrLoseThePress)
{
    // The releases are sent outside the lock.
    HeldInput held;
    PressingInput input(held);
    held.pressed(Item::button(PointerButton::left));
    held.releaseAll(input);
    held.releaseAll(input);
    EXPECT_EQ(input.sent, (std::vector<std::string>{"button", "key 7"}));
}

} // namespace
} // namespace nemi
