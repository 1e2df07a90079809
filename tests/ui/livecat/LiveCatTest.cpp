// The live cat over fakes: a manual frame link, fake decodes, a set clock
// and set random draws.

#include "render/CatView.h"
#include "render/ClipCatRenderer.h"
#include "ui/design/NemiPillButton.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/livecat/LiveCatHarness.h"

#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::LiveCatHarness;

class LiveCatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::designApplication();
        cat = std::make_unique<LiveCat>(design.context, *harness.environment);
        cat->resize(300, 260);
        cat->show();
    }

    void TearDown() override { cat.reset(); }

    bool showing() { return QTest::qWaitFor([&] { return cat->status() == LiveCatStatus::showing; }, 10000); }

    // The cat's views the stage view holds: the renderer's, and no other.
    int catViews() const { return static_cast<int>(cat->stage().findChildren<CatView*>().size()); }

    LiveCatHarness harness;
    test::TestDesign design;
    std::unique_ptr<LiveCat> cat;
};

TEST_F(LiveCatTest, ItSaysItIsGettingReadyUntilTheCatShows)
{
    harness.fakes.hold(QStringLiteral("idle-sit"));
    cat->setCat(QStringLiteral("stage-cat"), 150.8);
    EXPECT_EQ(cat->status(), LiveCatStatus::loading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.fakes.calls().empty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(cat->status(), LiveCatStatus::loading) << "the resting loop is still decoding";
    harness.fakes.release(QStringLiteral("idle-sit"));
    ASSERT_TRUE(showing());
    EXPECT_EQ(catViews(), 1);
    EXPECT_EQ(harness.fakes.calls().front().thread == QThread::currentThread(), false) << "decoded off the GUI thread";
    ASSERT_FALSE(harness.frames->ranges.empty());
    EXPECT_EQ(harness.frames->ranges.back(), (FrameRateRange{24, 30, 30}));
}

TEST_F(LiveCatTest, AnUnknownCatFailsAfterOneTurnAndTryAgainLoadsItOnceMore)
{
    cat->setCat(QStringLiteral("newcomer"), 150.8);
    EXPECT_EQ(cat->status(), LiveCatStatus::loading) << "never told from inside the load";
    QCoreApplication::processEvents();
    EXPECT_EQ(cat->status(), LiveCatStatus::failed);
    EXPECT_TRUE(cat->retryButton().isVisible());
    EXPECT_EQ(cat->stage().catID(), QStringLiteral("newcomer")) << "kept, and not tried again on its own";

    harness.addCat("newcomer", "Nova", {"idle-sit"});
    harness.store->reload();
    QTest::mouseClick(&cat->retryButton(), Qt::LeftButton, {}, cat->retryButton().hitRect().center());
    EXPECT_EQ(cat->status(), LiveCatStatus::loading);
    EXPECT_EQ(cat->retries(), 1);
    ASSERT_TRUE(showing());
    EXPECT_FALSE(cat->retryButton().isVisible());
}

// A cat that could not be shown while decoding was given up (its movie
// reader hung and is tried again later) comes back by itself once decoding
// answers again, without the person's Try again; one shown is left alone.
TEST_F(LiveCatTest, ACatNotShownWhileDecodingWasGivenUpShowsOnceDecodingAnswersAgain)
{
    harness.fakes.giveUp(true);
    harness.fakes.failNext(QStringLiteral("idle-sit"), 1000);
    cat->setCat(QStringLiteral("stage-cat"), 150.8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cat->status() == LiveCatStatus::failed; }, 10000));

    harness.fakes.failNext(QStringLiteral("idle-sit"), 0);
    harness.decodingBack();
    EXPECT_EQ(cat->status(), LiveCatStatus::loading);
    ASSERT_TRUE(showing());
    EXPECT_EQ(cat->retries(), 0) << "no Try again";

    const ClipCatRenderer* shown = cat->stage().renderer();
    harness.decodingBack();
    QCoreApplication::processEvents();
    EXPECT_EQ(cat->status(), LiveCatStatus::showing);
    EXPECT_EQ(cat->stage().renderer(), shown) << "a cat shown is not loaded again";
}

TEST_F(LiveCatTest, TheRestsRotateFromSixSecondsAfterTheLoadWithDrawnDelays)
{
    cat->setCat(QStringLiteral("stage-cat"), 150.8);
    ASSERT_TRUE(showing());
    // Loaded at 100: the first change at 106, then 7 s (draw 0) to 12 s (draw 1) apart.
    struct Step {
        double at;
        double draw;
        AnimationName shown;
    };
    const std::vector<Step> steps{
        {105.9, 0, AnimationName::idle},
        {106.1, 0, AnimationName::sit},
        {113.0, 1, AnimationName::sit},
        {113.2, 1, AnimationName::idle},
        {125.1, 0.5, AnimationName::idle},
        {125.3, 0.5, AnimationName::groom},
        {134.7, 0, AnimationName::groom},
        {134.9, 0, AnimationName::lookAtCursor},
    };
    for (const Step& step : steps) {
        harness.draw = step.draw;
        ASSERT_TRUE(harness.frame(step.at));
        EXPECT_EQ(cat->stage().animation(), step.shown) << "at " << step.at;
    }
}

TEST_F(LiveCatTest, AGreetingPlaysFiveSecondsThenTheCatRestsBeforeTheRotationGoesOn)
{
    cat->setCat(QStringLiteral("stage-cat"), 150.8);
    ASSERT_TRUE(showing());
    harness.now = 100.5;
    cat->greet(AnimationName::celebrate);
    struct Step {
        double at;
        AnimationName shown;
    };
    // The greeting ends at 105.5, before the change due at 106.
    for (const Step& step : std::vector<Step>{{105.4, AnimationName::celebrate}, {105.6, AnimationName::idle},
             {110.5, AnimationName::idle}, {110.7, AnimationName::sit}}) {
        ASSERT_TRUE(harness.frame(step.at));
        EXPECT_EQ(cat->stage().animation(), step.shown) << "at " << step.at;
    }
    // One that outlasts the change due at 117.7: the rotation moves on as it
    // ends ("idle" again, its third rest) and keeps its own next change, 7 s on.
    harness.now = 114;
    cat->greet(AnimationName::celebrate);
    for (const Step& step : std::vector<Step>{{118.9, AnimationName::celebrate}, {119.1, AnimationName::idle},
             {124.3, AnimationName::idle}, {126.2, AnimationName::groom}}) {
        ASSERT_TRUE(harness.frame(step.at));
        EXPECT_EQ(cat->stage().animation(), step.shown) << "at " << step.at;
    }
}

TEST_F(LiveCatTest, APressPlaysARandomReactionEvenOverAnother)
{
    cat->setCat(QStringLiteral("stage-cat"), 150.8);
    ASSERT_TRUE(showing());
    cat->greet(AnimationName::celebrate);
    struct Case {
        double draw;
        AnimationName reaction;
    };
    for (const Case& c : {Case{0, AnimationName::celebrate}, Case{0.5, AnimationName::petted}, Case{1, AnimationName::sit}}) {
        harness.draw = c.draw;
        QTest::mousePress(&cat->stage(), Qt::LeftButton, {}, QPoint(150, 200));
        QTest::mouseRelease(&cat->stage(), Qt::LeftButton, {}, QPoint(150, 200));
        ASSERT_TRUE(harness.frame(harness.now + 4.9));
        EXPECT_EQ(cat->stage().animation(), c.reaction) << c.draw;
    }
    const QWidget* catView = cat->stage().findChild<CatView*>();
    ASSERT_NE(catView, nullptr);
    EXPECT_TRUE(catView->testAttribute(Qt::WA_TransparentForMouseEvents)) << "presses are the stage's";
}

TEST_F(LiveCatTest, UnderReducedMotionTheCatRestsButStillReacts)
{
    harness.motion.reduces = true;
    cat->setCat(QStringLiteral("stage-cat"), 150.8);
    ASSERT_TRUE(showing());
    for (const double at : {106.5, 120.0, 140.0}) {
        ASSERT_TRUE(harness.frame(at));
        EXPECT_EQ(cat->stage().animation(), AnimationName::idle) << at;
    }
    cat->greet(AnimationName::celebrate);
    ASSERT_TRUE(harness.frame(144.9));
    EXPECT_EQ(cat->stage().animation(), AnimationName::celebrate);
    ASSERT_TRUE(harness.frame(145.1));
    EXPECT_EQ(cat->stage().animation(), AnimationName::idle);
}

TEST_F(LiveCatTest, ANewCatReplacesTheOldRendererWhoseLateReportIsIgnored)
{
    harness.fakes.hold(QStringLiteral("idle-sit"));
    cat->setCat(QStringLiteral("stage-cat"), 150.8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.fakes.callsFor(QStringLiteral("idle-sit")).empty(); }, 10000));
    const ClipCatRenderer* first = cat->stage().renderer();
    cat->setCat(QStringLiteral("other-cat"), 150.8);
    EXPECT_NE(cat->stage().renderer(), first);
    ASSERT_TRUE(showing());
    EXPECT_EQ(catViews(), 1) << "the old view left with its renderer";
    harness.fakes.release(QStringLiteral("idle-sit"));
    // The wait is the check: the late report would arrive within it.
    EXPECT_FALSE(QTest::qWaitFor(
        [&] { return cat->status() != LiveCatStatus::showing || catViews() != 1 || cat->retries() != 0; }, 50));
    EXPECT_EQ(cat->status(), LiveCatStatus::showing);
    EXPECT_EQ(catViews(), 1);
    EXPECT_EQ(cat->retries(), 0);
}

TEST_F(LiveCatTest, AHiddenCatGetsNoFramesAndComesBackWithoutAReload)
{
    cat->setCat(QStringLiteral("stage-cat"), 150.8);
    ASSERT_TRUE(showing());
    const ClipCatRenderer* renderer = cat->stage().renderer();
    cat->hide();
    EXPECT_FALSE(harness.frame(101));
    cat->show();
    EXPECT_TRUE(harness.frame(102));
    EXPECT_EQ(cat->stage().renderer(), renderer);
    EXPECT_EQ(harness.links, 1);

    const std::shared_ptr<test::ManualFrames> frames = harness.frames;
    cat.reset();
    EXPECT_TRUE(frames->destroyed) << "the clock went with the view";
}

} // namespace
} // namespace nemi
