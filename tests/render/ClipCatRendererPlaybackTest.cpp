#include "render/ClipCatRenderer.h"

#include "overlay/OverlayView.h"
#include "render/CatView.h"
#include "support/platform/LogCapture.h"
#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;
using test::sitAndStand;

class ClipCatRendererPlaybackTest : public test::RendererHarness {
protected:
    // A sitting loop of 24 frames at 24 fps with the given manifest.
    ClipLibrary sitting(const char* manifestJson)
    {
        fakes.shape(q("idle-sit"), [](test::FakeDecode& f) { f.frames = 24; });
        return pack(sitAndStand, manifestJson);
    }

    void show(ClipCatRenderer& cat, AnimationName animation, RequestClass requestClass = RequestClass::calm,
              Facing facing = Facing::right)
    {
        cat.show(animation, facing, QPointF(300, 400), std::nullopt, requestClass);
    }

    static QString playingName(const ClipCatRenderer& cat) { return cat.playback().playing() ? cat.playback().playing()->clip.name : QString(); }
};

TEST_F(ClipCatRendererPlaybackTest, AShortRestWindowSteppedOverStillHandsOffAtItsStart)
{
    fakes.hold(q("tr-sit-to-stand"));
    // Played at twice its speed, so that one frame step (at most 0.1 s) can
    // jump three frames.
    ClipCatRenderer& cat = make(sitting(R"({"clips": {"idle-sit": {"rest": [[10, 11]], "speed": 2}}})"));
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::showing; }));
    show(cat, AnimationName::working);
    ASSERT_EQ(cat.plan().planner().steps.size(), 2U);
    EXPECT_EQ(cat.plan().planner().steps.front().name, q("tr-sit-to-stand"));

    cat.advance(9.5 / 96);
    cat.advance(9.5 / 96);
    EXPECT_EQ(cat.playback().frameIndex(), 9);
    cat.advance(3.0 / 48);
    // Due at frame 10; the transition is not decoded yet, so frame 10 is held.
    EXPECT_EQ(cat.playback().frameIndex(), 10);
    EXPECT_EQ(playingName(cat), q("idle-sit"));
    cat.advance(1.0 / 48);
    EXPECT_EQ(cat.playback().frameIndex(), 10);

    fakes.release(q("tr-sit-to-stand"));
    ASSERT_TRUE(waitFor([&] { return cat.supply().cache().contains(q("tr-sit-to-stand")); }));
    cat.advance(1.0 / 60);
    EXPECT_EQ(playingName(cat), q("tr-sit-to-stand"));
    EXPECT_EQ(cat.plan().planner().steps.size(), 1U);
}

TEST_F(ClipCatRendererPlaybackTest, AWideRestWindowIsCaughtOnTheNextTick)
{
    ClipCatRenderer& cat = ready(sitting(R"({"clips": {"idle-sit": {"rest": [[10, 20]], "speed": 2}}})"));
    show(cat, AnimationName::working);
    cat.advance(9.5 / 96);
    cat.advance(9.5 / 96);
    cat.advance(3.0 / 48);
    EXPECT_EQ(cat.playback().frameIndex(), 12);
    EXPECT_EQ(playingName(cat), q("idle-sit"));
    cat.advance(1.0 / 48);
    EXPECT_EQ(playingName(cat), q("tr-sit-to-stand"));
}

TEST_F(ClipCatRendererPlaybackTest, AWaitingRequestSpeedsTheRestingLoopUpAlongTheRamp)
{
    struct Case {
        RequestClass requestClass;
        bool reducesMotion;
        double after125ms;
        double after250ms;
    };
    const Case cases[] = {
        {RequestClass::respond, false, 2, 3},
        {RequestClass::calm, false, 1, 1},
        {RequestClass::respond, true, 1, 1},
    };
    for (const Case& c : cases) {
        ClipCatRenderer& cat = ready(sitting(R"({"clips": {"idle-sit": {"rest": [[22, 23]]}}})"));
        cat.reducesMotion = [&c] { return c.reducesMotion; };
        show(cat, AnimationName::working, c.requestClass);
        cat.advance(0.0625);
        cat.advance(0.0625);
        EXPECT_NEAR(cat.playbackRate(*cat.playback().playing()), c.after125ms, 1e-9);
        cat.advance(0.0625);
        cat.advance(0.0625);
        EXPECT_NEAR(cat.playbackRate(*cat.playback().playing()), c.after250ms, 1e-9);
        EXPECT_EQ(cat.isHurrying(), c.after250ms > 1);
        EXPECT_EQ(playingName(cat), q("idle-sit"));
    }
}

TEST_F(ClipCatRendererPlaybackTest, TransitionVariantsArePickedByWeightWithTheRoll)
{
    const std::vector<const char*> names{"idle-sit", "tr-sit-to-stand", "tr-sit-to-stand-b", "idle-stand"};
    struct Case {
        const char* manifest;
        double roll;
        const char* picked;
    };
    const Case cases[] = {
        {R"({"clips": {"tr-sit-to-stand": {"weight": 1}, "tr-sit-to-stand-b": {"weight": 3}}})", 0.3, "tr-sit-to-stand-b"},
        {R"({"clips": {"tr-sit-to-stand": {"weight": 1}, "tr-sit-to-stand-b": {"weight": 3}}})", 0.2, "tr-sit-to-stand"},
        {R"({"clips": {"tr-sit-to-stand": {"weight": 0}, "tr-sit-to-stand-b": {"weight": 0}}})", 0.9, "tr-sit-to-stand"},
        {R"({"clips": {"tr-sit-to-stand": {"weight": -2}}})", 0.0, "tr-sit-to-stand-b"},
    };
    for (const Case& c : cases) {
        ClipCatRenderer& cat = ready(pack(names, c.manifest));
        cat.variantRoll = [&c] { return c.roll; };
        show(cat, AnimationName::working);
        ASSERT_FALSE(cat.plan().planner().steps.empty());
        EXPECT_EQ(cat.plan().planner().steps.front().name, q(c.picked)) << c.manifest << " " << c.roll;
    }
}

TEST_F(ClipCatRendererPlaybackTest, ACalmRequestWaitsBehindAMoreUrgentPlan)
{
    ClipCatRenderer& cat = ready(sitting(R"({"clips": {"idle-sit": {"rest": [[22, 23]]}}})"));
    show(cat, AnimationName::working, RequestClass::commit);
    const auto steps = cat.plan().planner().steps;
    ASSERT_EQ(steps.size(), 2U);

    show(cat, AnimationName::sit, RequestClass::calm);
    EXPECT_EQ(cat.plan().planner().steps, steps);
    ASSERT_TRUE(cat.plan().planner().held);
    EXPECT_EQ(cat.plan().planner().held->goal.pose, q("sit"));
    EXPECT_EQ(cat.plan().planner().held->requestClass, RequestClass::calm);

    // A respond request replaces a calm plan at once.
    ClipCatRenderer& other = ready(sitting(R"({"clips": {"idle-sit": {"rest": [[22, 23]]}}})"));
    show(other, AnimationName::working, RequestClass::calm);
    show(other, AnimationName::idle, RequestClass::respond);
    EXPECT_TRUE(other.plan().planner().steps.empty());
    EXPECT_FALSE(other.plan().planner().held);
}

TEST_F(ClipCatRendererPlaybackTest, TheSameAnimationAgainOnlyStoresItsClass)
{
    ClipCatRenderer& cat = ready(sitting(R"({"clips": {"idle-sit": {"rest": [[22, 23]]}}})"));
    show(cat, AnimationName::idle, RequestClass::respond);
    EXPECT_TRUE(cat.plan().planner().steps.empty());
    EXPECT_EQ(playingName(cat), q("idle-sit"));
}

TEST_F(ClipCatRendererPlaybackTest, ACrossFadeEasesTheOldPictureOut)
{
    fakes.shape(q("tr-sit-to-stand"), [](test::FakeDecode& f) { f.frames = 24; });
    ClipCatRenderer& cat = ready(pack(sitAndStand, R"({"handOffFade": 0.18})"));
    cat.advance(0);
    ASSERT_TRUE(cat.stack().front.hasContents());
    show(cat, AnimationName::working);
    // The sitting loop's still frame 0 is a rest window: the hand-off is due
    // at once, and sit meets sit, so the pack's own fade is used.
    cat.advance(0.01);
    ASSERT_EQ(playingName(cat), q("tr-sit-to-stand"));
    EXPECT_FLOAT_EQ(static_cast<float>(cat.stack().fade.opacity), 1);
    cat.advance(0.09);
    EXPECT_NEAR(cat.stack().fade.opacity, 0.5, 1e-6);
    cat.advance(0.09);
    EXPECT_EQ(cat.stack().fade.opacity, 0);
    EXPECT_FALSE(cat.stack().fade.hasContents());
}

TEST_F(ClipCatRendererPlaybackTest, APlannedClipThatFailsIsDroppedAndTheRouteRebuiltWithoutIt)
{
    fakes.failNext(q("tr-sit-to-stand"), 2);
    const std::vector<const char*> names{"idle-sit", "tr-sit-to-stand", "tr-sit-to-stand-b", "idle-stand"};
    ClipCatRenderer& cat = ready(pack(names, R"({"clips": {"tr-sit-to-stand-b": {"weight": 0}}})"));
    ASSERT_TRUE(cat.supply().failed().contains(q("tr-sit-to-stand")));
    cat.variantRoll = [] { return 0.0; };
    show(cat, AnimationName::working);
    ASSERT_FALSE(cat.plan().planner().steps.empty());
    EXPECT_EQ(cat.plan().planner().steps.front().name, q("tr-sit-to-stand-b"));
}

TEST_F(ClipCatRendererPlaybackTest, FacingAgainstThePackMirrorsWithTheFeetKeptInPlace)
{
    fakes.shape(q("idle-sit"), [](test::FakeDecode& f) { f.bounds = {20, 40, 100, 140}; });
    ClipCatRenderer& cat = ready(pack(sitAndStand));
    show(cat, AnimationName::idle, RequestClass::calm, Facing::left);
    cat.advance(0);
    EXPECT_TRUE(cat.placement().shownMirrored());
    EXPECT_EQ(cat.stack().front.transform, QTransform::fromScale(-1, 1));

    // The body's centre (x 70 of 200 source pixels) lands on the feet.
    const Rect box = cat.globalHitbox(Vec2{500, 100});
    EXPECT_DOUBLE_EQ(box.midX(), 500);
    EXPECT_DOUBLE_EQ(box.w, 106);
    EXPECT_DOUBLE_EQ(box.h, 146);
    EXPECT_DOUBLE_EQ(box.y, 100 - 3);
}

TEST_F(ClipCatRendererPlaybackTest, AVariantThatFailsOncePlannedIsReplacedAndNeverAskedForAgain)
{
    // Only the first variant is on the pinned path; the second is decoded
    // when a route picks it.
    fakes.failNext(q("tr-sit-to-stand-b"), 2);
    const std::vector<const char*> names{"idle-sit", "tr-sit-to-stand", "tr-sit-to-stand-b", "idle-stand"};
    ClipCatRenderer& cat = ready(pack(names));
    cat.variantRoll = [] { return 0.9; };
    show(cat, AnimationName::working);
    ASSERT_EQ(cat.plan().planner().steps.front().name, q("tr-sit-to-stand-b"));
    ASSERT_TRUE(waitFor([&] { return cat.supply().failed().contains(q("tr-sit-to-stand-b")); }));
    ASSERT_FALSE(cat.plan().planner().steps.empty());
    EXPECT_EQ(cat.plan().planner().steps.front().name, q("tr-sit-to-stand"));

    // Sitting again and standing again never plans or decodes it anew.
    show(cat, AnimationName::sit);
    show(cat, AnimationName::working);
    EXPECT_EQ(cat.plan().planner().steps.front().name, q("tr-sit-to-stand"));
    // The wait is the check: a decode asked for anew would start within it.
    EXPECT_FALSE(QTest::qWaitFor([&] { return fakes.callsFor(q("tr-sit-to-stand-b")).size() > 2; }, 20));
    EXPECT_EQ(fakes.callsFor(q("tr-sit-to-stand-b")).size(), 2U);
}

TEST_F(ClipCatRendererPlaybackTest, EvictionKeepsThePinnedAndPlayingClipsAndDropsWhatIsDone)
{
    const std::vector<const char*> names{"idle-sit", "tr-sit-to-stand", "tr-sit-to-stand-b", "idle-stand"};
    ClipCatRenderer& cat = ready(pack(names));
    cat.setCacheLimit(1);
    cat.variantRoll = [] { return 0.9; };
    show(cat, AnimationName::working);
    ASSERT_TRUE(waitFor([&] { return cat.supply().cache().contains(q("tr-sit-to-stand-b")); }));
    for (int i = 0; i < 60 && playingName(cat) != q("idle-stand"); ++i) {
        cat.advance(0.05);
    }
    ASSERT_EQ(playingName(cat), q("idle-stand"));
    EXPECT_FALSE(cat.supply().cache().contains(q("tr-sit-to-stand-b")));
    for (const QString& pinned : cat.supply().pinned()) {
        EXPECT_TRUE(cat.supply().cache().contains(pinned)) << pinned.toStdString();
    }
    EXPECT_GT(cat.supply().cache().heldBytes(), 1);
}

// What the cat does not show waits packed: the clip that plays is drawn from
// whole pictures, and the one before it goes back to its packed ones.
TEST_F(ClipCatRendererPlaybackTest, OnlyThePlayingClipIsHeldWhole)
{
    ClipCatRenderer& cat = ready(pack(sitAndStand, "{}"));
    const DecodeCache& cache = cat.supply().cache();
    const auto wholeNow = [&cache](const QString& name) {
        const auto clip = cache.find(name);
        return clip && clip->frames.heldBytes() > clip->frames.packed().heldBytes();
    };
    ASSERT_EQ(playingName(cat), q("idle-sit"));
    cat.advance(0.05);
    EXPECT_TRUE(wholeNow(q("idle-sit")));

    show(cat, AnimationName::working);
    for (int i = 0; i < 80 && playingName(cat) != q("idle-stand"); ++i) {
        cat.advance(0.05);
    }
    ASSERT_EQ(playingName(cat), q("idle-stand"));
    cat.advance(0.05);
    EXPECT_TRUE(wholeNow(q("idle-stand")));
    for (const QString& other : {q("idle-sit"), q("tr-sit-to-stand"), q("tr-stand-to-sit")}) {
        EXPECT_FALSE(wholeNow(other)) << other.toStdString();
    }
    const std::int64_t held = cache.heldBytes();
    cache.repackAllBut(q("idle-stand"));
    EXPECT_EQ(cache.heldBytes(), held) << "nothing but the playing clip was whole";
}

TEST_F(ClipCatRendererPlaybackTest, AStillCatSitsOnWholePixelsAndAMovingOneGlides)
{
    ClipCatRenderer& cat = ready(pack(sitAndStand));
    auto* view = dynamic_cast<CatView*>(cat.hostView());
    ASSERT_NE(view, nullptr);
    const QPointF feet(300.3, 400.6);
    cat.show(AnimationName::idle, Facing::right, feet, std::nullopt, RequestClass::calm);
    EXPECT_EQ(view->origin().x(), std::round(view->origin().x()));
    EXPECT_EQ(view->origin().y(), std::round(view->origin().y()));

    CatMotion moving;
    moving.velocity = Vec2{0.5, 0};
    cat.show(AnimationName::idle, Facing::right, feet, moving, RequestClass::calm);
    EXPECT_NE(view->origin().x(), std::round(view->origin().x()));
    // The anchor (x 100 of the 200-pixel frame, floor row 180) lands on the feet.
    EXPECT_NEAR(view->origin().x(), 300.3 - 100, 1e-9);
    EXPECT_NEAR(view->origin().y(), 400.6 - 180, 1e-9);
}

TEST_F(ClipCatRendererPlaybackTest, MirrorsIntoFurtherOverlayViewsAndRemovesThemAgain)
{
    ClipCatRenderer& cat = ready(pack(sitAndStand));
    OverlayView left(nullptr, Rect{0, 0, 400, 300});
    OverlayView right(nullptr, Rect{400, 0, 400, 300});
    cat.attach(left);
    show(cat, AnimationName::idle);
    cat.advance(0.01);

    cat.mirror({CatMirrorPlacement{&right, QPointF(-100, 400)}});
    const auto twins = [&] {
        std::vector<QWidget*> found;
        for (QObject* child : right.children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) {
                found.push_back(widget);
            }
        }
        return found;
    };
    ASSERT_EQ(twins().size(), 1U);
    QWidget* twin = twins().front();
    EXPECT_FALSE(right.showsPlaceholder());
    cat.mirror({CatMirrorPlacement{&right, QPointF(-90, 400)}});
    ASSERT_EQ(twins().size(), 1U);
    EXPECT_EQ(twins().front(), twin) << "the same host keeps its twin";
    // Both copies put the anchor (100, 180 of the frame) on their own feet.
    EXPECT_EQ(cat.hostView()->geometry().topLeft(), QPoint(200, 220));
    EXPECT_EQ(twin->geometry().topLeft(), QPoint(-190, 220));

    cat.mirror({});
    EXPECT_TRUE(twins().empty());
}

TEST_F(ClipCatRendererPlaybackTest, ACutJumpsStraightIntoAPoseItHasDecoded)
{
    fakes.hold(q("idle-sit"));
    ClipCatRenderer& loading = make(pack(sitAndStand));
    EXPECT_FALSE(loading.cut(q("stand"), Facing::left)) << "nothing is cut to while loading";
    fakes.release(q("idle-sit"));

    ClipCatRenderer& cat = ready(pack(sitAndStand));
    show(cat, AnimationName::working);
    ASSERT_FALSE(cat.plan().planner().steps.empty());
    EXPECT_FALSE(cat.cut(q("loaf"), Facing::left)) << "a pose without loops";
    ASSERT_TRUE(cat.cut(q("stand"), Facing::left));
    EXPECT_EQ(playingName(cat), q("idle-stand"));
    EXPECT_TRUE(cat.plan().planner().steps.empty());
    EXPECT_TRUE(cat.placement().shownMirrored());
    EXPECT_EQ(cat.currentPose(), q("stand"));
    EXPECT_FALSE(cat.isBetweenPoses());
}

TEST_F(ClipCatRendererPlaybackTest, TracesEachChangeOfAnimationWithThePlanItMade)
{
    const test::LogCapture log{"nemi.render"};
    fakes.hold(q("idle-sit"));
    ClipCatRenderer& cat = make(pack(sitAndStand));
    // While loading the change is traced but not planned.
    show(cat, AnimationName::working);
    show(cat, AnimationName::working);
    fakes.release(q("idle-sit"));
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
    // The plan made when the first picture came is replaced: the cat sits already.
    ASSERT_EQ(cat.plan().planner().steps.size(), 2U);
    show(cat, AnimationName::sit);
    show(cat, AnimationName::working);
    std::vector<QString> traced = log.lines("nemi.render");
    std::erase_if(traced, [](const QString& line) { return !line.startsWith(QStringLiteral("clip: ")); });
    EXPECT_EQ(traced, (std::vector<QString>{q("clip: idle -> working playing - queue "),
                                            q("clip: working -> sit playing idle-sit queue "),
                                            q("clip: sit -> working playing idle-sit queue tr-sit-to-stand,idle-stand")}));
}

TEST_F(ClipCatRendererPlaybackTest, WithNothingPlayingTheHitBoxIsTheStandHeightBox)
{
    fakes.hold(q("idle-sit"));
    ClipCatRenderer& cat = make(pack(sitAndStand), 224);
    const Rect box = cat.globalHitbox(Vec2{300, 50});
    EXPECT_EQ(box, (Rect{200, 50, 200, 220}));
}

// A pack whose resting loop's movie is larger or smaller than its other
// clips' (each within the limits): every clip is drawn at the cat's one
// scale, the resting loop's, and where the resting loop stands, each decoded
// at the size it is drawn at; the maker is told once per clip. A frame width
// the pack declares is the frame every clip, the resting loop too, is scaled
// to.
TEST_F(ClipCatRendererPlaybackTest, EveryClipIsDrawnAtTheCatsOneScaleWhateverItsMoviesSize)
{
    const struct {
        double restTimes; // the resting loop's movie, in the other clips' sizes
        const char* manifest;
        int scaledLines;  // clips told of as scaled
    } cases[] = {
        {4, "{}", 3},
        {0.5, "{}", 3},
        {4, R"({"frameSize": 200})", 1},
        {1, "{}", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.restTimes) + " " + c.manifest);
        const test::LogCapture log{"nemi.render"};
        const double k = c.restTimes;
        fakes.shape(q("idle-sit"), [k](test::FakeDecode& f) {
            const auto times = [k](int v) { return static_cast<int>(v * k); };
            f.sourceSize = {times(200), times(200)};
            f.bounds = {times(50), times(40), times(100), times(140)};
            f.footprint = {times(60), times(150), times(80), times(30)};
        });
        ClipCatRenderer& cat = ready(pack(sitAndStand, c.manifest));
        show(cat, AnimationName::idle);
        cat.advance(1.0 / 60);
        const Rect sitting = cat.globalHitbox({300, 100});
        // 140 points tall, as measured on the quick first picture, and 3
        // points of margin all round.
        EXPECT_NEAR(sitting.h, 146, 6);

        show(cat, AnimationName::working, RequestClass::respond);
        for (int i = 0; i < 240 && playingName(cat) != q("idle-stand"); ++i) {
            cat.advance(1.0 / 60);
        }
        ASSERT_EQ(playingName(cat), q("idle-stand"));
        cat.advance(1.0 / 60);
        const Rect standing = cat.globalHitbox({300, 100});
        EXPECT_NEAR(standing.x, sitting.x, 1);
        EXPECT_NEAR(standing.y, sitting.y, 1);
        EXPECT_NEAR(standing.w, sitting.w, 1);
        EXPECT_NEAR(standing.h, sitting.h, 1);
        // Decoded at the size it is drawn at, one pixel a point, as far as
        // its movie's pixels go.
        EXPECT_NEAR(cat.playback().playing()->pixelSize.width / cat.placement().viewSize().width(), 1, 0.03);

        std::vector<QString> scaled = log.lines("nemi.render");
        std::erase_if(scaled, [](const QString& line) { return !line.endsWith(q("it is scaled to the pack's frame")); });
        EXPECT_EQ(scaled.size(), static_cast<std::size_t>(c.scaledLines));
        renderer.reset();
    }
}

} // namespace
} // namespace nemi
