#include "render/CatLayerStack.h"
#include "render/ClipPlan.h"
#include "render/Crossfade.h"
#include "render/PlaybackState.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace nemi {
namespace {

TEST(PlaybackState, EachBrokenRuleIsSaidWithTheClipItBreaksIn)
{
    const PlaybackState whole{
        .clip = QStringLiteral("idle-sit"),
        .frameCount = 24,
        .frame = 23,
        .hold = 10,
        .exitFrames = 24,
        .playhead = 0.98,
        .landRate = 1,
    };
    EXPECT_TRUE(whole.validate().isEmpty());
    EXPECT_TRUE(PlaybackState{}.validate().isEmpty()) << "nothing playing";

    struct Case {
        const char* label;
        std::function<void(PlaybackState&)> breaks;
        const char* said;
    };
    const Case cases[] = {
        {"a frame past the end", [](PlaybackState& p) { p.frame = 24; },
            "frame 24 is shown of idle-sit, which has 24 frames"},
        {"a frame before the start", [](PlaybackState& p) { p.frame = -1; },
            "frame -1 is shown of idle-sit, which has 24 frames"},
        {"a hold past the end", [](PlaybackState& p) { p.hold = 30; },
            "a hand-off holds frame 30 of idle-sit, which has 24 frames"},
        {"exit windows of another clip", [](PlaybackState& p) { p.exitFrames = 12; },
            "the exit windows count 12 frames of idle-sit, which has 24 frames"},
        {"a playhead of no number", [](PlaybackState& p) { p.playhead = std::nan(""); },
            "the playhead stands at nan s of idle-sit, which has 24 frames"},
        {"a playhead before the start", [](PlaybackState& p) { p.playhead = -0.5; },
            "the playhead stands at -0.5 s of idle-sit, which has 24 frames"},
        {"a landing that stops the clip", [](PlaybackState& p) { p.landRate = 0; }, "the landing rate is 0"},
    };
    for (const Case& c : cases) {
        PlaybackState broken = whole;
        c.breaks(broken);
        EXPECT_EQ(broken.validate(), QStringList{QString::fromUtf8(c.said)}) << c.label;
    }
}

TEST(ClipPlanRules, AStartFadeOfNoLengthIsSaid)
{
    const ClipGoal sit{QStringLiteral("sit"), std::nullopt, std::nullopt};
    ClipPlan plan(sit);
    plan.startAtOnce(0.12);
    EXPECT_TRUE(plan.validate().isEmpty());
    plan.startAtOnce(-1);
    EXPECT_EQ(plan.validate(), QStringList{QStringLiteral("the plan starts with a fade of -1 s")});
}

TEST(CrossfadeRules, AFadeThatNeverEndsIsSaid)
{
    CatLayerStack stack(0);
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    stack.front.contents = picture;
    Crossfade fade;
    fade.noteFront(QRectF(10, 20, 30, 40));
    fade.begin(0.2, stack, false);
    fade.step(0.05);
    EXPECT_TRUE(fade.validate().isEmpty());
    fade.begin(std::numeric_limits<double>::infinity(), stack, false);
    fade.step(0.05);
    EXPECT_EQ(fade.validate(), QStringList{QStringLiteral("the cross-fade has inf s left of inf s")});
}

} // namespace
} // namespace nemi
