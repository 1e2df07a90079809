#include "render/ClipCatRenderer.h"

#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;
using test::sitAndStand;

using ClipCatRendererLoadingTest = test::RendererHarness;
using LoadState = ClipCatRenderer::LoadState;
using Loading = ClipCatRenderer::Loading;

TEST_F(ClipCatRendererLoadingTest, LoadsShowsAndBecomesReadyWithEveryDecodeOffTheGuiThread)
{
    ClipCatRenderer& cat = make(pack(sitAndStand));
    EXPECT_EQ(cat.loadState(), LoadState::loading);
    EXPECT_EQ(cat.picture(), CatPicture::blank);
    EXPECT_TRUE(cat.showsSeated());

    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
    EXPECT_EQ(states, (std::vector<LoadState>{LoadState::showing, LoadState::ready}));
    EXPECT_EQ(cat.picture(), CatPicture::full);
    EXPECT_EQ(cat.currentPose(), q("sit"));

    const auto calls = fakes.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, q("idle-sit"));
    EXPECT_EQ(calls.front().scale, 0.25);
    for (const auto& call : calls) {
        EXPECT_NE(call.thread, QThread::currentThread()) << call.name.toStdString();
        EXPECT_EQ(call.thread->objectName(), q("Nemi.clip-decode"));
    }
    // The quick picture was not final, so the resting loop came again, sharp.
    ASSERT_EQ(fakes.callsFor(q("idle-sit")).size(), 2U);
    EXPECT_EQ(fakes.callsFor(q("idle-sit"))[1].scale, 1);
    EXPECT_EQ(cat.playback().playing()->pixelSize.width, 200);
    EXPECT_TRUE(cat.supply().pinned().contains(q("tr-sit-to-stand")));
    EXPECT_TRUE(cat.supply().pinned().contains(q("idle-stand")));
}

TEST_F(ClipCatRendererLoadingTest, TwoFailedFirstDecodesFailTheLoad)
{
    fakes.failNext(q("idle-sit"), 2);
    ClipCatRenderer& cat = make(pack(sitAndStand));
    ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
    EXPECT_EQ(states, std::vector<LoadState>{LoadState::failed});
    EXPECT_EQ(fakes.callsFor(q("idle-sit")).size(), 2U);
    EXPECT_EQ(cat.picture(), CatPicture::blank);
    cat.advance(0.1);
    EXPECT_EQ(cat.playback().playing(), nullptr);
}

TEST_F(ClipCatRendererLoadingTest, AFirstDecodeThatFailsOnceStillShows)
{
    fakes.failNext(q("idle-sit"), 1);
    ClipCatRenderer& cat = make(pack(sitAndStand));
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
    EXPECT_FALSE(cat.supply().failed().contains(q("idle-sit")));
}

TEST_F(ClipCatRendererLoadingTest, AQuarterScaleThatIsAlreadyRightGivesNoProvisionalPicture)
{
    // 35 points over 140 source pixels: decoded at 0.25 anyway.
    ClipCatRenderer& cat = make(pack(sitAndStand), 35);
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
    EXPECT_NEAR(cat.supply().decodeScale(), 0.25, 1e-9);
    EXPECT_EQ(cat.picture(), CatPicture::full);
    EXPECT_TRUE(cat.supply().provisional().empty());
    EXPECT_EQ(fakes.callsFor(q("idle-sit")).size(), 1U);
}

TEST_F(ClipCatRendererLoadingTest, ThePictureIsProvisionalUntilTheSharpDecodeArrives)
{
    fakes.hold(q("idle-sit"), 1.0);
    ClipCatRenderer& cat = make(pack(sitAndStand));
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::showing; }));
    EXPECT_EQ(cat.picture(), CatPicture::provisional);
    EXPECT_EQ(cat.playback().playing()->pixelSize.width, 50);
    fakes.release(q("idle-sit"));
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
    EXPECT_EQ(cat.picture(), CatPicture::full);
    EXPECT_EQ(cat.playback().playing()->pixelSize.width, 200);
}

// A resting loop of large frames whose cat measures as a speck (a picture all
// but transparent) would be decoded sharp at its movie's own size: 2000 pixels
// here, gigabytes for a 4096-pixel movie of many frames. No frame is decoded
// taller than four times the cat is drawn.
TEST_F(ClipCatRendererLoadingTest, ASpeckOfACatInLargeFramesIsDecodedNoTallerThanFourTimesItsDrawnHeight)
{
    for (const char* name : {"idle-sit", "tr-sit-to-stand", "idle-stand"}) {
        fakes.shape(q(name), [](test::FakeDecode& f) {
            f.sourceSize = {2000, 2000};
            f.bounds = {1000, 1997, 2, 2};
            f.footprint = {1000, 1998, 2, 1};
        });
    }
    ClipCatRenderer& cat = make(pack(sitAndStand), 140);
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
    EXPECT_GT(fakes.callsFor(q("idle-sit")).back().scale, 1) << "the speck asks for more than its movie has";
    EXPECT_LE(cat.playback().playing()->pixelSize.height, 4 * 140);
    EXPECT_GT(cat.playback().playing()->pixelSize.height, 2 * 140) << "the quick picture was not the last";
}

TEST_F(ClipCatRendererLoadingTest, AFailedSharpDecodeKeepsTheQuickPictureAndIsNotAFailure)
{
    // The sharp decode fails twice in a row.
    fakes.failNext(q("idle-sit"), 2, 1.0);
    ClipCatRenderer& cat = make(pack(sitAndStand));
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
    EXPECT_EQ(cat.playback().playing()->pixelSize.width, 50);
    EXPECT_FALSE(cat.supply().failed().contains(q("idle-sit")));
    EXPECT_TRUE(cat.supply().provisional().empty());
}

TEST_F(ClipCatRendererLoadingTest, AFailedPinnedDecodeStillLetsTheLoadBecomeReady)
{
    fakes.failNext(q("idle-stand"), 2);
    ClipCatRenderer& cat = make(pack(sitAndStand));
    ASSERT_TRUE(waitFor([&] { return cat.loadState() == LoadState::ready; }));
    EXPECT_TRUE(cat.supply().failed().contains(q("idle-stand")));
    EXPECT_FALSE(cat.supply().cache().contains(q("idle-stand")));
    EXPECT_TRUE(cat.supply().pendingPins().empty());
}

TEST_F(ClipCatRendererLoadingTest, ImmediateLoadingIsReadyAtOnceAndNeverReports)
{
    ClipCatRenderer& cat = make(pack(sitAndStand), 140, Loading::immediate);
    EXPECT_EQ(cat.loadState(), LoadState::ready);
    // The wait is the check: a report on its way would arrive within it.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !states.empty(); }, 20));
    EXPECT_EQ(cat.picture(), CatPicture::full);
    for (const auto& call : fakes.calls()) {
        EXPECT_EQ(call.thread, QThread::currentThread());
    }
}

TEST_F(ClipCatRendererLoadingTest, ADecodeArrivingAfterDetachChangesNothing)
{
    fakes.hold(q("idle-sit"));
    ClipCatRenderer& cat = make(pack(sitAndStand));
    cat.detach();
    fakes.release(q("idle-sit"));
    ASSERT_TRUE(waitFor([&] { return !fakes.calls().empty(); }));
    // The wait is the check: the decode's answer would arrive within it.
    EXPECT_FALSE(QTest::qWaitFor(
        [&] { return !states.empty() || cat.loadState() != LoadState::loading || cat.picture() != CatPicture::blank; },
        50));
    EXPECT_EQ(cat.loadState(), LoadState::loading);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(cat.picture(), CatPicture::blank);
}

TEST_F(ClipCatRendererLoadingTest, ALibraryWithoutARestingLoopGivesNoRenderer)
{
    EXPECT_FALSE(ClipCatRenderer::make(pack({"tr-sit-to-stand"}), 140, 1, fakes.decoder(), Loading::background));
}

TEST_F(ClipCatRendererLoadingTest, StandHeightComesFromTheArgumentThePackOr112Points)
{
    const auto library = pack(sitAndStand, R"({"standHeight": 90})");
    EXPECT_EQ(ClipCatRenderer::make(library, std::nullopt, 1, fakes.decoder(), Loading::background)->placement().standHeight(), 90);
    EXPECT_EQ(ClipCatRenderer::make(library, 132, 1, fakes.decoder(), Loading::background)->placement().standHeight(), 132);
    const auto plain = pack(sitAndStand);
    EXPECT_EQ(ClipCatRenderer::make(plain, std::nullopt, 1, fakes.decoder(), Loading::background)->placement().standHeight(), 112);
    const auto broken = pack(sitAndStand, R"({"standHeight": -4})");
    EXPECT_EQ(ClipCatRenderer::make(broken, std::nullopt, 1, fakes.decoder(), Loading::background)->placement().standHeight(), 1);
}

TEST_F(ClipCatRendererLoadingTest, PinsTheRestingLoopFirstThenAnswersGaitsAndJumps)
{
    const auto library = pack({"idle-sit", "tr-sit-to-stand", "tr-stand-to-sit", "idle-stand", "loop-walk",
                               "tr-stand-to-walk", "tr-walk-to-stand", "jump-land", "jump-gather", "act-sit-wave"});
    ClipCatRenderer& cat = make(library);
    std::vector<QString> names;
    for (const Clip& clip : cat.supply().pinnedClips()) {
        names.push_back(clip.name);
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), q("idle-sit"));
    std::set<QString> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    // The act of the resting pose and one clip per jump role, gather before land.
    EXPECT_TRUE(unique.contains(q("act-sit-wave")));
    const auto gather = std::find(names.begin(), names.end(), q("jump-gather"));
    const auto land = std::find(names.begin(), names.end(), q("jump-land"));
    ASSERT_NE(gather, names.end());
    EXPECT_LT(gather, land);
    EXPECT_TRUE(unique.contains(q("loop-walk")));
    // sit to walk takes two transitions: short enough to keep.
    EXPECT_TRUE(unique.contains(q("tr-stand-to-walk")));
    EXPECT_TRUE(unique.contains(q("tr-walk-to-stand")));
}

} // namespace
} // namespace nemi
