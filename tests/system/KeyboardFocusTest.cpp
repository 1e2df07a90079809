#include "system/KeyboardFocus.h"

#include "support/platform/FakeDesktopInspection.h"
#include "support/platform/SteppedClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace nemi {
namespace {

constexpr std::int32_t editor = 31;

class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inspection->ids.insert(editor, QStringLiteral("org.gnome.TextEditor"));
        inspection->holdsFocus = true; // the chat bar has the keyboard
        inspection->front = test::FakeDesktopInspection::ownProcess;
    }

    // The editor comes to the front, and takes the keyboard, at `at` seconds.
    void editorComesFrontAt(double at)
    {
        clock->onTime = [this, at](double now) {
            if (now >= at - 1e-9) {
                inspection->holdsFocus = false;
                inspection->front = editor;
            }
        };
    }

    std::shared_ptr<test::FakeDesktopInspection> inspection = std::make_shared<test::FakeDesktopInspection>();
    std::shared_ptr<test::SteppedClock> clock = std::make_shared<test::SteppedClock>();
    KeyboardFocus focus{std::make_shared<SystemDesktop>(inspection), clock};
    const AppContext expected{QStringLiteral("org.gnome.TextEditor"), editor, std::nullopt};
    CancelToken cancel;
};

TEST_F(KeyboardFocusTest, GoesAheadAtOnceWhenNoneOfOurWindowsHasTheKeyboard)
{
    inspection->holdsFocus = false;
    EXPECT_TRUE(focus.restore(expected, cancel));
    EXPECT_TRUE(inspection->activated.empty()) << "nothing is brought to the front";
    EXPECT_EQ(clock->waits, 0);
}

TEST_F(KeyboardFocusTest, BringsTheAppBackAndWaitsForItByPolls)
{
    editorComesFrontAt(0.2);
    EXPECT_TRUE(focus.restore(expected, cancel));
    EXPECT_EQ(inspection->activated, std::vector<std::int32_t>{editor});
    EXPECT_LE(clock->waits, 5) << "true by the fifth poll";

    // Matched by id, ignoring case, when the app was seen without a process.
    inspection->holdsFocus = true;
    inspection->front = test::FakeDesktopInspection::ownProcess;
    clock->waits = 0;
    clock->setTime(0);
    EXPECT_TRUE(focus.restore({QStringLiteral("ORG.GNOME.TEXTEDITOR"), std::nullopt, std::nullopt}, cancel));
}

TEST_F(KeyboardFocusTest, GivesUpAfterTwelvePollsOrWithinOneOfACancel)
{
    EXPECT_FALSE(focus.restore(expected, cancel));
    EXPECT_EQ(clock->waits, 12);

    // Front, but our window still holds the keyboard: not yet.
    clock->waits = 0;
    inspection->front = editor;
    EXPECT_FALSE(focus.restore(expected, cancel));
    EXPECT_EQ(clock->waits, 12);

    clock->waits = 0;
    clock->setTime(0);
    clock->onTime = [this](double now) {
        if (now > 0.12) {
            cancel.cancel();
        }
    };
    EXPECT_FALSE(focus.restore(expected, cancel));
    EXPECT_EQ(clock->waits, 3) << "the poll whose wait saw the cancel ends it";

    KeyboardFocus never{std::make_shared<SystemDesktop>(inspection), clock, 0};
    EXPECT_FALSE(never.restore(expected, CancelToken()));
}

} // namespace
} // namespace nemi
