#include "core/clips/KeptClips.h"

#include "support/TestText.h"
#include "support/clips/TestPack.h"

#include <gtest/gtest.h>

#include <set>

namespace nemi {
namespace {

using nemi::test::q;

std::set<QString> namesOf(const std::vector<Clip>& clips)
{
    std::set<QString> names;
    for (const Clip& clip : clips) {
        names.insert(clip.name);
    }
    return names;
}

// What a cat needs is what its renderer keeps at hand but the acts: the
// resting loop first, the gait and answer loops, the short transitions
// to the gaits and the jumps; its tricks (the resting pose's acts and any
// other) are not.
TEST(KeptClips, ACatNeedsTheClipsKeptAtHandButItsActs)
{
    const ClipLibrary library = test::pack({"act-sit-wave", "idle-sit", "idle-sit-blink", "loop-walk", "tr-sit-to-walk",
        "tr-walk-to-sit", "jump-gather", "jump-air", "jump-land", "idle-sphinx", "act-sit-happy", "act-stand-hit-mid",
        "idle-stand", "idle-loaf"});
    const std::vector<Clip> needed = KeptClips::needed(library);
    ASSERT_FALSE(needed.empty());
    EXPECT_EQ(needed.front().name, q("idle-sit")) << "the resting loop first";
    const std::set<QString> names = namesOf(needed);
    for (const char* name : {"idle-sit", "loop-walk", "tr-sit-to-walk", "tr-walk-to-sit", "jump-gather", "jump-air",
             "jump-land", "idle-sphinx"}) {
        EXPECT_TRUE(names.contains(q(name))) << name;
    }
    for (const char* name : {"act-sit-wave", "act-sit-happy", "act-stand-hit-mid"}) {
        EXPECT_FALSE(names.contains(q(name))) << name;
    }
    // The acts it leaves are the ones the renderer keeps: needing is the pinned rule.
    const std::set<QString> pinned = namesOf(KeptClips(library, needed.front()).pinned({}, true));
    EXPECT_TRUE(pinned.contains(q("act-sit-wave")));
    for (const QString& name : names) {
        EXPECT_TRUE(pinned.contains(name)) << name.toStdString();
    }
}

TEST(KeptClips, APackWithoutARestingLoopNeedsNothingOfItsOwn)
{
    EXPECT_TRUE(KeptClips::needed(test::pack({"act-sit-wave", "tr-sit-to-stand"})).empty());
    EXPECT_FALSE(KeptClips::restingLoop(test::pack({"act-sit-wave", "tr-sit-to-stand"})));
    EXPECT_EQ(KeptClips::restingLoop(test::pack({"loop-walk", "idle-sit"}))->name, q("idle-sit"));
}

} // namespace
} // namespace nemi
