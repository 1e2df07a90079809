#include "core/clips/ClipLibrary.h"

#include "support/clips/TestPack.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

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

} // namespace
} // namespace nemi
