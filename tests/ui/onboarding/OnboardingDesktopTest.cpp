// The first-run card's six steps on a private X server, light and dark, the
// meet step with the built-in cat alive on its stage. NEMI_TEST_SHOTS names a
// folder for their pictures.

#include "ui/onboarding/OnboardingFlow.h"

#include "render/ClipCatRenderer.h"
#include "ui/design/NemiPillButton.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"
#include "ui/onboarding/StepArea.h"

#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/livecat/FinishedViewModel.h"
#include "support/overlay/X11Session.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class OnboardingDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        cats = std::make_unique<test::BuiltInCatSurroundings>();
    }

    std::unique_ptr<test::BuiltInCatSurroundings> cats;
};

TEST_F(OnboardingDesktopTest, EveryStepShowsInBothSchemesWithTheBuiltInCatAliveOnTheMeetStep)
{
    test::FinishedViewModel harness{cats->store, cats->design.timers};
    int finishes = 0;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        cats->design.system.set(scheme);
        OnboardingFlow flow(cats->design.context, harness.model, harness.settings,
            LiveCatStage::factory(cats->design.context, cats->environment), OnboardingProgress(true),
            [&] { ++finishes; });
        flow.resize(760, 720);
        flow.show();
        ASSERT_TRUE(processEventsUntil([&] { return flow.windowHandle() && flow.windowHandle()->isExposed(); }));
        for (int shown = 0;; ++shown) {
            const OnboardingStep step = flow.progress().current();
            if (step == OnboardingStep::meetCat) {
                auto* stage = qobject_cast<LiveCatStage*>(flow.stepArea().step()->findChild<LiveCatStage*>());
                ASSERT_TRUE(stage);
                EXPECT_EQ(stage->cat().stage().catID(), cats->store.activeID());
                ASSERT_TRUE(processEventsUntil([&] {
                    const ClipCatRenderer* renderer = stage->cat().stage().renderer();
                    return renderer && renderer->picture() == CatPicture::full;
                }, 60000));
            }
            test::BuiltInCatSurroundings::keepStill(flow,
                QStringLiteral("onboarding-%1-%2.png")
                    .arg(shown + 1)
                    .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light")));
            if (flow.progress().isLast()) {
                break;
            }
            NemiPillButton& onward =
                step == OnboardingStep::signIn ? flow.leadingButton() : flow.primaryButton();
            onward.click();
            cats->design.timers.advance(2s);
            ASSERT_FALSE(flow.stepArea().isMoving());
        }
        EXPECT_EQ(flow.progress().steps().size(), 6U);
        flow.primaryButton().click();
    }
    EXPECT_EQ(finishes, 2);
    EXPECT_EQ(harness.desktopCat.shown.size(), 2U);
}

} // namespace
} // namespace nemi
