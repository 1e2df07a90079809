#include "render/ClipRotation.h"

#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;

class ClipRotationTest : public ::testing::Test {
protected:
    ClipLibrary library = pack({"idle-sit", "idle-sit-tail", "idle-sit-yawn", "idle-stand"},
        R"({"clips": {"idle-sit-tail": {"role": "idle", "weight": 3}, "idle-sit-yawn": {"role": "idle"}}})");
    std::set<QString> failed;
    ClipRotation rotation{library, failed, q("sit")};
    int rolls = 0;
    std::function<double()> roll = [this] {
        ++rolls;
        return 0.0;
    };

    std::optional<QString> pick(double now, const std::optional<QString>& after = std::nullopt)
    {
        const auto clip = rotation.pick(q("sit"), std::nullopt, after, now, roll);
        return clip ? std::optional(clip->name) : std::nullopt;
    }
};

TEST_F(ClipRotationTest, APoseTurnsAmongItsIdleLoopsByWeightAndGap)
{
    const ClipRotation::Among& among = rotation.of(q("sit"), std::nullopt);
    ASSERT_EQ(among.clips.size(), 3U);
    std::map<QString, IdleRotation::Entry> entries;
    for (const auto& entry : among.entries) {
        entries[entry.name] = entry;
    }
    EXPECT_EQ(entries[q("idle-sit-tail")].weight, 3);
    EXPECT_EQ(entries[q("idle-sit-yawn")].gap, 180) << "a yawn waits three minutes";
    EXPECT_EQ(entries[q("idle-sit")].gap, 0);
    EXPECT_EQ(&rotation.of(q("sit"), std::nullopt), &among) << "made once";
    EXPECT_EQ(rotation.of(q("sit"), q("tail")).clips.size(), 1U) << "a keyword keeps its own loops";
}

TEST_F(ClipRotationTest, FailedClipsAreLeftOutAndALoneClipIsPickedWithoutARoll)
{
    failed = {q("idle-sit-tail"), q("idle-sit-yawn")};
    EXPECT_EQ(pick(0), q("idle-sit"));
    EXPECT_EQ(rolls, 0) << "no choice, no roll";
    failed.erase(q("idle-sit-tail"));
    ASSERT_TRUE(pick(0));
    EXPECT_NE(pick(0), q("idle-sit-yawn"));
    EXPECT_EQ(rolls, 2);
    failed.insert({q("idle-sit"), q("idle-sit-tail")});
    failed.erase(q("idle-sit-yawn"));
    EXPECT_EQ(pick(0), q("idle-sit-yawn")) << "never started, so no gap to wait";
}

TEST_F(ClipRotationTest, ALoneClipWaitsOutItsGapSinceItLastStarted)
{
    failed = {q("idle-sit"), q("idle-sit-tail")};
    rotation.started(q("idle-sit-yawn"), 10);
    EXPECT_FALSE(pick(110, q("idle-sit-yawn"))) << "100 s after it started";
    EXPECT_EQ(pick(190, q("idle-sit-yawn")), q("idle-sit-yawn"));
    rotation.started(q("idle-sit-yawn"), 190);
    EXPECT_FALSE(pick(200, q("idle-sit-yawn")));
}

TEST_F(ClipRotationTest, ALesserLoopIsNotRepeatedOnceItCameRound)
{
    failed = {q("idle-sit-yawn")};
    // Weights 1 and 3: a roll of 0 draws idle-sit, the lesser one.
    rotation.started(q("idle-sit"), 0);
    EXPECT_EQ(pick(1, q("idle-sit")), q("idle-sit")) << "the first repeat is allowed";
    rotation.repeated();
    EXPECT_EQ(pick(2, q("idle-sit")), q("idle-sit-tail"));
    rotation.started(q("idle-sit"), 2);
    EXPECT_EQ(pick(3, q("idle-sit")), q("idle-sit")) << "a new start counts the repeats afresh";
}

TEST_F(ClipRotationTest, IdleRestsInAPoseWithLoopsOnly)
{
    EXPECT_EQ(rotation.restingIn(), q("sit"));
    EXPECT_FALSE(rotation.restIn(q("sit"))) << "already resting there";
    EXPECT_FALSE(rotation.restIn(q("lie"))) << "no loops";
    EXPECT_EQ(rotation.restingIn(), q("sit"));
    EXPECT_TRUE(rotation.restIn(q("stand")));
    EXPECT_EQ(rotation.restingIn(), q("stand"));
}

} // namespace
} // namespace nemi
