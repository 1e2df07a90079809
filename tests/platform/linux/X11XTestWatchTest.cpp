#include "platform/linux/X11XTestWatch.h"

#include "support/overlay/OtherProgramInput.h"
#include "support/overlay/X11Session.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

class X11XTestWatchTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::X11Test::SetUp());
        watch = X11XTestWatch::open(session().displayName().toUtf8());
        ASSERT_NE(watch, nullptr);
        other = std::make_unique<test::OtherProgramInput>(session().displayName().toUtf8());
        ASSERT_TRUE(other->isOpen());
    }

    int device(const char* name) const
    {
        const std::optional<int> id = other->device(name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(-1);
    }

    std::unique_ptr<X11XTestWatch> watch;
    std::unique_ptr<test::OtherProgramInput> other;
};

TEST_F(X11XTestWatchTest, KnowsTheXTestDevicesOfEveryMasterAsMastersComeAndGo)
{
    ASSERT_TRUE(watch->catchUp());
    const struct {
        const char* name;
        bool xtest;
    } devices[] = {
        {"Virtual core XTEST pointer", true},
        {"Virtual core XTEST keyboard", true},
        {"Virtual core pointer", false},
        {"Xvfb mouse", false},
        {"Xvfb keyboard", false},
    };
    for (const auto& d : devices) {
        EXPECT_EQ(watch->isXTestDevice(device(d.name)), d.xtest) << d.name;
    }

    const int corePointer = device("Virtual core XTEST pointer");
    ASSERT_TRUE(other->takeAMasterOfItsOwn("Spy"));
    const int pointer = device("Spy XTEST pointer");
    const int keyboard = device("Spy XTEST keyboard");
    ASSERT_TRUE(watch->catchUp()) << "the server told of the new master before it answered";
    EXPECT_TRUE(watch->isXTestDevice(pointer));
    EXPECT_TRUE(watch->isXTestDevice(keyboard));
    EXPECT_FALSE(watch->isXTestDevice(device("Spy pointer")));

    other.reset();
    ASSERT_TRUE(watch->catchUp());
    EXPECT_FALSE(watch->isXTestDevice(pointer)) << "gone with its master";
    EXPECT_TRUE(watch->isXTestDevice(corePointer));
}

TEST_F(X11XTestWatchTest, TakesEveryXTestRequestInARealDevicesNameWithItsServerTime)
{
    const int mouse = device("Xvfb mouse");
    const int keyboard = device("Xvfb keyboard");
    ASSERT_TRUE(watch->catchUp());
    const auto before = static_cast<std::uint32_t>(other->serverTime());
    EXPECT_FALSE(watch->wasFaked({.device = mouse, .key = false, .press = true, .time = before}));

    other->clickAs("Xvfb mouse", QPoint(10, 10));
    other->typeAs("Xvfb keyboard", {0x61});
    const auto after = static_cast<std::uint32_t>(other->serverTime());
    ASSERT_TRUE(watch->catchUp());
    const struct {
        const char* name;
        XTestWatch::Input input;
        bool faked;
    } cases[] = {
        {"the press", {.device = mouse, .key = false, .press = true, .time = after}, true},
        {"the release", {.device = mouse, .key = false, .press = false, .time = after}, true},
        {"the key", {.device = keyboard, .key = true, .press = true, .time = after}, true},
        {"a key of the mouse", {.device = mouse, .key = true, .press = true, .time = after}, false},
        {"a press of another device", {.device = keyboard, .key = false, .press = true, .time = after}, false},
        {"a press long after",
            {.device = mouse, .key = false, .press = true, .time = after + 2 * X11XTestWatch::faking}, false},
        {"a press long before",
            {.device = mouse, .key = false, .press = true, .time = before - 2 * X11XTestWatch::faking}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(watch->wasFaked(c.input), c.faked) << c.name;
    }
}

// A program may send many more requests after the one an event came from,
// of the same kind and long after, before the event is judged.
TEST_F(X11XTestWatchTest, ARequestIsKnownHoweverManyCameAfterIt)
{
    const int mouse = device("Xvfb mouse");
    other->clickAs("Xvfb mouse", QPoint(10, 10));
    const auto clicked = static_cast<std::uint32_t>(other->serverTime());
    ASSERT_TRUE(processEventsUntil([&] { return other->serverTime() > clicked + X11XTestWatch::faking; }));
    for (int i = 0; i < 40; ++i) {
        other->clickAs("Xvfb mouse", QPoint(20, 20));
        other->typeAs("Xvfb keyboard", {0x61});
    }
    ASSERT_TRUE(watch->catchUp());
    EXPECT_TRUE(watch->wasFaked({.device = mouse, .key = false, .press = true, .time = clicked}));
    EXPECT_TRUE(watch->wasFaked({.device = mouse, .key = false, .press = false, .time = clicked}));
}

} // namespace
} // namespace nemi
