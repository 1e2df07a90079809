// The session's windows over fake seams: each call reaches its window only
// on the GUI thread's turn, and a task that has ended shows no HUD.

#include "computer/SessionWindows.h"

#include "computer/TaskState.h"

#include "support/computer/FakeSeams.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(SessionWindowsTest, DrivesEveryWindowOnTheGUIThreadsTurnAndNoHUDForAnEndedTask)
{
    test::FakeSeams seams;
    SessionWindows windows(seams.deps());
    TaskState task(QStringLiteral("A"), 4);
    task.setStatus(ComputerStatus(QStringLiteral("A"), 3, 20, QStringLiteral("Working"), ComputerTaskState::acting));
    CardAnswer answered = CardAnswer::deny;

    windows.show(QStringLiteral("Clicking"), AgentHUDState::Phase::acting, task);
    windows.markPointer(GlobalPoint{10, 20}, 0.6);
    windows.present(ComputerCard{}, QImage(), [&answered](CardAnswer answer) { answered = answer; });
    EXPECT_TRUE(seams.hud->shown.empty()) << "never in place";
    EXPECT_TRUE(seams.pointer->shown.empty());
    EXPECT_TRUE(seams.cards->presented.empty());

    seams.runMain();
    EXPECT_EQ(seams.hud->shown,
        (std::vector<AgentHUDState>{{QStringLiteral("Clicking"), 3, 20, AgentHUDState::Phase::acting}}))
        << "with the last status's step counter";
    EXPECT_EQ(seams.pointer->shown, (std::vector<std::pair<GlobalPoint, double>>{{GlobalPoint{10, 20}, 0.6}}));
    ASSERT_EQ(seams.cards->presented.size(), 1u);
    seams.cards->answer(CardAnswer::approve);
    EXPECT_EQ(answered, CardAnswer::approve);

    task.finish();
    windows.show(QStringLiteral("Typing"), AgentHUDState::Phase::acting, task);
    windows.putAway();
    seams.runMain();
    EXPECT_EQ(seams.hud->shown.size(), 1u) << "an ended task shows nothing";
    EXPECT_EQ(seams.cards->dismissals, 1);
    EXPECT_EQ(seams.hud->hides, 1);
    EXPECT_EQ(seams.pointer->hides, 1);
}

} // namespace
} // namespace nemi
