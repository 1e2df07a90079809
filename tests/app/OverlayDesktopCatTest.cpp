#include "app/OverlayDesktopCat.h"

#include "overlay/OverlayManager.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/PresenceController.h"

#include "support/overlay/X11Session.h"
#include "support/overlayenv/OverlayDefaults.h"
#include "support/platform/MemorySettingsStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace nemi {
namespace {

// Counts the paint events of the widgets it watches.
struct PaintCounter final : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// The real overlay on the private X screen, without its frame clock, so
// nothing but the test makes it draw.
class OverlayDesktopCatTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        OverlayManager::Environment environment;
        environment.runsClock = false;
        // The cat's pointer cannot tell a reload: a new renderer may be
        // given the old one's freed memory. Each reload asks for one.
        environment.makeRenderer = [this](double, double, auto) -> Result<CatInstallation> {
            ++renderersMade;
            return failure(QStringLiteral("This test shows the placeholder."));
        };
        overlay = std::make_unique<OverlayManager>(defaults.fill(std::move(environment)), settings);
        cat = std::make_unique<OverlayDesktopCat>(*overlay);
        ASSERT_FALSE(overlay->windows().empty());
        for (const auto& window : overlay->windows()) {
            window->overlayView().installEventFilter(&painted);
        }
        ASSERT_TRUE(processEventsUntil([&] {
            for (const auto& window : overlay->windows()) {
                if (!window->windowHandle() || !window->windowHandle()->isExposed()) {
                    return false;
                }
            }
            return true;
        }));
        paintAsked();
        painted.paints = 0;
    }

    // Paints now what a view has asked to repaint: a widget asks by an event
    // it posts, which is sent here at once, so no repaint asked is left.
    static void paintAsked() { QCoreApplication::sendPostedEvents(); }

    // Until a view painted.
    bool paintedAgain()
    {
        return processEventsUntil([&] { return painted.paints > 0; });
    }

    MemorySettingsStore settings;
    test::OverlayDefaults defaults;
    std::unique_ptr<OverlayManager> overlay;
    std::unique_ptr<OverlayDesktopCat> cat;
    PaintCounter painted;
    int renderersMade = 0;
};

TEST_F(OverlayDesktopCatTest, TheSameSizeIsStoredAgainWithoutReloadingTheCat)
{
    const int made = renderersMade;
    const CatSize size = cat->catSize();
    const int writes = settings.writes;
    cat->setCatSize(size);
    EXPECT_EQ(settings.writes, writes + 1);
    EXPECT_EQ(settings.value(QStringLiteral("catSize")).toDouble(), multiplier(size));
    EXPECT_EQ(renderersMade, made);

    cat->setCatSize(CatSize::xlarge);
    EXPECT_EQ(cat->catSize(), CatSize::xlarge);
    EXPECT_EQ(renderersMade, made + 1) << "a new size shows the cat anew";

    cat->reloadCat({});
    EXPECT_EQ(renderersMade, made + 2);
}

TEST_F(OverlayDesktopCatTest, AnUnchangedOutlineSettingRedrawsNothing)
{
    cat->setShowsDebugSurfaces(true);
    EXPECT_TRUE(overlay->showsDebugSurfaces());
    for (const auto& window : overlay->windows()) {
        EXPECT_TRUE(window->overlayView().showsDebugSurfaces());
    }
    EXPECT_TRUE(paintedAgain()) << "the outline of the floor was drawn";

    paintAsked();
    painted.paints = 0;
    cat->setShowsDebugSurfaces(true);
    paintAsked();
    EXPECT_EQ(painted.paints, 0);

    cat->setShowsDebugSurfaces(false);
    paintAsked();
    EXPECT_TRUE(paintedAgain());
}

TEST_F(OverlayDesktopCatTest, PauseAndReleaseModeReachTheOverlayAndItsEngine)
{
    cat->setPaused(true);
    EXPECT_TRUE(overlay->isPaused());
    cat->setReleaseMode(ReleaseMode::toss);
    EXPECT_EQ(overlay->engine().config().releaseMode, ReleaseMode::toss);
    cat->setReleaseMode(ReleaseMode::stay);
    EXPECT_EQ(overlay->engine().config().releaseMode, ReleaseMode::stay);
    EXPECT_TRUE(cat->tricks().empty()) << "the placeholder knows no tricks";
    EXPECT_FALSE(cat->perform(CatTrick::highFive));
}

TEST_F(OverlayDesktopCatTest, TheAgentsStateReachesTheCatsPresence)
{
    cat->setAgent(AnimationName::thinking, true);
    EXPECT_EQ(overlay->presence().agentState(), AnimationName::thinking);
    EXPECT_FALSE(overlay->catWantsShown()) << "out of sight while a task started here runs";
    cat->setAgent(std::nullopt, false);
    EXPECT_TRUE(overlay->catWantsShown());
}

TEST_F(OverlayDesktopCatTest, TheChatBarKeepsTheCatOutOfSightAndReadsItsHome)
{
    cat->setChatOpen(true);
    EXPECT_FALSE(overlay->catWantsShown()) << "out of sight while the chat bar is open";
    cat->setChatOpen(false);
    EXPECT_TRUE(overlay->catWantsShown());
    EXPECT_EQ(cat->home(), overlay->presence().home());
    ASSERT_FALSE(overlay->windows().empty());
    EXPECT_GT(cat->home().feet.x, 0) << "a spot on the screen";
}

TEST_F(OverlayDesktopCatTest, AnAskedAnimationLastsOnTheEventClockAndATurnShowsAtOnce)
{
    const double before = overlay->eventTime();
    cat->showAnimation(AnimationName::waitingApproval, 2.4);
    EXPECT_EQ(overlay->requestedAnimation(), AnimationName::waitingApproval);
    EXPECT_GE(overlay->requestedUntil(), before + 2.4);
    EXPECT_LE(overlay->requestedUntil(), overlay->eventTime() + 2.4);

    const Facing facing = cat->facing();
    cat->setFacing(opposite(facing));
    EXPECT_EQ(cat->facing(), opposite(facing));
    EXPECT_EQ(overlay->drawnSnapshot().facing, opposite(facing)) << "drawn without waiting for a frame";
    cat->setFacing(opposite(cat->facing()));
    EXPECT_EQ(overlay->drawnSnapshot().facing, facing);
}

} // namespace
} // namespace nemi
