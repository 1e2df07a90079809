#include "render/ClipCatRenderer.h"

#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;

using A = AnimationName;

const std::vector<const char*> withJumps{"idle-sit", "tr-sit-to-stand", "tr-stand-to-sit", "idle-stand",
                                         "jump-gather", "jump-air", "jump-land"};
const std::vector<const char*> withWalk{"idle-sit", "tr-sit-to-stand", "tr-stand-to-sit", "idle-stand",
                                        "loop-walk", "tr-stand-to-walk", "tr-walk-to-stand"};

// One interrupting request and what the cat then shows: the clip cut to and
// the fade of that cut, or no fade when the playing clip simply goes on.
struct Step {
    A animation;
    const char* plays;
    std::optional<double> fade;
};

struct JumpCase {
    const char* what;
    std::vector<const char*> names;
    const char* manifest;
    std::vector<Step> steps;
    const char* fails = nullptr;
};

const JumpCase kCases[] = {
    {"take-off then air", withJumps, "{}",
     {{A::jumpTakeoff, "jump-gather", 0.12}, {A::jumpAir, "jump-air", 0.05}}},
    {"falling after anything but a take-off", withJumps, "{}", {{A::falling, "jump-air", 0.12}}},
    {"thrown then falling keeps one air clip", withJumps, "{}",
     {{A::thrown, "jump-air", 0.12}, {A::falling, "jump-air", std::nullopt}}},
    {"land after jumpLand is not restarted", withJumps, "{}",
     {{A::jumpLand, "jump-land", 0.06}, {A::land, "jump-land", std::nullopt}}},
    {"without jump clips the goal loop is cut to, or goes on when it shows the goal", test::sitAndStand, "{}",
     {{A::jumpTakeoff, "idle-stand", 0.12}, {A::jumpAir, "idle-stand", std::nullopt}}},
    {"dragged without manifest rows holds the pose", withJumps, "{}", {{A::dragged, "idle-sit", std::nullopt}}},
    {"a walk held by a drag stands", withWalk, "{}",
     {{A::walk, "loop-walk", 0.12}, {A::dragged, "idle-stand", 0.12}}},
    {"dragged with a manifest row shows its goal", test::sitAndStand, R"({"animations": {"dragged": ["stand"]}})",
     {{A::dragged, "idle-stand", 0.12}}},
    {"a failed air clip leaves the fall to the pose held", withJumps, "{}", {{A::falling, "idle-sit", std::nullopt}},
     "jump-air"},
};

class ClipCatRendererJumpTest : public test::RendererHarness {};

TEST_F(ClipCatRendererJumpTest, PhysicalRequestsCutToTheirJumpClipOrHoldThePose)
{
    for (const JumpCase& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.fails) {
            fakes.failNext(q(c.fails), 2);
        }
        // Long enough that a landing still plays through the steps.
        fakes.shape(q("jump-land"), [](test::FakeDecode& f) { f.frames = 24; });
        ClipCatRenderer& cat = ready(pack(c.names, c.manifest));
        cat.advance(0);
        ASSERT_TRUE(cat.stack().front.hasContents());
        for (const Step& step : c.steps) {
            SCOPED_TRACE(rawValue(step.animation).toStdString());
            cat.show(step.animation, Facing::right, QPointF(300, 400), std::nullopt, RequestClass::interrupt);
            cat.advance(0);
            ASSERT_TRUE(cat.playback().playing());
            EXPECT_EQ(cat.playback().playing()->clip.name, q(step.plays));
            EXPECT_TRUE(cat.plan().planner().steps.empty());
            if (!step.fade) {
                EXPECT_FALSE(cat.stack().fade.hasContents()) << "the playing clip went on";
                continue;
            }
            // Halfway through the cross-fade the old picture is half gone.
            cat.advance(*step.fade / 2);
            EXPECT_NEAR(cat.stack().fade.opacity, 0.5, 1e-6);
            cat.advance(*step.fade / 2 + 0.001);
            EXPECT_FALSE(cat.stack().fade.hasContents());
        }
    }
}

// Picked up asleep, the cat is carried as it lay: a pack without clips of
// its own for being dragged holds the pose that plays, curled up as well.
// Thrown, it shows the air clip like any flying cat.
TEST_F(ClipCatRendererJumpTest, ASleepingCatIsCarriedCurledUpAndFliesInTheAirClip)
{
    std::vector<const char*> names = withJumps;
    names.push_back("idle-curled");
    ClipCatRenderer& cat = ready(pack(names, "{}"));
    const auto shows = [&](A animation) {
        cat.show(animation, Facing::right, QPointF(300, 400), std::nullopt, RequestClass::interrupt);
        cat.advance(0);
        return cat.playback().playing() ? cat.playback().playing()->clip.name : QString();
    };
    ASSERT_TRUE(waitFor([&] { return shows(A::sleep) == q("idle-curled"); }));
    EXPECT_EQ(shows(A::dragged), q("idle-curled"));
    EXPECT_EQ(shows(A::thrown), q("jump-air"));
}

} // namespace
} // namespace nemi
