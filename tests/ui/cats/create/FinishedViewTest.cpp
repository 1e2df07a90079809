// The Create tab's finished step over the model's recording neighbours: the
// desktop cat, the studio and the toast centre.

#include "ui/cats/create/FinishedView.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiSparkles.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"
#include "support/livecat/FinishedViewModel.h"
#include "support/livecat/LiveCatHarness.h"

#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class FinishedViewTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    std::unique_ptr<FinishedView> view()
    {
        auto made = std::make_unique<FinishedView>(design.context, harness.model, *live.environment, cat);
        made->resize(900, 600);
        made->show();
        return made;
    }

    static void click(NemiPillButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.hitRect().center());
    }

    test::LiveCatHarness live;
    test::TestDesign design;
    test::FinishedViewModel harness{*live.store, design.timers};
    CatProfile cat{.id = QStringLiteral("made-cat"), .name = QStringLiteral("Biscuit")};
};

TEST_F(FinishedViewTest, AdoptingPutsTheCatOnTheDesktopWithAToastABurstAndACelebration)
{
    auto finished = view();
    EXPECT_EQ(finished->primaryButton().text(), QStringLiteral("Adopt Biscuit"));
    EXPECT_FALSE(finished->desktopChip().isVisible());
    design.timers.advance(300ms);
    EXPECT_EQ(finished->sparkles().trigger(), 1) << "the first burst, shortly after the view shows";

    click(finished->primaryButton());
    EXPECT_EQ(live.store->activeID(), QStringLiteral("made-cat"));
    EXPECT_EQ(harness.shown(), QString()) << "until the desktop draws it";
    EXPECT_FALSE(finished->desktopChip().isVisible());
    ASSERT_TRUE(harness.desktopCat.drawAsked());
    EXPECT_EQ(harness.shown(), QStringLiteral("Biscuit is on your desktop now."));
    EXPECT_EQ(finished->sparkles().trigger(), 2);
    EXPECT_TRUE(finished->desktopChip().isVisible());
    EXPECT_EQ(finished->primaryButton().text(), QStringLiteral("See my cats"));
    EXPECT_EQ(finished->secondaryButton().text(), QStringLiteral("Make another"));

    // The celebration is not the view's: it comes even when the view has gone.
    finished.reset();
    design.timers.advance(699ms);
    EXPECT_TRUE(harness.desktopCat.shown.empty());
    design.timers.advance(1ms);
    EXPECT_EQ(harness.desktopCat.shown, (std::vector<std::pair<AnimationName, double>>{{AnimationName::celebrate, 4.0}}));
}

TEST_F(FinishedViewTest, TheToastWaitsBehindOneWithAnAction)
{
    NemiToastMessage undo;
    undo.text = QStringLiteral("Chat deleted.");
    undo.actionTitle = QStringLiteral("Undo");
    undo.action = [] {};
    harness.center.show(undo);
    auto finished = view();
    click(finished->primaryButton());
    ASSERT_TRUE(harness.desktopCat.drawAsked());
    EXPECT_EQ(harness.shown(), QStringLiteral("Chat deleted."));
    EXPECT_EQ(harness.waiting(), QStringLiteral("Biscuit is on your desktop now."));
}

TEST_F(FinishedViewTest, UnderReducedMotionNoSparklesBurst)
{
    design.accessibility.reduces = true;
    auto finished = view();
    design.timers.advance(300ms);
    click(finished->primaryButton());
    ASSERT_TRUE(harness.desktopCat.drawAsked());
    EXPECT_FALSE(finished->sparkles().isRunning());
    design.timers.advance(700ms);
    EXPECT_EQ(harness.desktopCat.shown.size(), 1U) << "the desktop cat still celebrates";
}

TEST_F(FinishedViewTest, SeeMyCatsResetsTheStudioBeforeTheCatsTabAndMakeAnotherOnlyResets)
{
    live.store->setActiveID(cat.id);
    ASSERT_TRUE(harness.desktopCat.drawAsked());
    auto finished = view();
    EXPECT_TRUE(finished->desktopChip().isVisible()) << "already the active cat";
    harness.model.setTab(HomeTab::create);
    std::vector<HomeTab> tabsAtReset;
    harness.studio.onReset = [&] { tabsAtReset.push_back(harness.model.tab()); };
    click(finished->primaryButton());
    EXPECT_EQ(tabsAtReset, std::vector<HomeTab>{HomeTab::create});
    EXPECT_EQ(harness.model.tab(), HomeTab::cats);
    click(finished->secondaryButton());
    EXPECT_EQ(harness.studio.resets, 2);
    EXPECT_EQ(harness.model.tab(), HomeTab::cats);
}

TEST_F(FinishedViewTest, ANarrowViewStacksTheStageAboveTheWords)
{
    auto finished = view();
    EXPECT_TRUE(finished->isSideBySide());
    finished->resize(560, 700);
    EXPECT_FALSE(finished->isSideBySide());
    finished->resize(900, 600);
    EXPECT_TRUE(finished->isSideBySide());
}

TEST_F(FinishedViewTest, BothPillsShowWholeAtEveryWidth)
{
    auto finished = view();
    for (int width = 560; width <= 1100; width += 20) {
        finished->resize(width, 700);
        QCoreApplication::processEvents();
        for (NemiPillButton* pill : {&finished->primaryButton(), &finished->secondaryButton()}) {
            EXPECT_TRUE(pill->visibleRegion().boundingRect().contains(pill->hitRect()))
                << pill->text().toStdString() << " cut at a width of " << width
                << (finished->isSideBySide() ? ", side by side" : ", stacked");
        }
    }
}

TEST_F(FinishedViewTest, TheFirstBurstDiesWithTheView)
{
    view().reset();
    design.timers.advance(300ms);
    SUCCEED() << "no burst fired into a view that is gone";
}

} // namespace
} // namespace nemi
