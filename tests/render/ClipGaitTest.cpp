#include "render/ClipGait.h"

#include "core/pet/PetConfig.h"
#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::pack;
using test::q;

std::shared_ptr<DecodedClip> decodeOf(const Clip& clip, int frames = 12)
{
    test::FakeDecode fake{clip};
    fake.frames = frames;
    fake.restFrames = {0, 6};
    return fake.make();
}

TEST(ClipGaitTest, FootfallsArePlantsInsideTheRestWindowsElseWhatTheClipSays)
{
    struct Case {
        const char* label;
        const char* entry;
        std::vector<int> footfalls;
    };
    const Case cases[] = {
        {"plants in the windows", R"({"footPlant": [3, 9], "rest": [[2, 4]]})", {3}},
        {"plants without windows", R"({"footPlant": [9, 3, 3, -1]})", {3, 9}},
        {"no plant in the windows", R"({"footPlant": [9], "rest": [[2, 4]]})", {2, 3, 4}},
        {"nothing declared", R"({})", {0, 6}},
    };
    for (const Case& c : cases) {
        const QByteArray manifest = QByteArray(R"({"clips": {"loop-walk": )") + c.entry + "}}";
        const ClipLibrary library = pack({"idle-stand", "loop-walk"}, manifest.constData());
        const ClipGait gait(library);
        const Clip walk = test::loopClip(q("loop-walk"), q("walk"));
        EXPECT_EQ(gait.footfalls(*decodeOf(walk), library.override(walk)), c.footfalls) << c.label;
    }
}

TEST(ClipGaitTest, AGaitLoopStopsOnAPlantedFootAndOtherClipsHaveNoPhase)
{
    const ClipLibrary library = pack({"idle-stand", "loop-walk"}, R"({"clips": {"loop-walk": {"footPlant": [0, 6]}}})");
    ClipGait gait(library);
    const auto walk = decodeOf(test::loopClip(q("loop-walk"), q("walk")));
    gait.begin(*walk, library.override(walk->clip));
    ASSERT_TRUE(gait.phase());
    CatMotion moving;
    moving.velocity = {60, 0};
    int frame = 0;
    for (int i = 0; i < 20; ++i) {
        frame = gait.advance(*walk, 1.0 / 30, 1.0 / 30, moving, 1).value();
    }
    EXPECT_FALSE(gait.atRest());
    for (int i = 0; i < 60 && !gait.atRest(); ++i) {
        frame = gait.advance(*walk, 1.0 / 30, 1.0 / 30, CatMotion{}, 1).value();
    }
    EXPECT_TRUE(gait.atRest());
    EXPECT_TRUE(frame == 0 || frame == 6) << frame;

    gait.begin(*decodeOf(test::loopClip(q("idle-stand"), q("stand"))), nullptr);
    EXPECT_FALSE(gait.phase());
    EXPECT_FALSE(gait.advance(*walk, 0.1, 0.1, moving, 1));
}

TEST(ClipGaitTest, AGaitHasALoopUntilItsLoopsFail)
{
    const ClipLibrary library = pack({"idle-stand", "loop-walk", "loop-walk-sneak"}, "{}");
    const ClipGait gait(library);
    std::set<QString> failed;
    EXPECT_TRUE(gait.hasLoop(q("walk"), failed));
    EXPECT_FALSE(gait.hasLoop(q("stand"), failed)) << "not a gait";
    failed.insert(q("loop-walk"));
    EXPECT_TRUE(gait.hasLoop(q("walk"), failed));
    failed.insert(q("loop-walk-sneak"));
    EXPECT_FALSE(gait.hasLoop(q("walk"), failed)) << "asked again as the failures grow";
}

TEST(ClipGaitTest, RunsAndTrotsWereShotAtTheRunSpeed)
{
    const ClipLibrary paced = pack({"idle-stand"}, R"({"walkSpeed": 50, "runSpeed": 150})");
    const ClipGait gait(paced);
    EXPECT_EQ(gait.shotSpeed(q("run")), 150);
    EXPECT_EQ(gait.shotSpeed(q("trot")), 150);
    EXPECT_EQ(gait.shotSpeed(q("walk")), 50);
    EXPECT_EQ(gait.shotSpeed(std::nullopt), 50);
    const ClipLibrary plain = pack({"idle-stand"}, "{}");
    EXPECT_EQ(ClipGait(plain).shotSpeed(q("run")), PetConfig().runSpeed);
}

} // namespace
} // namespace nemi
