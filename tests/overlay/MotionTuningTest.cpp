#include "overlay/MotionTuning.h"

#include "core/pet/PetEngine.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

struct TuningCase {
    const char* what;
    CatSize size;
    std::optional<PackTuning> pack;
    MotionSettings settings;
    double walkSpeed;
    double runSpeed;
    double stopCarry;
    double footfallWait;
    double minHold;
    double maxHold;
};

TEST(MotionTuning, OneFunctionTunesTheEngineFromTheSizeThePackAndTheSettings)
{
    const double regular = 132 / 112.0;
    const std::vector<TuningCase> cases{
        {"the placeholder keeps the base values, scaled", CatSize::regular, std::nullopt, {}, 110 * regular,
            480 * regular, 0, 0.4, 1.0, 2.6},
        {"a pack that says nothing changes only the holds", CatSize::xlarge, PackTuning{}, {}, 110 * 198 / 112.0,
            480 * 198 / 112.0, 0, 0.4, 3.5, 8},
        {"a pack's numbers are held to their ranges and scaled by the size's multiplier", CatSize::large,
            PackTuning{300, 100, 2000, 5}, {}, 200 * 1.25, 120 * 1.25, 600 * 1.25, 2, 3.5, 8},
        {"slow numbers are raised, a negative carry and wait are no carry and no wait", CatSize::small,
            PackTuning{20, 900, -5, -1}, {}, 40 * 0.85, 600 * 0.85, 0, 0, 3.5, 8},
        {"numbers inside their ranges", CatSize::regular, PackTuning{90, 300, 50, 0.25}, {}, 90, 300, 50, 0.25, 3.5,
            8},
    };
    for (const TuningCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MotionTuning tuning = MotionTuning::of(c.size, c.pack, c.settings);
        EXPECT_DOUBLE_EQ(tuning.config.walkSpeed, c.walkSpeed);
        EXPECT_DOUBLE_EQ(tuning.config.runSpeed, c.runSpeed);
        EXPECT_DOUBLE_EQ(tuning.config.stopCarry, c.stopCarry);
        EXPECT_DOUBLE_EQ(tuning.config.footfallWait, c.footfallWait);
        EXPECT_DOUBLE_EQ(tuning.config.catWidth, 80 * physicsScale(c.size)) << "the size scales the body";
        EXPECT_DOUBLE_EQ(tuning.minHold, c.minHold);
        EXPECT_DOUBLE_EQ(tuning.maxHold, c.maxHold);
        EXPECT_DOUBLE_EQ(tuning.sleepAfterIdle, 3600);
    }
}

TEST(MotionTuning, TheSettingsSwitchTossingAndRoaming)
{
    const MotionTuning plain = MotionTuning::of(CatSize::regular, std::nullopt, {});
    EXPECT_EQ(plain.config.releaseMode, ReleaseMode::stay);
    EXPECT_FALSE(plain.config.roams);
    const MotionTuning both = MotionTuning::of(CatSize::regular, std::nullopt, {true, true});
    EXPECT_EQ(both.config.releaseMode, ReleaseMode::toss);
    EXPECT_TRUE(both.config.roams);
}

TEST(MotionTuning, ApplyingItReplacesEverythingAnEarlierInstallationSet)
{
    PetEngine engine(PetConfig{}, {500, 0}, {}, 1);
    MotionTuning::of(CatSize::large, PackTuning{150, 400, 30, 0.3}, {true, true}).applyTo(engine);
    const MotionTuning placeholder = MotionTuning::of(CatSize::large, std::nullopt, {});
    placeholder.applyTo(engine);
    EXPECT_EQ(engine.config(), placeholder.config);
    EXPECT_DOUBLE_EQ(engine.scheduler().minHold, 1.0) << "not the clips' 3.5 s";
    EXPECT_DOUBLE_EQ(engine.scheduler().maxHold, 2.6);
    EXPECT_DOUBLE_EQ(engine.scheduler().sleepAfterIdle, 3600);
}

} // namespace
} // namespace nemi
