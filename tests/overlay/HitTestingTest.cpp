#include "overlay/HitTesting.h"

#include "support/overlay/ManualPointerMotion.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

using test::ManualPointerMotion;

class HitTestingTest : public ::testing::Test {
protected:
    std::unique_ptr<HitTesting> make()
    {
        return std::make_unique<HitTesting>([this] { return cat; }, [this](bool ignores) { applied.push_back(ignores); },
            [this] { return pointer; }, std::make_unique<ManualPointerMotion>(motion));
    }

    void moveTo(Vec2 p)
    {
        pointer = p;
        motion->move();
    }

    Rect cat{100, 0, 60, 80};
    Vec2 pointer{1000, 1000};
    std::vector<bool> applied;
    std::shared_ptr<ManualPointerMotion::Handle> motion = std::make_shared<ManualPointerMotion::Handle>();
};

TEST_F(HitTestingTest, WindowsSwitchOnlyWhenThePointerEntersOrLeavesTheCat)
{
    auto hit = make();
    EXPECT_TRUE(applied.empty()) << "windows start ignoring the mouse";

    moveTo({130, 40});
    moveTo({140, 50});
    moveTo({100, 0});
    EXPECT_EQ(applied, std::vector<bool>{false});
    moveTo({99, 40});
    moveTo({50, 40});
    EXPECT_EQ(applied, (std::vector<bool>{false, true}));
    EXPECT_TRUE(hit->lastIgnores());
}

TEST_F(HitTestingTest, APointerAlreadyOnTheCatMakesItClickableAtOnce)
{
    pointer = {130, 40};
    auto hit = make();
    EXPECT_EQ(applied, std::vector<bool>{false});
}

// The pointer gets off the cat without a report of motion (another
// program warped it): the next frame's refresh finds it gone.
TEST_F(HitTestingTest, APointerGoneUnreportedIsFoundGoneByTheNextFrame)
{
    auto hit = make();
    moveTo({130, 40});
    pointer = {600, 700};
    hit->refresh(false, hit->pointer());
    EXPECT_EQ(applied, (std::vector<bool>{false, true}));
}

TEST_F(HitTestingTest, AVanishedCatIsNeverClickableAndWakesNothing)
{
    int wakes = 0;
    cat = Rect{130, 40, 0, 0};
    auto hit = make();
    hit->onPointerNearCat = [&] { ++wakes; };
    moveTo({130, 40});
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(wakes, 0);
}

TEST_F(HitTestingTest, PassThroughsCountAndOutweighThePointer)
{
    pointer = {130, 40};
    auto hit = make();
    hit->beginPassThrough();
    hit->beginPassThrough();
    hit->endPassThrough();
    EXPECT_EQ(hit->passThroughCount(), 1);
    EXPECT_EQ(applied, (std::vector<bool>{false, true}));
    hit->endPassThrough();
    EXPECT_EQ(applied, (std::vector<bool>{false, true, false}));
    hit->endPassThrough();
    EXPECT_EQ(hit->passThroughCount(), 0);
    EXPECT_EQ(applied.size(), 3u);
}

TEST_F(HitTestingTest, AHeldPressKeepsTheCatClickableOffItsFrameUntilRelease)
{
    auto hit = make();
    moveTo({130, 40});
    hit->capturesMouse = true;
    moveTo({600, 500});
    EXPECT_EQ(applied, std::vector<bool>{false});

    hit->capturesMouse = false;
    hit->refresh(false);
    EXPECT_EQ(applied, (std::vector<bool>{false, true}));

    hit->capturesMouse = true;
    hit->beginPassThrough();
    EXPECT_EQ(applied.back(), true) << "a paw strike lets clicks through even during a press";
}

TEST_F(HitTestingTest, MotionWithinTheWakeMarginWakesTheCat)
{
    int wakes = 0;
    auto hit = make();
    // A regular cat is 132 points tall: 120 x 132 / 112.
    hit->wakeMargin = 120 * 132.0 / 112;
    hit->onPointerNearCat = [&] { ++wakes; };

    moveTo({160 + 150, 40});
    EXPECT_EQ(wakes, 0);
    moveTo({160 + 100, 40});
    EXPECT_EQ(wakes, 1);
    hit->refresh(false);
    EXPECT_EQ(wakes, 1) << "only pointer motion wakes";
}

TEST_F(HitTestingTest, ReapplyingHandsTheLastStateToTheWindowsAgain)
{
    auto hit = make();
    hit->reapply();
    EXPECT_EQ(applied, std::vector<bool>{true});
}

TEST_F(HitTestingTest, ThePointerIsAskedForOnlyWhenMotionIsReportedUnlessNothingReportsItOrTheCatTakesClicks)
{
    int reads = 0;
    const auto location = [&] {
        ++reads;
        return pointer;
    };
    HitTesting watched([this] { return cat; }, [](bool) {}, location, std::make_unique<ManualPointerMotion>(motion));
    const int atStart = reads;
    pointer = {130, 40};
    EXPECT_EQ(watched.pointer(), (Vec2{1000, 1000})) << "no motion reported yet: the place read at the start";
    watched.refresh(false);
    EXPECT_EQ(reads, atStart) << "frames ask the desktop nothing while the pointer rests";
    motion->move();
    EXPECT_EQ(reads, atStart + 1);
    EXPECT_EQ(watched.pointer(), (Vec2{130, 40}));
    EXPECT_EQ(reads, atStart + 2) << "while the cat takes clicks every ask reads the pointer";

    HitTesting unwatched([this] { return cat; }, [](bool) {}, location, nullptr);
    reads = 0;
    EXPECT_EQ(unwatched.pointer(), (Vec2{130, 40}));
    unwatched.refresh(false);
    EXPECT_EQ(reads, 2) << "without a motion source every ask reads the pointer";
}

TEST_F(HitTestingTest, MotionAfterTheHitTestingIsGoneDoesNothing)
{
    auto hit = make();
    hit.reset();
    moveTo({130, 40});
    EXPECT_TRUE(applied.empty());
}

} // namespace
} // namespace nemi
