#include "core/clips/ClipLibrary.h"

#include "support/TestText.h"
#include "support/clips/TestPack.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using nemi::test::q;

using test::pack;

TEST(ClipCapabilities, WalkingRunningAndHopping)
{
    const auto walker = pack({"idle-sit", "loop-walk"});
    const auto can = walker.motionCapabilities(true, {});
    EXPECT_TRUE(can.canWalk);
    EXPECT_FALSE(can.canRun);
    EXPECT_FALSE(can.canHop);
    EXPECT_TRUE(can.canTurn);

    const auto failedWalk = walker.motionCapabilities(true, {q("loop-walk")});
    EXPECT_FALSE(failedWalk.canWalk);
    EXPECT_TRUE(failedWalk.canHop);
    EXPECT_FALSE(walker.motionCapabilities(false, {q("loop-walk")}).canHop);

    EXPECT_TRUE(pack({"idle-sit", "idle-side-walk", "tr-sit-to-side-walk"}).motionCapabilities(false, {}).canWalk);
    EXPECT_FALSE(pack({"idle-sit", "idle-sidewalk"}).motionCapabilities(false, {}).canWalk);
    EXPECT_TRUE(pack({"idle-sit", "loop-trot"}).motionCapabilities(false, {}).canRun);
}

TEST(ClipCapabilities, JumpingNeedsTheFirstClipOfEveryRole)
{
    const std::vector<const char*> clips{"idle-sit", "jump-gather", "jump-gather-2", "jump-air", "jump-land"};
    EXPECT_TRUE(pack(clips).motionCapabilities(false, {}).canJump);
    EXPECT_TRUE(pack(clips).motionCapabilities(false, {q("jump-gather-2")}).canJump);
    EXPECT_FALSE(pack(clips).motionCapabilities(false, {q("jump-gather")}).canJump);
    EXPECT_FALSE(pack({"idle-sit", "jump-gather", "jump-air"}).motionCapabilities(false, {}).canJump);
}

TEST(ClipCapabilities, SideViewAndTurningInPlace)
{
    const auto plain = pack({"idle-sit"}).motionCapabilities(false, {});
    EXPECT_TRUE(plain.hasSideView);
    EXPECT_FALSE(plain.turnsInPlace);

    ClipManifest symmetric;
    symmetric.symmetric = true;
    const auto mirrored = pack({"idle-sit"}, symmetric).motionCapabilities(false, {});
    EXPECT_FALSE(mirrored.hasSideView);
    EXPECT_TRUE(mirrored.turnsInPlace);
    symmetric.turnsInPlace = false;
    EXPECT_FALSE(pack({"idle-sit"}, symmetric).motionCapabilities(false, {}).turnsInPlace);

    EXPECT_TRUE(pack({"idle-sit", "loop-turn-left"}).motionCapabilities(false, {}).turnsInPlace);
    EXPECT_TRUE(pack({"idle-sit", "02-TR-Turn-To-Sit"}).hasTurnClip({}));
    EXPECT_FALSE(pack({"idle-sit", "idle-stand-turnaround"}).hasTurnClip({}));
    EXPECT_FALSE(pack({"idle-sit", "loop-turn-left"}).motionCapabilities(false, {q("loop-turn-left")}).turnsInPlace);
}

TEST(ClipCapabilities, PackTuningReadsTheSpeedsTheStopCarryAndTheWalkCycle)
{
    EXPECT_EQ(pack({"idle-sit"}).packTuning(), PackTuning{}) << "a pack that says nothing";

    ClipManifest manifest;
    manifest.walkSpeed = 300;
    manifest.runSpeed = 100;
    ClipOverride stopping;
    stopping.carry = ClipCarry{2000, 0.5};
    ClipOverride walking;
    walking.period = 12;
    walking.rest = std::vector<std::vector<std::int64_t>>{{0, 1}, {6, 7}};
    manifest.clips = ClipManifest::Clips{{q("tr-walk-to-sit"), stopping}, {q("loop-walk"), walking}};
    const PackTuning tuning = pack({"idle-sit", "loop-walk", "tr-walk-to-sit"}, manifest).packTuning();
    EXPECT_EQ(tuning.walkSpeed, 300);
    EXPECT_EQ(tuning.runSpeed, 100);
    EXPECT_EQ(tuning.stopCarry, 1000) << "the walk-to-sit carry, as the pack states it";
    ASSERT_TRUE(tuning.footfallWait);
    EXPECT_DOUBLE_EQ(*tuning.footfallWait, 4.0 / 24) << "four frames between the rest windows";

    manifest.clips = ClipManifest::Clips{{q("tr-walk-to-sit"), stopping}};
    EXPECT_FALSE(pack({"idle-sit", "loop-walk", "tr-walk-to-sit"}, manifest).packTuning().footfallWait)
        << "a walk loop without rest windows";
    EXPECT_FALSE(pack({"idle-sit", "loop-walk"}, manifest).packTuning().stopCarry) << "no way from walking to sitting";
}

} // namespace
} // namespace nemi
