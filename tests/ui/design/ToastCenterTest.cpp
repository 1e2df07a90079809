#include "ui/design/NemiToastCenter.h"

#include "support/platform/ManualTimers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class ToastCenterTest : public ::testing::Test {
protected:
    // A toast that notes in `log` when its action or expiry runs.
    NemiToastMessage toast(const QString& text, bool withAction = false, std::optional<QString> group = std::nullopt)
    {
        NemiToastMessage message;
        message.text = text;
        message.systemImage = QStringLiteral("trash.fill");
        message.group = group;
        message.onExpire = [this, text] { log.push_back(text + QStringLiteral(" expired")); };
        if (withAction) {
            message.actionTitle = QStringLiteral("Undo");
            message.action = [this, text] { log.push_back(text + QStringLiteral(" undone")); };
        }
        return message;
    }

    QString shown() const { return center.current() ? center.current()->text : QString(); }

    ManualTimers timers;
    bool screenReader = false;
    NemiToastCenter center{timers, [this] { return screenReader; }};
    QStringList log;
};

TEST_F(ToastCenterTest, AnActionToastHoldsTheScreenWhileOneNewcomerWaits)
{
    center.show(toast(QStringLiteral("Undo me"), true, QStringLiteral("chat-delete")));
    center.show(toast(QStringLiteral("B")));
    EXPECT_EQ(shown(), QStringLiteral("Undo me"));
    EXPECT_EQ(center.waiting()->text, QStringLiteral("B"));
    // C pushes B out of the queue: B counts as expired and is never shown.
    center.show(toast(QStringLiteral("C")));
    EXPECT_EQ(log, QStringList{QStringLiteral("B expired")});
    EXPECT_EQ(center.waiting()->text, QStringLiteral("C"));

    timers.advance(5999ms);
    EXPECT_EQ(shown(), QStringLiteral("Undo me"));
    timers.advance(1ms);
    EXPECT_EQ(log, (QStringList{QStringLiteral("B expired"), QStringLiteral("Undo me expired")}));
    EXPECT_EQ(shown(), QStringLiteral("C"));
    EXPECT_FALSE(center.waiting().has_value());
    timers.advance(3500ms);
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(log.back(), QStringLiteral("C expired"));
}

TEST_F(ToastCenterTest, ANewerToastReplacesPlainToastsAndActionToastsOfItsGroup)
{
    center.show(toast(QStringLiteral("First")));
    timers.advance(1s);
    center.show(toast(QStringLiteral("Second")));
    EXPECT_EQ(shown(), QStringLiteral("Second"));
    // The second stays its full time; the first never expires.
    timers.advance(3499ms);
    EXPECT_EQ(shown(), QStringLiteral("Second"));
    timers.advance(1ms);
    EXPECT_EQ(log, QStringList{QStringLiteral("Second expired")});

    log.clear();
    center.show(toast(QStringLiteral("Chat deleted."), true, QStringLiteral("chat-delete")));
    center.show(toast(QStringLiteral("2 chats deleted."), true, QStringLiteral("chat-delete")));
    EXPECT_EQ(shown(), QStringLiteral("2 chats deleted."));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(timers.pending(), 1u);
}

// Mended: a second deletion while another action toast holds the screen
// must not commit the first deletion, which the newer undo toast still
// offers back.
TEST_F(ToastCenterTest, AWaitingToastDisplacedByItsOwnGroupLeavesWithoutExpiring)
{
    center.show(toast(QStringLiteral("Signed out."), true, QStringLiteral("account")));
    center.show(toast(QStringLiteral("Chat deleted."), true, QStringLiteral("chat-delete")));
    center.show(toast(QStringLiteral("2 chats deleted."), true, QStringLiteral("chat-delete")));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(center.waiting()->text, QStringLiteral("2 chats deleted."));

    timers.advance(6s);
    EXPECT_EQ(log, QStringList{QStringLiteral("Signed out. expired")});
    EXPECT_EQ(shown(), QStringLiteral("2 chats deleted."));
    center.perform(center.current()->id);
    EXPECT_EQ(log.back(), QStringLiteral("2 chats deleted. undone"));

    // Without a group, or of another group, the displaced one still expires.
    log.clear();
    center.show(toast(QStringLiteral("Signed out."), true, QStringLiteral("account")));
    center.show(toast(QStringLiteral("Plain")));
    center.show(toast(QStringLiteral("Chat deleted."), true, QStringLiteral("chat-delete")));
    EXPECT_EQ(log, QStringList{QStringLiteral("Plain expired")});
}

TEST_F(ToastCenterTest, WithdrawingAWaitingToastTakesOnlyItsGroupsAndRunsNothing)
{
    center.show(toast(QStringLiteral("Signed out."), true, QStringLiteral("account")));
    center.show(toast(QStringLiteral("Chat deleted."), true, QStringLiteral("chat-delete")));
    center.withdrawWaiting(QStringLiteral("account"));
    EXPECT_EQ(center.waiting()->text, QStringLiteral("Chat deleted.")) << "the one on screen is not waiting";
    center.withdrawWaiting(QStringLiteral("chat-delete"));
    EXPECT_FALSE(center.waiting().has_value());
    EXPECT_EQ(shown(), QStringLiteral("Signed out."));

    timers.advance(6s);
    EXPECT_EQ(log, QStringList{QStringLiteral("Signed out. expired")});
    EXPECT_EQ(shown(), QString());
}

TEST_F(ToastCenterTest, HoldingKeepsTheToastUntilThreeSecondsAfterThePointerLeaves)
{
    center.show(toast(QStringLiteral("Chat deleted."), true));
    timers.advance(1s);
    center.hold(true);
    timers.advance(10s);
    EXPECT_EQ(shown(), QStringLiteral("Chat deleted."));
    center.hold(true);
    center.hold(false);
    timers.advance(2999ms);
    EXPECT_EQ(shown(), QStringLiteral("Chat deleted."));
    // Leaving again changes nothing: the 3 s already run.
    center.hold(false);
    timers.advance(1ms);
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(log, QStringList{QStringLiteral("Chat deleted. expired")});
}

TEST_F(ToastCenterTest, StaysLongerWhileAScreenReaderRuns)
{
    screenReader = true;
    for (const auto& [withAction, time] : {std::pair(false, 8000ms), std::pair(true, 20000ms)}) {
        center.show(toast(QStringLiteral("Note"), withAction));
        timers.advance(time - 1ms);
        EXPECT_EQ(shown(), QStringLiteral("Note"));
        timers.advance(1ms);
        EXPECT_EQ(shown(), QString());
    }
}

TEST_F(ToastCenterTest, AnActionWithoutATitleHoldsTheQueueButNotTheLongerTime)
{
    NemiToastMessage silent = toast(QStringLiteral("Silent"));
    silent.action = [] {};
    center.show(std::move(silent));
    center.show(toast(QStringLiteral("Next")));
    EXPECT_EQ(center.waiting()->text, QStringLiteral("Next"));
    timers.advance(3500ms);
    EXPECT_EQ(shown(), QStringLiteral("Next"));
}

TEST_F(ToastCenterTest, StaleIdsAndOtherGroupsChangeNothing)
{
    center.show(toast(QStringLiteral("Chat deleted."), true, QStringLiteral("chat-delete")));
    const QUuid first = center.current()->id;
    center.show(toast(QStringLiteral("Waiting"), true, QStringLiteral("chat-delete-other")));

    center.perform(QUuid::createUuid());
    center.dismiss(QUuid::createUuid());
    center.withdraw(QStringLiteral("chat-delete-other"));
    EXPECT_EQ(shown(), QStringLiteral("Chat deleted."));
    EXPECT_TRUE(center.waiting().has_value());
    EXPECT_TRUE(log.isEmpty());

    // The action runs once, its expiry never; then the waiting toast shows.
    center.perform(first);
    center.perform(first);
    EXPECT_EQ(log, QStringList{QStringLiteral("Chat deleted. undone")});
    EXPECT_EQ(shown(), QStringLiteral("Waiting"));

    // Withdrawn: neither action nor expiry.
    center.withdraw(QStringLiteral("chat-delete-other"));
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(log.size(), 1);

    center.show(toast(QStringLiteral("Plain")));
    center.dismiss(std::nullopt);
    EXPECT_EQ(log.back(), QStringLiteral("Plain expired"));
    EXPECT_EQ(timers.pending(), 0u);
}

} // namespace
} // namespace nemi
