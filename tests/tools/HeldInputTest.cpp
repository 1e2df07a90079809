#include "tools/HeldInput.h"

#include "support/platform/RecordingSyntheticEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

using Item = HeldInput::Item;

TEST(HeldInput, LetsEveryHeldItemGoLastPressedFirstAndOnlyOnce)
{
    std::vector<Item> released;
    HeldInput held([&](const Item& item) { released.push_back(item); });
    const Item shift{Item::Kind::key, 50};
    const Item a{Item::Kind::key, 38};
    const Item left{Item::Kind::button, 1};
    held.pressed(shift);
    held.pressed(a);
    held.pressed(left);
    held.pressed(a);
    held.released(a); // the second press of "a"
    held.released({Item::Kind::button, 3}); // never pressed: nothing changes

    held.releaseAll();
    EXPECT_EQ(released, (std::vector<Item>{left, a, shift}));

    // Nothing is held any more: a second stop lets nothing go twice.
    held.releaseAll();
    EXPECT_EQ(released.size(), 3U);
}

TEST(HeldInput, ALetGoThatPressesAgainDoesNotDeadlockOrLoseThePress)
{
    // The release runs outside the lock, so it may touch the list itself.
    std::vector<Item> released;
    HeldInput* self = nullptr;
    HeldInput held([&](const Item& item) {
        released.push_back(item);
        if (item.kind == Item::Kind::button) {
            self->pressed({Item::Kind::key, 7});
        }
    });
    self = &held;
    held.pressed({Item::Kind::button, 1});
    held.releaseAll();
    held.releaseAll();
    EXPECT_EQ(released, (std::vector<Item>{{Item::Kind::button, 1}, {Item::Kind::key, 7}}));
}

TEST(HeldInput, LetsGoThroughTheOneSourceOfSyntheticInput)
{
    auto events = std::make_shared<test::RecordingSyntheticEvents>();
    HeldInput held(HeldInput::releasingThrough(events));
    held.pressed({Item::Kind::key, 0xFFE1}); // Shift_L
    held.pressed({Item::Kind::button, 3});
    held.releaseAll();
    EXPECT_EQ(events->sent(), (std::vector<std::string>{"button 3 up", "key 65505 up"}));
}

} // namespace
} // namespace nemi
