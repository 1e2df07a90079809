#include "render/ClipCatRenderer.h"

#include "overlay/OverlayView.h"
#include "support/render/PaintCount.h"
#include "support/render/RendererHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;

class ClipCatRendererMotionTest : public test::RendererHarness {
protected:
    static void show(ClipCatRenderer& cat, AnimationName animation, Facing facing = Facing::right,
                     std::optional<CatMotion> motion = std::nullopt)
    {
        cat.show(animation, facing, QPointF(300, 400), motion, RequestClass::calm);
    }
    static QString playingName(const ClipCatRenderer& cat) { return cat.playback().playing() ? cat.playback().playing()->clip.name : QString(); }
};

TEST_F(ClipCatRendererMotionTest, WalkingIntoARunAllowsTwiceTheWalkSpeed)
{
    ClipCatRenderer& cat = ready(pack({"idle-stand", "loop-walk", "loop-run", "tr-stand-to-walk", "tr-walk-to-stand",
                                       "tr-walk-to-run", "tr-run-to-walk"},
                                      "{}"));
    show(cat, AnimationName::walk);
    EXPECT_TRUE(cat.holdsGait());
    EXPECT_EQ(cat.gaitReadiness().allowedSpeed, 0) << "standing, the cat may not move yet";
    for (int i = 0; i < 100 && playingName(cat) != q("loop-walk"); ++i) {
        cat.advance(0.05);
    }
    ASSERT_EQ(playingName(cat), q("loop-walk"));
    EXPECT_FALSE(cat.holdsGait());
    show(cat, AnimationName::run);
    ASSERT_TRUE(cat.holdsGait());
    const GaitReadiness readiness = cat.gaitReadiness();
    EXPECT_FALSE(readiness.ready);
    EXPECT_EQ(readiness.allowedSpeed, 220);
    EXPECT_GT(readiness.timeUntilReady, 0);
}

TEST_F(ClipCatRendererMotionTest, AHeldWalkWaitsForTheWayItWillTakeFromTheRestPoseWhenThereIsNoOtherWay)
{
    // The cat sits (its rest pose) and waits for a rest window to stand up
    // for work; a walk asked meanwhile is held behind that. From standing
    // it sets out either straight or, with no way from there, as it would
    // from sitting: the wait is the same.
    const auto heldWalk = [this](bool straightWay) {
        std::vector<const char*> clips{
            "idle-sit", "idle-stand", "tr-sit-to-stand", "loop-walk", "tr-sit-to-walk", "tr-walk-to-sit"};
        if (straightWay) {
            clips.push_back("tr-stand-to-walk");
        }
        fakes.shape(q("idle-sit"), [](test::FakeDecode& f) { f.frames = 24; });
        // Neither way is decoded yet: both are judged by the pack alone. (The
        // decodes wait in turn behind the one held.)
        fakes.hold(q("tr-sit-to-walk"));
        ClipCatRenderer& cat = make(pack(clips, R"({"clips": {"idle-sit": {"rest": [[22, 23]]}}})"));
        EXPECT_TRUE(waitFor([&] { return cat.loadState() == LoadState::showing; }));
        cat.show(AnimationName::working, Facing::right, QPointF(300, 400), std::nullopt, RequestClass::commit);
        EXPECT_FALSE(cat.plan().steps().empty());
        show(cat, AnimationName::walk);
        EXPECT_TRUE(cat.plan().planner().held);
        EXPECT_TRUE(cat.holdsGait());
        const GaitReadiness readiness = cat.gaitReadiness();
        fakes.release(q("tr-sit-to-walk"));
        // Gone with no decode held, so none of its waits on the next hold.
        renderer.reset();
        return readiness;
    };
    const GaitReadiness straight = heldWalk(true);
    const GaitReadiness fromRest = heldWalk(false);
    EXPECT_FALSE(fromRest.ready);
    EXPECT_GT(straight.timeUntilReady, 0);
    EXPECT_DOUBLE_EQ(fromRest.timeUntilReady, straight.timeUntilReady);
}

TEST_F(ClipCatRendererMotionTest, ALoneYawnWaitsOutItsGap)
{
    ClipCatRenderer& cat = ready(pack({"idle-sit-yawn"}, R"({"clips": {"idle-sit-yawn": {"role": "idle"}}})"));
    ASSERT_EQ(playingName(cat), q("idle-sit-yawn"));
    for (int i = 0; i < 1000; ++i) {
        cat.advance(0.1);
    }
    EXPECT_FALSE(cat.rotation().pick(q("sit"), std::nullopt, q("idle-sit-yawn"), cat.clock(), cat.idleRoll)) << "100 s after it started";
    for (int i = 0; i < 810; ++i) {
        cat.advance(0.1);
    }
    const auto pick = cat.rotation().pick(q("sit"), std::nullopt, q("idle-sit-yawn"), cat.clock(), cat.idleRoll);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->name, q("idle-sit-yawn"));
}

TEST_F(ClipCatRendererMotionTest, EqualWeightsRepeatOnceThenSwitch)
{
    ClipCatRenderer& cat = ready(pack({"idle-sit", "idle-sit-tail"}, R"({"clips": {"idle-sit-tail": {"role": "idle"}}})"));
    cat.idleRoll = [] { return 0.0; };
    // A start of the resting loop fetches the pose's other idle loops.
    ASSERT_TRUE(cat.cut(q("sit"), Facing::right));
    ASSERT_EQ(playingName(cat), q("idle-sit"));
    ASSERT_TRUE(waitFor([&] { return cat.supply().cache().contains(q("idle-sit-tail")); }));
    QStringList started{playingName(cat)};
    int lastFrame = 0;
    for (int i = 0; i < 200 && started.size() < 3; ++i) {
        cat.advance(1.0 / 60);
        if (cat.playback().frameIndex() < lastFrame || playingName(cat) != started.last()) {
            started << playingName(cat);
        }
        lastFrame = cat.playback().frameIndex();
    }
    EXPECT_EQ(started, (QStringList{q("idle-sit"), q("idle-sit"), q("idle-sit-tail")}));
}

TEST_F(ClipCatRendererMotionTest, ACutBeforeTheDecodeAnswersFalseAndDecodes)
{
    fakes.hold(q("idle-stand"));
    ClipCatRenderer& cat = make(pack(test::sitAndStand, "{}"));
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::showing; }));
    EXPECT_FALSE(cat.cut(q("stand"), Facing::left));
    EXPECT_TRUE(cat.supply().decoding().contains(q("idle-stand")));
    fakes.release(q("idle-stand"));
    ASSERT_TRUE(waitFor([&] { return cat.supply().cache().contains(q("idle-stand")); }));
    EXPECT_TRUE(cat.cut(q("stand"), Facing::left));
    EXPECT_EQ(playingName(cat), q("idle-stand"));
    EXPECT_EQ(cat.playback().frameIndex(), 0);
    EXPECT_EQ(cat.stack().fade.opacity, 0) << "shown at once, unfaded";
    EXPECT_FALSE(cat.body().turning());
}

TEST_F(ClipCatRendererMotionTest, TurningRoundNarrowsThroughZeroOverAtLeastTwoTicks)
{
    ClipCatRenderer& cat = ready(pack(test::sitAndStand, "{}"));
    show(cat, AnimationName::idle);
    cat.advance(0.1);
    ASSERT_FALSE(cat.placement().shownMirrored());
    ASSERT_TRUE(cat.body().pose().isRest());
    show(cat, AnimationName::idle, Facing::left);
    cat.advance(0.1);
    EXPECT_TRUE(cat.body().turning());
    EXPECT_FALSE(cat.placement().shownMirrored()) << "one tick of 0.1 s is not a whole turn";
    EXPECT_NEAR(cat.body().pose().scaleX, 1 - 2 * (0.1 / 0.14), 1e-9);
    EXPECT_NE(cat.stack().body.transform, QTransform());
    cat.advance(0.1);
    EXPECT_FALSE(cat.body().turning());
    EXPECT_TRUE(cat.placement().shownMirrored());
    EXPECT_TRUE(cat.body().pose().isRest());
    EXPECT_EQ(cat.stack().body.transform, QTransform()) << "at rest the body layer is left alone";
}

TEST_F(ClipCatRendererMotionTest, AHardLandingSquashesTheBodyAndRaisesDust)
{
    ClipCatRenderer& cat = ready(pack(test::sitAndStand, "{}"));
    CatMotion landing;
    landing.landingImpact = 1500;
    landing.landingHold = 0.4;
    show(cat, AnimationName::idle, Facing::right, landing);
    cat.advance(1.0 / 60);
    EXPECT_NEAR(cat.body().pose().scaleY, 0.8, 1e-9);
    EXPECT_GT(cat.body().pose().scaleX, 1) << "the area is kept";
    const auto shown = std::count_if(cat.stack().sprites.begin(), cat.stack().sprites.end(),
                                     [](const auto& sprite) { return !sprite->hidden; });
    EXPECT_EQ(shown, 8);
    const Rect squashed = cat.globalHitbox({500, 100});
    show(cat, AnimationName::idle, Facing::right, CatMotion{});
    for (int i = 0; i < 120; ++i) {
        cat.advance(1.0 / 60);
    }
    EXPECT_TRUE(cat.body().pose().isRest());
    EXPECT_LT(squashed.h, cat.globalHitbox({500, 100}).h) << "the hit box follows the body";
    EXPECT_TRUE(std::all_of(cat.stack().sprites.begin(), cat.stack().sprites.end(),
                            [](const auto& sprite) { return sprite->hidden; }));
}

TEST_F(ClipCatRendererMotionTest, SpringsAtRestCostNoRepaint)
{
    // A resting loop of one picture: only the body can change what is drawn.
    fakes.shape(q("idle-sit"), [](test::FakeDecode& decode) { decode.frames = 1; });
    ClipCatRenderer& cat = ready(pack(test::sitAndStand, "{}"));
    OverlayView host(nullptr, Rect{0, 0, 800, 600});
    cat.attach(host);
    host.show();
    CatMotion landing;
    landing.landingImpact = 1200;
    landing.landingHold = 0.4;
    show(cat, AnimationName::idle, Facing::right, landing);
    cat.advance(1.0 / 60);
    show(cat, AnimationName::idle, Facing::right, CatMotion{});
    test::PaintCount painted;
    cat.hostView()->installEventFilter(&painted);
    const auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i) {
            cat.advance(1.0 / 60);
            QCoreApplication::processEvents();
        }
    };
    ticks(60);
    ASSERT_GT(painted.paints, 0) << "the springs settling after a landing are drawn";
    ASSERT_TRUE(cat.body().pose().isRest());
    ASSERT_EQ(playingName(cat), q("idle-sit"));
    QCoreApplication::processEvents();
    painted.paints = 0;
    ticks(120);
    EXPECT_EQ(painted.paints, 0) << "two seconds of a settled cat";
}

} // namespace
} // namespace nemi
