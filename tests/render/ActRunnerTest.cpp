#include "render/ActRunner.h"

#include "support/TestText.h"
#include "support/render/FakeClips.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

// A paw strike of 24 frames at 24 fps that lands on frame 12 and holds 12 to 14.
class ActRunnerTest : public ::testing::Test {
protected:
    ActRunnerTest()
    {
        test::FakeDecode fake{strike};
        fake.frames = 24;
        fake.fps = 24;
        decoded = fake.make();
        contact.frame = 12;
        contact.hold = {12, 14};
        contact.release = 16;
    }

    ActHooks noting(const QString& who)
    {
        ActHooks hooks;
        hooks.onStart = [this, who] { events << who + q(" start"); };
        hooks.onLead = [this, who] { events << who + q(" lead"); };
        hooks.onContact = [this, who] { events << who + q(" contact"); };
        hooks.onHoldEnd = [this, who] { events << who + q(" hold end"); };
        hooks.onFinished = [this, who](ActOutcome outcome) {
            events << who + (outcome == ActOutcome::finished ? q(" finished") : q(" cancelled"));
        };
        return hooks;
    }

    const Clip strike = test::actClip(q("act-stand-hit-mid"), q("stand"), q("hit-mid"));
    std::shared_ptr<DecodedClip> decoded;
    PawContact contact;
    ActRunner acts;
    QStringList events;
};

TEST_F(ActRunnerTest, TheHooksFollowThePlaybackThroughLeadContactAndHold)
{
    acts.exchangePending(ActRunner::Pending{strike, noting(q("a")), true});
    acts.begin(strike, contact);
    EXPECT_EQ(acts.mirroredFor(strike), true) << "the pending act's side runs with it";
    EXPECT_EQ(events, QStringList{q("a start")});
    // The lead comes 0.2 s of playback before the contact: 5 frames at 24 fps.
    EXPECT_EQ(acts.tick(*decoded, 6, 1).frame, 6);
    EXPECT_EQ(events.size(), 1);
    acts.tick(*decoded, 7, 1);
    EXPECT_EQ(events.last(), q("a lead"));
    acts.tick(*decoded, 12, 1);
    EXPECT_EQ(events.last(), q("a contact"));
    const ActRunner::Shown past = acts.tick(*decoded, 16, 1);
    EXPECT_EQ(past.frame, 16);
    EXPECT_FALSE(past.held);
    EXPECT_EQ(events.last(), q("a hold end")) << "no hold was asked for";
    acts.end(ActOutcome::finished);
    EXPECT_EQ(events, (QStringList{q("a start"), q("a lead"), q("a contact"), q("a hold end"), q("a finished")}));
    EXPECT_FALSE(acts.busy());
}

TEST_F(ActRunnerTest, AHeldPawStaysOnTheHoldForACappedWhile)
{
    acts.exchangePending(ActRunner::Pending{strike, noting(q("a")), std::nullopt});
    acts.begin(strike, contact);
    acts.tick(*decoded, 12, 1);
    acts.holdContact(true);
    const ActRunner::Shown held = acts.tick(*decoded, 15, 1);
    EXPECT_TRUE(held.held);
    EXPECT_EQ(held.frame, 14) << "the paw stays on the hold's last frame";
    double seconds = 0;
    std::optional<ActRunner::Stretch> stretch;
    while ((stretch = acts.stretchHold(0.05)) && !stretch->ended && seconds < 5) {
        EXPECT_GE(stretch->frame, 12);
        EXPECT_LE(stretch->frame, 14);
        seconds += 0.05;
    }
    ASSERT_TRUE(stretch);
    EXPECT_EQ(stretch->frame, 14);
    EXPECT_LE(seconds, 0.55) << "the hold is capped though it is still asked for";
    EXPECT_FALSE(events.contains(q("a hold end"))) << "told only once the frame is shown";
    acts.endHold();
    EXPECT_EQ(events.last(), q("a hold end"));
    EXPECT_FALSE(acts.stretchHold(0.05));
}

TEST_F(ActRunnerTest, AHoldAskedForWithNoActRunningIsIgnored)
{
    acts.holdContact(true);
    acts.exchangePending(ActRunner::Pending{strike, noting(q("a")), std::nullopt});
    acts.begin(strike, contact);
    acts.tick(*decoded, 12, 1);
    EXPECT_FALSE(acts.tick(*decoded, 15, 1).held) << "a later act starts without a hold";
}

TEST_F(ActRunnerTest, PendingActsThatNeverRunAreCancelled)
{
    EXPECT_FALSE(acts.exchangePending(ActRunner::Pending{strike, noting(q("a")), std::nullopt}));
    const auto old = acts.exchangePending(ActRunner::Pending{strike, noting(q("b")), std::nullopt});
    ASSERT_TRUE(old);
    ActRunner::cancel(*old);
    EXPECT_EQ(events, QStringList{q("a cancelled")});

    acts.reconcile({strike});
    EXPECT_TRUE(acts.busy()) << "still planned";
    acts.reconcile({});
    EXPECT_EQ(events.last(), q("b cancelled"));
    EXPECT_FALSE(acts.busy());

    // Another clip's start does not adopt a pending act's hooks.
    acts.exchangePending(ActRunner::Pending{strike, noting(q("c")), false});
    const Clip other = test::actClip(q("act-stand-groom"), q("stand"), q("groom"));
    acts.begin(other, std::nullopt);
    EXPECT_TRUE(acts.runs(q("act-stand-groom")));
    EXPECT_EQ(acts.mirroredFor(strike), false) << "the pending act still waits";
    acts.abort();
    EXPECT_EQ(events.last(), q("c cancelled"));
    EXPECT_FALSE(acts.busy());
}

TEST_F(ActRunnerTest, AHookThatEndsTheActStopsTheTick)
{
    ActHooks hooks = noting(q("a"));
    hooks.onContact = [this] {
        events << q("a contact");
        acts.end(ActOutcome::cancelled);
    };
    acts.exchangePending(ActRunner::Pending{strike, hooks, std::nullopt});
    acts.begin(strike, contact);
    acts.tick(*decoded, 20, 1);
    EXPECT_EQ(events, (QStringList{q("a start"), q("a lead"), q("a contact"), q("a hold end"), q("a cancelled")}));
    EXPECT_FALSE(acts.running());
}

} // namespace
} // namespace nemi
