#include "render/ClipFrameFacts.h"
#include "render/Mirroring.h"
#include "render/PackNumbers.h"
#include "render/PoseFootprint.h"

#include "support/clips/TestPack.h"
#include "support/render/FakeClips.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::FakeDecode;

std::optional<bool> wanted(const Clip& clip, const ClipOverride* entry, const ClipManifest& manifest, Facing facing)
{
    return Mirroring::wanted(Mirroring::Sides::of(clip, entry, manifest), facing);
}

bool side(const Clip& clip, const ClipOverride* entry, const ClipManifest& manifest, Facing facing, bool hasSides)
{
    return Mirroring::side(Mirroring::Sides::of(clip, entry, manifest), facing, hasSides);
}

TEST(PoseFootprintTest, MedianTakesTheUpperMiddleAndIsZeroForNothing)
{
    EXPECT_EQ(PoseFootprint::median({}), 0);
    EXPECT_EQ(PoseFootprint::median({1, 2, 3, 4}), 3);
    EXPECT_EQ(PoseFootprint::median({5, 1, 3}), 3);
}

TEST(PoseFootprintTest, LoopsUseTheirRestWindowsInSourcePixels)
{
    FakeDecode fake{test::loopClip(QStringLiteral("stand"), QStringLiteral("stand"))};
    fake.scale = 0.5;
    fake.frames = 6;
    auto decoded = fake.make();
    // Frames 2 and 3 (the manifest's window) stand wider than the rest.
    decoded->footprints[2] = {10, 75, 80, 10};
    decoded->footprints[3] = {10, 75, 80, 10};
    ClipOverride entry;
    entry.rest = std::vector<std::vector<std::int64_t>>{{2, 3}};

    const auto fp = PoseFootprint::of(*decoded, 0, &entry);
    ASSERT_TRUE(fp);
    EXPECT_EQ(*fp, QRectF(20, 150, 160, 20));

    // Without a manifest window the decoded still frame (0) decides.
    const auto still = PoseFootprint::of(*decoded, 5, nullptr);
    ASSERT_TRUE(still);
    EXPECT_EQ(*still, QRectF(60, 150, 80, 30));
}

TEST(PoseFootprintTest, ATransitionWithoutRestWindowsEasesFromFirstToLastFrame)
{
    FakeDecode fake{test::transitionClip(QStringLiteral("stand-to-sit"), QStringLiteral("stand"), QStringLiteral("sit"))};
    fake.frames = 5;
    fake.restFrames = {};
    auto decoded = fake.make();
    decoded->footprints[0] = {0, 100, 40, 10};
    decoded->footprints[4] = {40, 120, 80, 30};
    ClipOverride none;

    const auto start = PoseFootprint::of(*decoded, 0, &none);
    const auto middle = PoseFootprint::of(*decoded, 2, &none);
    const auto end = PoseFootprint::of(*decoded, 9, &none);
    ASSERT_TRUE(start && middle && end);
    EXPECT_EQ(*start, QRectF(0, 100, 40, 10));
    EXPECT_EQ(*middle, QRectF(20, 110, 60, 20));
    EXPECT_EQ(*end, QRectF(40, 120, 80, 30));
}

TEST(PoseFootprintTest, JumpsUseTheFrameItselfAndEmptyClipsHaveNone)
{
    FakeDecode fake{test::jumpClip(QStringLiteral("jump-air"), JumpRole::air)};
    auto decoded = fake.make();
    decoded->footprints[1] = {0, 0, 10, 10};
    EXPECT_EQ(PoseFootprint::of(*decoded, 1, nullptr), QRectF(0, 0, 10, 10));
    decoded->footprints.clear();
    EXPECT_FALSE(PoseFootprint::of(*decoded, 0, nullptr));
}

TEST(MirroringTest, FacingAgainstThePacksDrawingMirrors)
{
    const Clip sit = test::loopClip(QStringLiteral("sit"), QStringLiteral("sit"));
    struct Case {
        std::optional<QString> drawn;
        Facing facing;
        bool mirrored;
    };
    const Case cases[] = {
        {std::nullopt, Facing::left, true},
        {std::nullopt, Facing::right, false},
        {QStringLiteral("LEFT"), Facing::left, false},
        {QStringLiteral("LEFT"), Facing::right, true},
        {QStringLiteral("left "), Facing::left, true},
    };
    for (const Case& c : cases) {
        ClipManifest manifest;
        manifest.facing = c.drawn;
        EXPECT_EQ(wanted(sit, nullptr, manifest, c.facing), c.mirrored) << c.drawn.value_or(QString()).toStdString();
        EXPECT_EQ(side(sit, nullptr, manifest, c.facing, true), c.mirrored);
    }
}

TEST(MirroringTest, DirectionalClipsNeverMirrorAndSymmetricOnesHaveNoWish)
{
    const ClipManifest rightFacing;
    const Clip push = test::loopClip(QStringLiteral("stand-push-left"), QStringLiteral("stand"), QStringLiteral("push-left"));
    EXPECT_EQ(wanted(push, nullptr, rightFacing, Facing::left), false);
    ClipOverride notDirectional;
    notDirectional.directional = false;
    EXPECT_EQ(wanted(push, &notDirectional, rightFacing, Facing::left), true);

    const Clip sit = test::loopClip(QStringLiteral("sit"), QStringLiteral("sit"));
    ClipOverride symmetric;
    symmetric.symmetric = true;
    EXPECT_EQ(wanted(sit, &symmetric, rightFacing, Facing::left), std::nullopt);
    ClipManifest allSymmetric;
    allSymmetric.symmetric = true;
    EXPECT_EQ(wanted(sit, nullptr, allSymmetric, Facing::left), std::nullopt);
    ClipOverride ownSides;
    ownSides.symmetric = false;
    EXPECT_EQ(wanted(sit, &ownSides, allSymmetric, Facing::left), true);

    // A pack without sides never mirrors a clip that has no wish.
    EXPECT_FALSE(side(sit, nullptr, rightFacing, Facing::left, false));
}

TEST(ClipFrameFactsTest, KeptFactsAreWhatTheManifestAndFootprintsGiveFrameByFrame)
{
    // A transition that moves between its rest windows, eases its footprint
    // and carries the cat: every fact differs from frame to frame. Drawn
    // facing left, at its own speed in a pack that speeds transitions up.
    const auto manifest = ClipManifest::decode(QByteArray(R"({"facing": "Left", "transitionSpeed": 2,
        "clips": {"tr-sit-to-stand": {"speed": 1.5, "directional": true,
        "offset": [0, 0], "offsetEnd": [12, -4], "rest": [[0, 1], [4, 5]], "carry": {"speed": 90, "seconds": 0.2}}}})"));
    ASSERT_TRUE(manifest);
    const ClipLibrary library = test::pack({"idle-sit", "idle-stand", "tr-sit-to-stand"}, *manifest);
    const auto clip = std::find_if(library.clips().begin(), library.clips().end(),
        [](const Clip& c) { return c.name == QStringLiteral("tr-sit-to-stand"); });
    ASSERT_NE(clip, library.clips().end());
    FakeDecode fake{*clip};
    fake.frames = 6;
    auto decoded = fake.make();
    decoded->footprints[0] = decoded->footprints[1] = {0, 100, 40, 10};
    decoded->footprints[4] = decoded->footprints[5] = {40, 120, 80, 30};

    const ClipFrameFacts facts(library, PackNumbers::of(library), decoded);
    EXPECT_EQ(facts.clip(), decoded.get());
    EXPECT_EQ(facts.entry(), library.override(*clip));
    EXPECT_EQ(facts.carry(), library.carry(*clip));
    EXPECT_EQ(facts.speed(), 3);
    EXPECT_TRUE(facts.sides().directional);
    EXPECT_TRUE(facts.sides().drawnFacingLeft);
    EXPECT_FALSE(facts.sides().symmetric);
    // Twice over, so that a footprint kept from the first pass is read back.
    for (int pass = 0; pass < 2; ++pass) {
        for (int frame = -2; frame <= 8; ++frame) {
            EXPECT_EQ(facts.offset(frame), PackNumbers::safeOffset(library.offset(*clip, frame, 6))) << frame;
            EXPECT_EQ(facts.footprint(frame), PoseFootprint::of(*decoded, frame, library.override(*clip))) << frame;
        }
    }
    EXPECT_NE(facts.offset(1), facts.offset(4));
    EXPECT_NE(facts.footprint(1), facts.footprint(4));

    // The facts do not keep the clip alive, and know when it is gone.
    EXPECT_FALSE(facts.outlived());
    decoded.reset();
    EXPECT_TRUE(facts.outlived());

    const ClipFrameFacts none;
    EXPECT_EQ(none.clip(), nullptr);
    EXPECT_EQ(none.offset(0), Vec2{});
    EXPECT_FALSE(none.footprint(0));
}

} // namespace
} // namespace nemi
