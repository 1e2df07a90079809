#include "render/Placement.h"

#include "render/BodyPose.h"
#include "render/CatLayerStack.h"
#include "render/ClipFrameFacts.h"
#include "render/PackNumbers.h"
#include "support/platform/LogCapture.h"
#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;

// The fake pictures stand 140 source pixels tall (rows 40 to 180) in a frame
// of 200: with a stand height of 140 points, one point per source pixel.
class PlacementTest : public ::testing::Test {
protected:
    PlacementTest()
        : library(pack({"idle-stand"}, R"({"anchorX": 80, "anchorY": 0})"))
        , numbers(PackNumbers::of(library))
        , rest(test::FakeDecode{test::loopClip(q("idle-stand"), q("stand"))}.make())
        , facts(library, numbers, rest)
    {
        placement.measure(*rest, QRectF(60, 150, 80, 30));
    }

    ClipLibrary library;
    PackNumbers numbers;
    std::shared_ptr<DecodedClip> rest;
    ClipFrameFacts facts;
    Placement placement{library, numbers, 140};
};

TEST_F(PlacementTest, TheRestingLoopSetsTheAnchorTheScaleAndTheView)
{
    EXPECT_EQ(placement.anchor(), QPointF(80, 180)) << "the pack's anchor, the feet on the median bottom";
    EXPECT_EQ(placement.pointsPerSourcePixel(), 1);
    EXPECT_EQ(placement.viewSize(), QSizeF(200, 200));
    EXPECT_EQ(placement.anchorInView(), QPointF(80, 20));
    placement.showMirrored(true);
    EXPECT_EQ(placement.anchorInView(), QPointF(120, 20)) << "mirrored about the view's middle";
    EXPECT_EQ(placement.shadowSize(), QSizeF(0.64 * 140, 0.125 * 140));
}

// A pack's floor line is taken where it lies on the resting loop's cat,
// below its middle and within its frame; elsewhere (a line meant for clips
// of another frame) it would draw the cat several times its size, so the
// measured feet stand in, with one line that says so.
TEST(PlacementFloorLine, AFloorLineOffTheRestingLoopsCatIsNotUsedAndSaidOnce)
{
    const struct {
        double floorY;
        double expected; // the anchor's height taken
    } cases[] = {
        {170, 170}, // on the cat's legs
        {200, 200}, // the frame's bottom
        {100, 180}, // above the cat's middle (110)
        {30, 180},  // above its head
        {201, 180}, // below the frame
        {-400, 180},
    };
    for (const auto& c : cases) {
        const ClipLibrary library = pack({"idle-stand"}, QStringLiteral(R"({"floorY": %1})").arg(c.floorY).toUtf8().constData());
        const PackNumbers numbers = PackNumbers::of(library);
        const auto rest = test::FakeDecode{test::loopClip(q("idle-stand"), q("stand"))}.make();
        Placement placement{library, numbers, 140};
        const test::LogCapture log;
        placement.measure(*rest, std::nullopt);
        placement.refine(*rest, std::nullopt);
        EXPECT_EQ(placement.anchor().y(), c.expected) << c.floorY;
        EXPECT_DOUBLE_EQ(placement.pointsPerSourcePixel(), 140 / (c.expected - 40)) << c.floorY;
        const std::vector<QString> said = log.lines("nemi.render");
        EXPECT_EQ(said.size(), c.expected == c.floorY ? 0U : 1U) << c.floorY;
    }
}

TEST_F(PlacementTest, TheViewSitsOnWholeDevicePixelsOnlyWhileTheCatStandsStill)
{
    const QPointF feet(300.3, 400.3);
    EXPECT_EQ(placement.origin(feet, 2, true), QPointF(220.5, 220.5));
    EXPECT_EQ(placement.origin(feet, 1, true), QPointF(220, 220));
    const QPointF moving = placement.origin(feet, 2, false);
    EXPECT_NEAR(moving.x(), 220.3, 1e-9);
    EXPECT_NEAR(moving.y(), 220.3, 1e-9);
}

TEST_F(PlacementTest, TheHitBoxFollowsTheFrameTheSideAndTheBody)
{
    const Vec2 feet{500, 100};
    const Rect none = placement.hitbox(feet, nullptr, 0, facts, BodyPose::rest());
    EXPECT_EQ(none, (Rect{500 - 50 * 1.25, 100, 100 * 1.25, 110 * 1.25})) << "no frame: the stand-height box";
    EXPECT_EQ(placement.hitbox(feet, rest.get(), 9, facts, BodyPose::rest()), none) << "a frame the clip lacks";

    // Bounds 50 ... 150 wide, 40 ... 180 tall, grown by 3 on each side.
    const Rect framed = placement.hitbox(feet, rest.get(), 0, facts, BodyPose::rest());
    EXPECT_EQ(framed, (Rect{500 - 80 + 47, 100 - 20 + 17, 106, 146}));
    placement.showMirrored(true);
    const Rect mirrored = placement.hitbox(feet, rest.get(), 0, facts, BodyPose::rest());
    EXPECT_NEAR(mirrored.x + mirrored.w - feet.x, feet.x - framed.x, 1e-9) << "reflected about the feet";

    BodyPose squashed;
    squashed.scaleY = 0.8;
    EXPECT_LT(placement.hitbox(feet, rest.get(), 0, facts, squashed).h, mirrored.h);
}

TEST_F(PlacementTest, TheShadowEasesTowardsTheFootprint)
{
    CatLayerStack stack(0);
    placement.layOutStack(stack);
    placement.layOutBody(stack, BodyPose::rest(), std::nullopt);
    EXPECT_NEAR(stack.shadow.bounds.width(), placement.shadowSize().width(), 1e-9);

    // The fake footprint is the rest footprint: the first step takes it at once.
    placement.followFootprint(0.05, facts, 0);
    placement.layOutBody(stack, BodyPose::rest(), std::nullopt);
    EXPECT_NEAR(stack.shadow.bounds.width(), placement.shadowSize().width(), 1e-9);
    EXPECT_EQ(stack.shadow.position, QPointF(80, 20));

    CatMotion lifted;
    lifted.heightAboveGround = 150;
    placement.layOutBody(stack, BodyPose::rest(), lifted);
    EXPECT_EQ(stack.shadow.position, QPointF(80, 20 - 150)) << "the shadow stays on the ground";
    EXPECT_NEAR(stack.shadow.opacity, 0.35 * 0.5, 1e-6) << "and fades with the height";
}

TEST_F(PlacementTest, TheFrontIsLaidOutAgainOnlyWhenItsSourceOrSideChanges)
{
    CatLayerStack stack(0);
    placement.layOutFront(stack.front, QRectF(0, 0, 200, 200));
    EXPECT_EQ(stack.front.transform, QTransform());
    stack.front.transform = QTransform::fromTranslate(1, 1);
    placement.layOutFront(stack.front, QRectF(0, 0, 200, 200));
    EXPECT_EQ(stack.front.transform, QTransform::fromTranslate(1, 1)) << "unchanged: left alone";
    placement.turnRound();
    placement.layOutFront(stack.front, QRectF(0, 0, 200, 200));
    EXPECT_EQ(stack.front.transform, QTransform::fromScale(-1, 1));
    placement.clearFront(stack.front);
    stack.front.transform = QTransform();
    placement.layOutFront(stack.front, QRectF(0, 0, 200, 200));
    EXPECT_EQ(stack.front.transform, QTransform::fromScale(-1, 1)) << "cleared: laid out again";
}

} // namespace
} // namespace nemi
