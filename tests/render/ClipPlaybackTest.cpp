#include "render/ClipPlayback.h"

#include "render/PackNumbers.h"
#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;

// A resting loop of 12 frames at 24 fps that may hand off on frames 4 to 6
// and on frame 9.
class ClipPlaybackTest : public ::testing::Test {
protected:
    ClipPlaybackTest()
        : library(pack({"idle-stand", "idle-sit"}, R"({"clips": {"idle-stand": {"rest": [[4, 6], [9, 9]]}}})"))
        , numbers(PackNumbers::of(library))
        , playback(library, numbers)
    {
        test::FakeDecode fake{test::loopClip(q("idle-stand"), q("stand"))};
        fake.frames = 12;
        stand = fake.make();
        playback.start(stand, 1);
    }

    ClipLibrary library;
    PackNumbers numbers;
    ClipPlayback playback;
    std::shared_ptr<DecodedClip> stand;
};

TEST_F(ClipPlaybackTest, AHandOffIsDueInAWideWindowOnlyOnceThePlayheadIsInIt)
{
    struct Case {
        const char* label;
        int previous;
        int current;
        bool gaitAtRest;
        bool due;
        std::optional<int> exit;
    };
    const Case cases[] = {
        {"was in a window", 4, 5, false, true, 4},
        {"came into a wide window", 2, 5, false, false, 5},
        {"a gait at rest comes into one", 2, 5, true, true, 5},
        {"passed a narrow window", 7, 10, false, true, 9},
        {"round the end into a wide window", 10, 5, false, false, 5},
        {"between the windows", 7, 8, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playback.handOffDue(c.previous, c.current, c.gaitAtRest), c.due) << c.label;
        EXPECT_EQ(playback.exitFrame(c.previous, c.current), c.exit) << c.label;
    }
}

TEST_F(ClipPlaybackTest, TheFrameFollowsThePlayheadAndAHeldFrameItsMiddle)
{
    EXPECT_EQ(playback.frameIndex(), 0);
    EXPECT_EQ(playback.advancePlayhead(0.1), 2) << "2.4 frames in";
    playback.holdAt(7);
    EXPECT_EQ(playback.handOffHold(), 7);
    EXPECT_EQ(playback.frameIndex(), 7);
    EXPECT_EQ(playback.advancePlayhead(0), 7) << "the playhead sits in the middle of the held frame";
    EXPECT_EQ(playback.advancePlayhead(0.6 / 24), 8);
    playback.releaseHold();
    EXPECT_FALSE(playback.handOffHold());
    playback.restart();
    EXPECT_EQ(playback.frameIndex(), 0);
    EXPECT_EQ(playback.advancePlayhead(0), 0);
}

TEST_F(ClipPlaybackTest, ASharperDecodeTakesOverAtTheSameFrameWithinItsLength)
{
    playback.show(11);
    test::FakeDecode sharper{stand->clip};
    sharper.frames = 8;
    playback.sharpen(sharper.make());
    EXPECT_EQ(playback.frameIndex(), 7);
    EXPECT_EQ(playback.playing()->frames.size(), 8U);
    EXPECT_EQ(playback.exitWindows().frameCount(), 8) << "the windows are the new clip's";
}

TEST_F(ClipPlaybackTest, ThePlayingClipsFactsAreKeptAndOtherClipsAskTheLibrary)
{
    EXPECT_EQ(playback.facts().clip(), stand.get());
    EXPECT_EQ(&playback.facts(), &playback.facts());
    EXPECT_TRUE(playback.isPlaying(test::loopClip(q("idle-stand"), q("stand"))));
    const Clip sit = test::loopClip(q("idle-sit"), q("sit"));
    EXPECT_FALSE(playback.isPlaying(sit));
    EXPECT_EQ(playback.entryOf(sit), library.override(sit));
    EXPECT_EQ(playback.entryOf(stand->clip), library.override(stand->clip));
    EXPECT_EQ(playback.speedOf(sit), 1);
}

TEST_F(ClipPlaybackTest, AJumpShowsItsProgressAndItsFlight)
{
    test::FakeDecode air{test::jumpClip(q("jump-air"), JumpRole::air)};
    air.frames = 12;
    playback.start(air.make(), 1);
    playback.showGather(0.5);
    EXPECT_EQ(playback.frameIndex(), 6) << "half of 11 frames, rounded away from zero";
    playback.showGather(std::nullopt);
    EXPECT_EQ(playback.frameIndex(), 11) << "no progress told: the last frame";

    CatMotion flight;
    flight.plannedJumpProgress = 0.25;
    playback.stepAir(0.1, flight);
    EXPECT_EQ(playback.frameIndex(), 3);
    CatMotion rising;
    rising.velocity = {0, 900};
    playback.restart();
    playback.stepAir(0.1, rising);
    EXPECT_EQ(playback.frameIndex(), 0) << "rising fast: the first frame of the flight";
}

} // namespace
} // namespace nemi
