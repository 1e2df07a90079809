#include "render/ClipCatRenderer.h"

#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;

// A standing cat with a paw strike of 24 frames at 24 fps.
class ClipCatRendererActsTest : public test::RendererHarness {
protected:
    ClipCatRenderer& striker(const char* contact)
    {
        fakes.shape(q("act-stand-hit-mid"), [](test::FakeDecode& f) { f.frames = 24; });
        const QByteArray manifest = QByteArray(R"({"clips": {"act-stand-hit-mid": {"contact": )") + contact + "}}}";
        ClipCatRenderer& cat = ready(pack({"idle-stand", "act-stand-hit-mid"}, manifest.constData()));
        cat.show(AnimationName::idle, Facing::right, QPointF(300, 400), std::nullopt, RequestClass::calm);
        return cat;
    }

    // Hooks that note each call in `events`.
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

    // Ticks until the act has ended, at most 5 s.
    void playOut(ClipCatRenderer& cat, double dt = 0.1)
    {
        for (int i = 0; i < 5 / dt && !events.join(q(",")).contains(q("finished")); ++i) {
            cat.advance(dt);
        }
    }

    QStringList events;
};

TEST_F(ClipCatRendererActsTest, OneTickPastTheHoldFiresLeadContactAndHoldEndInOrder)
{
    // Contact on frame 0 and a hold of frame 0 alone: the first tick reaches
    // frame 2, past everything at once.
    ClipCatRenderer& cat = striker(R"({"frame": 0, "x": 150, "y": 100, "hold": [0, 0], "release": 1, "reach": "mid"})");
    ASSERT_TRUE(cat.play(q("act-stand-hit-mid"), std::nullopt, noting(q("a"))));
    EXPECT_TRUE(cat.isPlayingOneShot());
    playOut(cat);
    EXPECT_EQ(events, (QStringList{q("a start"), q("a lead"), q("a contact"), q("a hold end"), q("a finished")}));
    EXPECT_FALSE(cat.isPlayingOneShot());
}

TEST_F(ClipCatRendererActsTest, ASecondPlayCancelsTheFirstOnceItIsQueued)
{
    ClipCatRenderer& cat = striker(R"({"frame": 12, "x": 150, "y": 100, "hold": [12, 14], "release": 16, "reach": "mid"})");
    ActHooks first = noting(q("a"));
    std::optional<bool> planWhenTold;
    first.onFinished = [&](ActOutcome outcome) {
        events << (outcome == ActOutcome::cancelled ? q("a cancelled") : q("a finished"));
        planWhenTold = cat.plan().planner().goal && cat.plan().planner().goal->act;
    };
    ASSERT_TRUE(cat.play(q("act-stand-hit-mid"), std::nullopt, first));
    ASSERT_TRUE(cat.play(q("act-stand-hit-mid"), std::nullopt, noting(q("b"))));
    EXPECT_EQ(events, QStringList{q("a cancelled")});
    EXPECT_EQ(planWhenTold, true) << "the second act was planned before the first was told";
    EXPECT_FALSE(cat.play(q("act-stand-hit-high"), std::nullopt, noting(q("c")))) << "the pack has no such act";
    playOut(cat);
    EXPECT_EQ(events, (QStringList{q("a cancelled"), q("b start"), q("b lead"), q("b contact"), q("b hold end"),
                          q("b finished")}));
}

TEST_F(ClipCatRendererActsTest, AHeldPawSweepsBackAndForthForAtMostHalfASecond)
{
    ClipCatRenderer& cat = striker(R"({"frame": 12, "x": 150, "y": 100, "hold": [12, 14], "release": 16, "reach": "mid"})");
    double heldAt = -1;
    double endedAt = -1;
    double clock = 0;
    ActHooks hooks = noting(q("a"));
    hooks.onContact = [&] {
        events << q("a contact");
        cat.holdContact(true);
        heldAt = clock;
    };
    hooks.onHoldEnd = [&] {
        events << q("a hold end");
        endedAt = clock;
    };
    ASSERT_TRUE(cat.play(q("act-stand-hit-mid"), std::nullopt, hooks));
    std::set<int> shownWhileHeld;
    for (int i = 0; i < 300 && endedAt < 0; ++i) {
        clock += 1.0 / 60;
        cat.advance(1.0 / 60);
        if (heldAt >= 0) {
            shownWhileHeld.insert(cat.playback().frameIndex());
        }
    }
    ASSERT_GE(endedAt, 0);
    EXPECT_LE(endedAt - heldAt, 0.6) << "the hold lasts its range and at most about 0.5 s more";
    EXPECT_GT(endedAt - heldAt, 0.2) << "longer than the two frames of the range alone";
    EXPECT_EQ(*shownWhileHeld.rbegin(), 14);
    EXPECT_GE(*shownWhileHeld.begin(), 12) << "the sweep stays inside the hold range";
    EXPECT_LT(*shownWhileHeld.begin(), 14) << "and steps back from its end";
    playOut(cat, 1.0 / 60);
    EXPECT_EQ(events.last(), q("a finished"));
}

TEST_F(ClipCatRendererActsTest, EndingAfterContactStillLiftsThePawFirst)
{
    // The hold reaches the last frame: the clip ends before it is passed.
    ClipCatRenderer& cat = striker(R"({"frame": 21, "x": 150, "y": 100, "hold": [21, 23], "release": 23, "reach": "mid"})");
    ASSERT_TRUE(cat.play(q("act-stand-hit-mid"), std::nullopt, noting(q("a"))));
    playOut(cat, 1.0 / 60);
    EXPECT_EQ(events, (QStringList{q("a start"), q("a lead"), q("a contact"), q("a hold end"), q("a finished")}));

    // Cancelled after contact: the paw lifts, then the act is over.
    events.clear();
    ASSERT_TRUE(cat.play(q("act-stand-hit-mid"), std::nullopt, noting(q("b"))));
    for (int i = 0; i < 300 && !events.contains(q("b contact")); ++i) {
        cat.advance(1.0 / 60);
    }
    cat.cancelAct();
    EXPECT_EQ(events.mid(3), (QStringList{q("b hold end"), q("b cancelled")}));
}

TEST_F(ClipCatRendererActsTest, TheMirroredContactVectorNegatesOnlyItsX)
{
    ClipCatRenderer& cat = striker(R"({"frame": 12, "x": 170, "y": 100, "hold": [12, 14], "release": 16, "reach": "mid"})");
    const auto right = cat.contactVector(q("act-stand-hit-mid"));
    ASSERT_TRUE(right);
    EXPECT_GT(right->x, 0);
    EXPECT_GT(right->y, 0) << "the tip is above the feet, y up";
    cat.show(AnimationName::idle, Facing::left, QPointF(300, 400), std::nullopt, RequestClass::calm);
    const auto left = cat.contactVector(q("act-stand-hit-mid"));
    ASSERT_TRUE(left);
    EXPECT_DOUBLE_EQ(left->x, -right->x);
    EXPECT_DOUBLE_EQ(left->y, right->y);
    EXPECT_FALSE(cat.contactVector(q("idle-stand")));
}

TEST_F(ClipCatRendererActsTest, StrikeClipsStayDecodedForAMinute)
{
    // Resting in sit, the standing strike is not one of the clips kept at hand.
    ClipCatRenderer& cat = ready(pack({"idle-sit", "tr-sit-to-stand", "tr-stand-to-sit", "idle-stand", "act-stand-hit-mid"},
                                      R"({"clips": {"act-stand-hit-mid": {"contact": {"frame": 2, "x": 170, "y": 100, "hold": [2, 3], "release": 3, "reach": "mid"}}}})"));
    cat.prefetchStrikeClips();
    EXPECT_EQ(cat.supply().strikePins(), (std::set<QString>{q("idle-stand"), q("act-stand-hit-mid")}));
    ASSERT_TRUE(waitFor([&] { return cat.supply().cache().contains(q("act-stand-hit-mid")); }));
    cat.setCacheLimit(0);
    cat.advance(0.1);
    EXPECT_TRUE(cat.supply().cache().contains(q("act-stand-hit-mid")));
    for (int i = 0; i < 600; ++i) {
        cat.advance(0.1);
    }
    EXPECT_TRUE(cat.supply().strikePins().empty());
    EXPECT_FALSE(cat.supply().cache().contains(q("act-stand-hit-mid"))) << "evicted once the pins ran out";

    ClipCatRenderer& plain = ready(pack({"idle-stand", "act-stand-wave"}, "{}"));
    plain.prefetchStrikeClips();
    EXPECT_TRUE(plain.supply().strikePins().empty());
}

} // namespace
} // namespace nemi
